/*
 * Renders invoices, return notes, vouchers, reports and captured pictures to PDF and reads the
 * files back: page count and size, text, fonts and pixels. Most cases take a view from
 * docfixtures, call one of the PDF functions and check through the two helpers that the texts come
 * in order and the fonts are embedded. The shop rows come from the signed-in user in the root
 * provider container, which init() sets up afresh, so a test may sign out or pass its own shop
 * without touching the next one.
 */
#include "core/documents/document_fonts.h"
#include "core/documents/document_layouts.h"
#include "core/documents/pdf_renderer.h"
#include "document_fixtures.h"
#include "support/pdf_tools.h"
#include "support/test_environment.h"

#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

using namespace documents;
using namespace testsupport;

namespace {

// The fields are the title, the label before the party name, and whether a payment line is
// printed; only the sale has one.
const InvoiceKind kSale{"SALE INVOICE", "Customer: ", true};
const InvoiceKind kEstimate{"Estimate", "Customer: ", false};
const InvoiceKind kPurchase{"PURCHASE INVOICE", "Supplier: ", false};
// The first text heads the A4 page. The other two serve as the roll's title and as the name
// printed when the voucher has no party, and are the same word here.
const VoucherKind kReceipt{"RECEIPT", "Receipt", "Receipt"};
const VoucherKind kPayment{"PAYMENT RECEIPT", "Payment", "Payment"};

} // namespace


namespace {

// pdftotext separates columns by runs of blanks; one blank is enough to compare texts.
QString squeezed(const QString& text) {
    QString out = text;
    // Only blanks and tabs are squeezed. Line breaks and form feeds stay, because tests split the
    // result into pages at the form feeds.
    out.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return out;
}

// The text is squeezed here, so callers may pass it raw, and expected texts must use single
// blanks. By default QFAIL leaves only this helper: the failure is recorded, but the calling test
// carries on.
void verifyInOrder(const QString& text, const QStringList& expected) {
    QString missing;
    if (!inOrder(squeezed(text), expected, &missing))
        QFAIL(qPrintable(QStringLiteral("\"%1\" missing or out of order in:\n%2").arg(missing, text)));
}

void verifyFontsEmbedded(const QByteArray& pdf) {
    const QList<PdfFont> fonts = pdfFonts(pdf);
    // Without this check a PDF with no fonts at all would pass, as the loop below would not run.
    QVERIFY(!fonts.isEmpty());
    for (const PdfFont& f : fonts) {
        QVERIFY2(f.embedded, qPrintable(f.name));
        // A substring is compared because the name of an embedded subset usually carries a prefix,
        // and a style may follow the family.
        QVERIFY2(f.name.contains(QLatin1String("NotoSans")), qPrintable(f.name));
    }
}

} // namespace

class TestDocumentPdfs : public QObject {
    Q_OBJECT
    TestEnvironment _env;
    // Kept so that a test can change the signed-in state after init(), as emptyDocument() does.
    std::shared_ptr<FakeAuthController> _auth;

private slots:
    void init() {
        // The container is cleared before the fake is installed; the other way round the fake
        // would be cleared away with the rest.
        state::ProviderContainer::root().clear();
        _auth = FakeAuthController::install(state::ProviderContainer::root(), docfixtures::shopUser());
    }

    void a4Invoice_data() {
        QTest::addColumn<InvoiceKind>("kind");
        QTest::addColumn<QStringList>("head");
        QTest::newRow("sale") << kSale
                              << QStringList{"Customer: Asha Traders", "Payment: Cash"};
        QTest::newRow("estimate") << kEstimate << QStringList{"Customer: Asha Traders"};
        QTest::newRow("purchase") << kPurchase << QStringList{"Supplier: Asha Traders"};
    }
    void a4Invoice() {
        QFETCH(InvoiceKind, kind);
        QFETCH(QStringList, head);
        const QByteArray pdf = invoiceA4Pdf(docfixtures::invoice(), kind);
        QCOMPARE(pdfPageCount(pdf), 1);
        const QSizeF size = pdfPageSize(pdf);
        // A4 is 595.28 x 841.89 pt, so one point of tolerance covers the rounding.
        QVERIFY(qAbs(size.width() - 595) <= 1 && qAbs(size.height() - 842) <= 1);
        verifyFontsEmbedded(pdf);
        const QString text = pdfText(pdf);
        // The order follows the page from top to bottom. Quantities have one decimal and amounts
        // two, and the second line, which has no product, prints "-" as its name. Its total is 2.5
        // x 150 = 375.00.
        verifyInOrder(text, QStringList{"Corner Store", "12 MG Road, Mysuru", "Phone: 98450 12345",
                                        "Email: shop@example.com", kind.title, "Date: 2024-03-05",
                                        "Invoice: INV-B3-00012"} +
                                head +
                                QStringList{"Item Qty Price Disc Total", "Basmati Rice 3.0 25.00 5.00 70.00",
                                            "- 2.5 150.00 0.00 375.00", "Subtotal: ₹445.00", "Discount: ₹10.00",
                                            "Grand Total: ₹435.00", "Thank you for your business!"});
        // Checked in both directions: the line must be there for a sale and must be absent for the
        // other kinds.
        QCOMPARE(text.contains(QLatin1String("Payment:")), kind.paymentLine);
    }

    // A missing number, party or account head prints "-" / "Cash"; nobody signed in leaves out
    // the shop rows on A4 and prints "My Shop" on the roll.
    void emptyDocument() {
        _auth->set(AuthState::signedOut());
        // Apart from the date the view stays as constructed, so each remaining text comes from a
        // fallback in the layout.
        InvoiceView v;
        v.date = QDateTime(QDate(2025, 1, 9), QTime(0, 0));
        const QString a4 = squeezed(pdfText(invoiceA4Pdf(v, kSale)));
        verifyInOrder(a4, {"SALE INVOICE", "Invoice: -", "Customer: -", "Payment: Cash", "Grand Total: ₹0.00"});
        QVERIFY(!a4.contains(QLatin1String("Phone:")));
        // With the title as the very first text, no shop row of any kind can stand above it.
        QVERIFY(a4.trimmed().startsWith(QLatin1String("SALE INVOICE")));
        const QString roll = squeezed(pdfText(invoiceRollPdf(v, kSale)));
        verifyInOrder(roll, {"My Shop", "Invoice: -", "Date: 2025-01-09", "Customer: -", "Payment: Cash", "TOTAL ₹0.00",
                             "Thank You!"});
    }

    // Shop fields given by the caller win; empty ones come from the signed-in user.
    void shopFieldsFallBackToUser() {
        // Only the first shop field, the name, is given; the three empty ones are filled one by
        // one from the user, so a given name does not switch off the fallback for the others.
        const QString text = pdfText(invoiceA4Pdf(docfixtures::invoice(), kSale, {"Other Shop", "", "", ""}));
        verifyInOrder(text, {"Other Shop", "12 MG Road, Mysuru", "Phone: 98450 12345"});
        QVERIFY(!text.contains(QLatin1String("Corner Store")));
    }

    // A long invoice continues on further pages: every line, the totals and the closing line
    // are printed, and each page starts its table with the column heads.
    void longA4InvoiceContinues() {
        const QByteArray pdf = invoiceA4Pdf(docfixtures::longInvoice(120), kSale);
        const int pages = pdfPageCount(pdf);
        QVERIFY(pages >= 2);
        const QString text = squeezed(pdfText(pdf));
        QStringList expected;
        // The blank after the number makes sure that the whole name is matched and that another
        // column follows on the same line.
        for (int i = 1; i <= 120; ++i) expected << QStringLiteral("Item %1 ").arg(i, 3, 10, QLatin1Char('0'));
        expected << "Grand Total: ₹435.00" << "Thank you for your business!";
        verifyInOrder(text, expected);
        // Pages are parted by form feeds. The empty part after the last one is skipped, so that
        // the number of parts can equal the page count.
        const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pageTexts.size(), pages);
        for (const QString& page : pageTexts) {
            // Only pages that show item lines need the column heads.
            if (page.contains(QRegularExpression(QStringLiteral("Item \\d{3} "))))
                QVERIFY(page.contains(QLatin1String("Item Qty Price Disc Total")));
        }
        QVERIFY(pageTexts.last().contains(QLatin1String("Grand Total")));
        // Pages are numbered from 1 here; the loop makes sure that the continuation pages are A4
        // too.
        for (int p = 2; p <= pages; ++p) {
            const QSizeF size = pdfPageSize(pdf, p);
            QVERIFY(qAbs(size.width() - 595) <= 1 && qAbs(size.height() - 842) <= 1);
        }
    }

    // Wherever the lines end, the totals and the closing line end the last page together with
    // at least one line: never a page that holds only the closing rows (or only the thanks).
    void closingRowsStayWithTheLastLine_data() {
        QTest::addColumn<bool>("returnNote");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // Each range tries 17 lengths in a row, so the page break falls at different places
        // relative to the closing rows. If row heights or margins change, the ranges may have to
        // move, and the check on broken below tells when they no longer reach a second page.
        QTest::newRow("invoice") << false << 34 << 50;
        QTest::newRow("return note") << true << 30 << 46;
    }
    void closingRowsStayWithTheLastLine() {
        QFETCH(bool, returnNote);
        QFETCH(int, from);
        QFETCH(int, to);
        int broken = 0;
        for (int n = from; n <= to; ++n) {
            const InvoiceView v = docfixtures::longInvoice(n);
            const QByteArray pdf = returnNote ? returnNotePdf(v, QStringLiteral("SALES RETURN NOTE")) : invoiceA4Pdf(v, kSale);
            const QStringList pages = squeezed(pdfText(pdf)).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
            // Counts the lengths that needed a second page. For a single page the check below is
            // easily met, so the test means something only if some lengths break.
            if (pages.size() > 1) ++broken;
            const QString last = pages.last();
            const QString lastLine = QStringLiteral("Item %1 ").arg(n, 3, 10, QLatin1Char('0'));
            // The last item must come before the closing rows on the same page. A return note
            // closes with the refund alone, while an invoice has its totals and the thanks.
            const QStringList closing = returnNote ? QStringList{lastLine, "Refund: ₹435.00"}
                                                   : QStringList{lastLine, "Subtotal:", "Grand Total: ₹435.00",
                                                                 "Thank you for your business!"};
            QVERIFY2(inOrder(last, closing), qPrintable(QStringLiteral("%1 lines, last page:\n%2").arg(n).arg(last)));
        }
        QVERIFY(broken > 0);  // the range crosses the first page break
    }

    void rollInvoice() {
        const QByteArray pdf = invoiceRollPdf(docfixtures::invoice(), kSale);
        const QSizeF size = pdfPageSize(pdf);
        // The roll is 226.77 pt wide, which is 80 mm.
        QVERIFY2(qAbs(size.width() - 227) <= 1, qPrintable(QString::number(size.width())));
        verifyFontsEmbedded(pdf);
        // On the roll the name comes first, then quantity and price as "3.0 x 25.0", then the line
        // total. The price has one decimal here, unlike on A4.
        verifyInOrder(pdfText(pdf), {"Corner Store", "Ph: 98450 12345", "Invoice: INV-B3-00012", "Date: 2024-03-05",
                                     "Customer: Asha Traders", "Payment: Cash", "Basmati Rice", "3.0 x 25.0", "70.00",
                                     "-", "2.5 x 150.0", "375.00", "TOTAL", "₹435.00", "Thank You!"});
        // The page grows with the lines and never continues on a second page.
        const QByteArray longer = invoiceRollPdf(docfixtures::longInvoice(100), kEstimate);
        QCOMPARE(pdfPageCount(longer), 1);
        // The longer roll has 100 lines against 2, so 98 more, and each must add over 25 pt on
        // average: at least 2450 pt in all.
        QVERIFY(pdfPageSize(longer).height() > size.height() + 98 * 25);
        QVERIFY(!pdfText(longer).contains(QLatin1String("Payment:")));
    }

    void returnNote() {
        InvoiceView v = docfixtures::invoice();
        v.number = QStringLiteral("SR-7");
        v.lines = {docfixtures::line("Basmati Rice", 2, 20), docfixtures::line(QString(), 1, 5)};
        // Set by hand to match the new lines, 2 x 20 + 1 x 5 = 45, because the fixture's own total
        // belongs to its old lines.
        v.total = 45;
        const QByteArray pdf = returnNotePdf(v, QStringLiteral("SALES RETURN NOTE"));
        QCOMPARE(pdfPageCount(pdf), 1);
        verifyFontsEmbedded(pdf);
        const QString text = squeezed(pdfText(pdf));
        verifyInOrder(text, {"Corner Store", "12 MG Road, Mysuru", "Ph: 98450 12345", "SALES RETURN NOTE",
                             "Invoice: SR-7", "Date: 2024-03-05", "Basmati Rice 2.0 40.00", "- 1.0 5.00",
                             "Refund: ₹45.00"});
        // The view still holds the party name and the user still has an email address, so their
        // absence shows that the return note leaves them out by design of its layout.
        QVERIFY(!text.contains(QLatin1String("shop@example.com")));
        QVERIFY(!text.contains(QLatin1String("Asha Traders")));
        // Long returns continue too, ending with the refund.
        InvoiceView many = docfixtures::longInvoice(150);
        const QByteArray longPdf = returnNotePdf(many, QStringLiteral("PURCHASE RETURN NOTE"));
        QVERIFY(pdfPageCount(longPdf) >= 2);
        verifyInOrder(pdfText(longPdf), {"Item 150", "Refund: ₹435.00"});
    }

    void vouchers_data() {
        QTest::addColumn<VoucherKind>("kind");
        QTest::addColumn<VoucherView>("voucher");
        QTest::addColumn<QStringList>("a4");
        QTest::addColumn<QStringList>("roll");
        VoucherView both;
        // Both parties are set on purpose: the expected "Name: Asha" shows that the customer goes
        // before the supplier.
        both.customerName = QStringLiteral("Asha");
        both.supplierName = QStringLiteral("Ravi Supplies");
        both.headName = QStringLiteral("Bank");
        both.amount = 1500;
        both.date = QDateTime(QDate(2025, 3, 7), QTime(10, 0));
        both.note = QStringLiteral("March dues");
        QTest::newRow("receipt with customer and supplier")
            << kReceipt << both
            << QStringList{"Corner Store", "RECEIPT", "Date: 2025-03-07", "Name: Asha", "Mode: Bank",
                           "Amount: ₹1500.00", "Note: March dues", "Thank you!"}
            << QStringList{"Corner Store", "Receipt", "Date: 2025-03-07", "Name: Asha", "Mode: Bank", "Amount ₹1500.00",
                           "Note: March dues", "Thank You!"};
        VoucherView none;
        none.amount = 20.5;
        none.date = both.date;
        // The note is set but empty, which differs from no note at all; it must not print a bare
        // "Note:" either.
        none.note = QString();
        QTest::newRow("payment without party or head")
            << kPayment << none
            << QStringList{"PAYMENT RECEIPT", "Name: Payment", "Mode: Cash", "Amount: ₹20.50", "Thank you!"}
            << QStringList{"Payment", "Name: Payment", "Mode: Cash", "Amount ₹20.50", "Thank You!"};
    }
    void vouchers() {
        QFETCH(VoucherKind, kind);
        QFETCH(VoucherView, voucher);
        QFETCH(QStringList, a4);
        QFETCH(QStringList, roll);
        const QByteArray a4Pdf = voucherA4Pdf(voucher, kind);
        QCOMPARE(pdfPageCount(a4Pdf), 1);
        verifyFontsEmbedded(a4Pdf);
        const QString a4Text = pdfText(a4Pdf);
        verifyInOrder(a4Text, a4);
        const QByteArray rollPdf = voucherRollPdf(voucher, kind);
        QVERIFY(qAbs(pdfPageSize(rollPdf).width() - 227) <= 1);
        verifyInOrder(pdfText(rollPdf), roll);
        // The label must appear exactly when there is a note with text in it, so an unset note and
        // an empty one count the same.
        QCOMPARE(a4Text.contains(QLatin1String("Note:")), voucher.note && !voucher.note->isEmpty());
    }

    // Kannada and Malayalam (names, addresses, closing lines) come from the fallback fonts:
    // shaped with every glyph found (no placeholder boxes) and conjuncts joined, and the
    // fallback fonts are embedded in the PDF.
    void indicScriptsAreShaped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::newRow("kn") << thanksText("kn") << "Noto Sans Kannada";
        QTest::newRow("ml") << thanksText("ml") << "Noto Sans Malayalam";
        QTest::newRow("kn estimate") << estimateNoteText("kn") << "Noto Sans Kannada";
        QTest::newRow("ml estimate") << estimateNoteText("ml") << "Noto Sans Malayalam";
    }
    void indicScriptsAreShaped() {
        QFETCH(QString, text);
        QFETCH(QString, family);
        // The tiny image is never drawn on; it only gives the font and the text layout a paint
        // device to measure against.
        QImage device(10, 10, QImage::Format_ARGB32);
        QTextLayout layout(text, DocumentLayout::font({&device, 1, false}, 20, false), &device);
        layout.beginLayout();
        // No width is set, so this one line takes the whole text and glyphRuns() covers all of it.
        layout.createLine();
        layout.endLayout();
        int glyphs = 0;
        bool usedFallback = false;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            // Glyph 0 is the font's placeholder for a missing character, so one such index means
            // that neither the main font nor a fallback had it.
            for (quint32 g : run.glyphIndexes()) QVERIFY2(g != 0, "a character has no glyph");
            glyphs += run.glyphIndexes().size();
            // One run in the expected family is enough, since blanks and punctuation may come from
            // another font.
            usedFallback = usedFallback || run.rawFont().familyName() == family;
        }
        QVERIFY(usedFallback);
        // Conjuncts and vowel signs join: fewer glyphs than characters.
        QVERIFY2(glyphs < text.size(), qPrintable(QStringLiteral("%1 glyphs for %2 characters").arg(glyphs).arg(text.size())));

        InvoiceView v = docfixtures::invoice();
        // The same text now goes through a real document, because a font found by the screen
        // layout above could still be missing from the PDF.
        v.partyName = text;
        const QList<PdfFont> fonts = pdfFonts(invoiceA4Pdf(v, kPurchase));
        // Font names in a PDF have no blanks: "Noto Sans Kannada" is looked for as
        // "NotoSansKannada".
        const QString embeddedName = QString(family).remove(QLatin1Char(' '));
        QVERIFY(std::any_of(fonts.begin(), fonts.end(), [&](const PdfFont& f) {
            return f.embedded && f.name.contains(embeddedName);
        }));
    }

    // A report on A4 landscape: wide tables with a head repeated on every page.
    void landscapeReport() {
        DocumentLayout doc(9);
        doc.text("Sales Report", {16, true});
        doc.row({{"Date", 1}, {"Invoice", 2}, {"Customer", 3}, {"Amount", 1, Align::right}}, {QColor(224, 224, 224), 4});
        // Applies to the row added last, so it must come right after the head and before the first
        // body row.
        doc.repeatLastOnNewPage();
        for (int i = 1; i <= 90; ++i)
            doc.row({{"2025-03-05", 1}, {QString("INV-B1-%1").arg(i, 5, 10, QLatin1Char('0')), 2}, {"Asha", 3},
                     {"100.00", 1, Align::right}});
        const QByteArray pdf = renderPdf(doc, PageFormat::a4Landscape(24));
        QVERIFY(pdfPageCount(pdf) >= 2);
        // The second page is measured, as a continuation page could fall back to portrait;
        // landscape swaps the sides to 842 x 595.
        const QSizeF size = pdfPageSize(pdf, 2);
        QVERIFY(qAbs(size.width() - 842) <= 1 && qAbs(size.height() - 595) <= 1);
        const QStringList pages = squeezed(pdfText(pdf)).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        for (const QString& page : pages) QVERIFY(page.contains("Date Invoice Customer Amount"));
        verifyInOrder(pdfText(pdf), {"INV-B1-00001", "INV-B1-00090"});
    }

    void missingFontFails() {
        QTemporaryDir empty;
        // The folder exists but holds no fonts, so loading has to fail with FontAssetError and not
        // go on with some system font.
        DocumentFonts::setAssetsDirForTesting(empty.path());
        QVERIFY_THROWS_EXCEPTION(FontAssetError, invoiceA4Pdf(docfixtures::invoice(), kSale));
        // The folder is a setting shared by the whole process, so it is put back. The PDF made
        // next proves that the failure was not remembered.
        DocumentFonts::setAssetsDirForTesting(QString());
        QVERIFY(!invoiceA4Pdf(docfixtures::invoice(), kSale).isEmpty());
    }

    // Capture pages: a 1200 x 3000 picture is 226.77 x 566.93 pt on the roll; on A4 a tall
    // picture fills the printable height and a wide one the printable width.
    void picturePages() {
        QImage tall(1200, 3000, QImage::Format_RGB32);
        tall.fill(Qt::white);
        const QByteArray roll = pictureRollPdf(tall);
        const QSizeF rollSize = pdfPageSize(roll);
        // The picture is scaled to the roll's width and the page takes its height from that:
        // 226.77 x 3000 / 1200 = 566.93.
        QVERIFY(qAbs(rollSize.width() - 226.77) < 1 && qAbs(rollSize.height() - 566.93) < 1);
        // The stored picture keeps all its pixels; only its size on the page is scaled.
        QCOMPARE(pdfImageSizes(roll), QList<QSize>{QSize(1200, 3000)});
        QImage narrow(100, 50, QImage::Format_RGB32);
        narrow.fill(Qt::black);
        // A picture narrower than the roll is not enlarged: at one point per pixel the page stays
        // 50 pt high, where stretching to the full width would make it 113.
        QVERIFY(qAbs(pdfPageSize(pictureRollPdf(narrow)).height() - 50) < 1);

        // At 72 dpi one pixel is one point: the black picture's box on the page.
        const auto box = [](const QImage& page) {
            QRect r;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (qGray(page.pixel(x, y)) < 128) r |= QRect(x, y, 1, 1);
            return r;
        };
        QImage tallBlack(100, 1000, QImage::Format_RGB32);
        tallBlack.fill(Qt::black);
        const QRect t = box(pdfPageImage(pictureA4Pdf(tallBlack)));
        // The margin is about 57 pt on each side, which leaves 842 - 2 x 57 = 728 for the height.
        // The width shrinks with it to about 73, centred at 595 / 2.
        QVERIFY2(qAbs(t.top() - 57) <= 1 && qAbs(t.height() - 728) <= 2, qPrintable(QStringLiteral("%1 %2").arg(t.top()).arg(t.height())));
        QVERIFY(qAbs(t.center().x() - 297) <= 2);
        QImage wide(1000, 100, QImage::Format_RGB32);
        wide.fill(Qt::black);
        const QRect w = box(pdfPageImage(pictureA4Pdf(wide)));
        // Here the width is the limit: about 595 - 2 x 57, so 1000 pixels shrink to 482 pt and 100
        // to 48, centred at half the page height, 421.
        QVERIFY2(qAbs(w.left() - 57) <= 1 && qAbs(w.width() - 482) <= 2, qPrintable(QStringLiteral("%1 %2").arg(w.left()).arg(w.width())));
        QVERIFY(qAbs(w.center().y() - 421) <= 2);
    }
};

QTEST_MAIN(TestDocumentPdfs)
#include "tst_document_pdfs.moc"
