/*
 * Builds printable documents from invoice and voucher views: each layout function adds rows to a
 * DocumentLayout in the order they appear on the page, so the order of the calls is the order on
 * paper. The layout functions print the shop heading exactly as passed in. The PDF functions first
 * complete that heading with resolveShop, which may read the session, and then hand the layout to
 * renderPdf with a page format and a title. The preview layouts stop at the layout and leave the
 * heading to their caller.
 */
#include "core/documents/document_layouts.h"

#include "core/documents/pdf_renderer.h"
#include "core/format/formats.h"
#include "core/state/provider.h"
#include "core/auth/session.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace documents {

namespace {

QString money(double v) { return formats::amount(v); }
// Used for quantities and for the unit price in "quantity x price" texts; sums and the A4 price
// column go through money().
QString plain(double v) { return formats::numberText(v); }
QString dateText(const QDateTime& d) { return formats::isoDate(d); }

const QColor kBandGrey(224, 224, 224);
const QString kRupee = QStringLiteral("₹");

TextStyle sized(double size, bool bold = false) { return TextStyle{size, bold}; }
// Size 0 takes the layout's base size, so this one style gives 10 on the roll and 14 in the
// invoice preview.
const TextStyle kBold{0, true};

// A field that is empty adds no row at all, so a shop without an e-mail leaves no blank line in
// the heading.
void shopRows(DocumentLayout& doc, const ShopFields& shop, double nameSize, const QString& phoneLabel) {
    if (!shop.name.isEmpty()) doc.text(shop.name, sized(nameSize, true));
    if (!shop.address.isEmpty()) doc.text(shop.address);
    if (!shop.phone.isEmpty()) doc.text(phoneLabel + shop.phone);
    if (!shop.email.isEmpty()) doc.text(QStringLiteral("Email: ") + shop.email);
}

// The name is printed without a test for empty: the roll PDFs resolve the shop with `roll` true,
// which guarantees one. Code that calls a roll layout directly has to fill in the name itself.
void rollHeader(DocumentLayout& doc, const ShopFields& shop) {
    doc.text(shop.name, sized(12, true), Align::center);
    if (!shop.address.isEmpty()) doc.text(shop.address, {}, Align::center);
    if (!shop.phone.isEmpty()) doc.text(QStringLiteral("Ph: ") + shop.phone, {}, Align::center);
    if (!shop.email.isEmpty()) doc.text(QStringLiteral("Email: ") + shop.email, {}, Align::center);
    doc.space(4);
    doc.rule();
}

// An absent head and an empty one both count as cash.
QString headOrCash(const std::optional<QString>& head) {
    return head && !head->isEmpty() ? *head : QStringLiteral("Cash");
}

// A session that cannot be read counts as nobody signed in, so a document can still be made from
// the fields its caller gives.
std::optional<SessionUser> signedInUser() {
    try {
        return session::read(state::ProviderContainer::root())->sessionState().user;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

QString orDash(const std::optional<QString>& text) {
    return text && !text->isEmpty() ? *text : QStringLiteral("-");
}

// A customer's name wins when both names are set; the kind's own text is used only when neither is
// set.
QString voucherPartyName(const VoucherView& v, const VoucherKind& kind) {
    if (v.customerName) return *v.customerName;
    if (v.supplierName) return *v.supplierName;
    return kind.noParty;
}

QString voucherMode(const VoucherView& v) { return headOrCash(v.headName); }

ShopFields resolveShop(const ShopFields& given, bool roll) {
    const std::optional<SessionUser> user = signedInUser();
    // The member pointer lets one lambda serve all four fields, and each falls back on its own:
    // given only a name, the phone, e-mail and address still come from the signed-in user. The
    // user is read once above, so the four fallbacks come from the same session state.
    const auto pick = [&](const QString& arg, const std::optional<QString> SessionUser::*field) {
        if (!arg.isEmpty()) return arg;
        if (user && (*user).*field) return *((*user).*field);
        return QString();
    };
    // Filled by position, so the order must stay that of ShopFields: name, phone, email, address.
    ShopFields shop{pick(given.name, &SessionUser::shopName), pick(given.phone, &SessionUser::shopPhone),
                    pick(given.email, &SessionUser::shopEmail), pick(given.address, &SessionUser::shopAddress)};
    // Comes after the fallback, so that the placeholder is used only when neither the caller nor
    // the session has a name. On A4 the name stays empty and its row is left out.
    if (roll && shop.name.isEmpty()) shop.name = QStringLiteral("My Shop");
    return shop;
}

DocumentLayout invoiceA4Layout(const InvoiceView& d, const InvoiceKind& kind, const ShopFields& shop) {
    DocumentLayout doc(10);
    shopRows(doc, shop, 16, QStringLiteral("Phone: "));
    doc.space(8);
    doc.ends(kind.title, QStringLiteral("Date: ") + dateText(d.date), sized(20, true));
    doc.space(8);
    doc.text(QStringLiteral("Invoice: ") + orDash(d.number));
    doc.text(kind.partyLabel + orDash(d.partyName));
    if (kind.paymentLine) doc.text(QStringLiteral("Payment: ") + headOrCash(d.paymentHead));
    doc.space(10);
    doc.rule();
    // The flex values make seven shares: of 700 units inside the padding, Item gets 300 and each
    // other column 100. The line rows below use the same 3:1:1:1:1 split to follow these headings,
    // so a change of columns must be made in both places.
    doc.row({{QStringLiteral("Item"), 3, Align::left, true},
             {QStringLiteral("Qty"), 1, Align::left, true},
             {QStringLiteral("Price"), 1, Align::left, true},
             {QStringLiteral("Disc"), 1, Align::left, true},
             {QStringLiteral("Total"), 1, Align::left, true}},
            {kBandGrey, 6});
    // Acts on the last row added, so it has to follow the head directly, before the space.
    doc.repeatLastOnNewPage();
    doc.space(4);
    // Product names are asked for in English here, as in the other PDF layouts; only the invoice
    // preview takes a language.
    for (const DocumentLine& line : d.lines) {
        doc.row({{line.name(QStringLiteral("en")), 3}, {plain(line.quantity)}, {money(line.price)},
                 {money(line.discount)}, {money(line.total)}});
    }
    doc.stopRepeating();
    // Position matters: everything from the rule to the thanks line becomes one closing block, and
    // a row added further down joins it.
    doc.keepRestTogether();
    doc.rule();
    // The sums are printed as the view holds them; nothing here adds up the lines or compares
    // subtotal, discount and total.
    doc.text(QStringLiteral("Subtotal: ") + kRupee + money(d.subtotal), {}, Align::right);
    doc.text(QStringLiteral("Discount: ") + kRupee + money(d.discount), {}, Align::right);
    doc.space(4);
    doc.text(QStringLiteral("Grand Total: ") + kRupee + money(d.total), sized(14, true), Align::right);
    doc.space(20);
    doc.text(QStringLiteral("Thank you for your business!"), {}, Align::center);
    return doc;
}

DocumentLayout invoiceRollLayout(const InvoiceView& d, const InvoiceKind& kind, const ShopFields& shop) {
    DocumentLayout doc(10);
    rollHeader(doc, shop);
    doc.text(QStringLiteral("Invoice: ") + orDash(d.number));
    doc.text(QStringLiteral("Date: ") + dateText(d.date));
    doc.text(kind.partyLabel + orDash(d.partyName));
    if (kind.paymentLine) doc.text(QStringLiteral("Payment: ") + headOrCash(d.paymentHead));
    doc.rule();
    for (const DocumentLine& line : d.lines) {
        // Space on both sides of an item gives 2 + 2 = 4 units between neighbouring items, but
        // only 2 next to the rules.
        doc.space(2);
        doc.text(line.name(QStringLiteral("en")));
        // The line's discount is not printed on the roll, so "2 x 50" may stand beside a total
        // below 100.
        doc.ends(plain(line.quantity) + QStringLiteral(" x ") + plain(line.price), money(line.total));
        doc.space(2);
    }
    doc.rule();
    doc.ends(QStringLiteral("TOTAL"), kRupee + money(d.total), kBold, kBold);
    doc.space(10);
    doc.text(QStringLiteral("Thank You!"), {}, Align::center);
    return doc;
}

DocumentLayout returnNoteLayout(const InvoiceView& d, const QString& title, const ShopFields& shop) {
    DocumentLayout doc(12);
    doc.text(shop.name, sized(18, true));
    if (!shop.address.isEmpty()) doc.text(shop.address);
    if (!shop.phone.isEmpty()) doc.text(QStringLiteral("Ph: ") + shop.phone);
    doc.space(10);
    doc.rule();
    doc.text(title, sized(12, true));
    doc.text(QStringLiteral("Invoice: ") + orDash(d.number));
    doc.text(QStringLiteral("Date: ") + dateText(d.date));
    doc.space(10);
    for (const DocumentLine& line : d.lines) {
        // Quantity and total have flex 0 and take their natural width, leaving the rest to the
        // name. In a row 500 wide, with a quantity of 12, a total of 48 and the gap of 10 between
        // them, the name gets 430.
        doc.row({{line.name(QStringLiteral("en")), 1},
                 {plain(line.quantity), 0},
                 {money(line.total), 0, Align::left, false, 10}});
    }
    doc.keepRestTogether();
    doc.rule();
    doc.text(QStringLiteral("Refund: ") + kRupee + money(d.total), sized(14, true), Align::right);
    return doc;
}

DocumentLayout voucherA4Layout(const VoucherView& v, const VoucherKind& kind, const ShopFields& shop) {
    DocumentLayout doc(10);
    shopRows(doc, shop, 16, QStringLiteral("Phone: "));
    doc.space(10);
    doc.text(kind.title, sized(18, true));
    doc.space(10);
    doc.text(QStringLiteral("Date: ") + dateText(v.date));
    doc.text(QStringLiteral("Name: ") + voucherPartyName(v, kind));
    doc.text(QStringLiteral("Mode: ") + voucherMode(v));
    doc.rule();
    doc.text(QStringLiteral("Amount: ") + kRupee + money(v.amount), sized(14, true));
    // The space belongs to the note, so a voucher with no note, or an empty one, gets no extra
    // gap.
    if (v.note && !v.note->isEmpty()) {
        doc.space(6);
        doc.text(QStringLiteral("Note: ") + *v.note);
    }
    doc.space(20);
    doc.text(QStringLiteral("Thank you!"), {}, Align::center);
    return doc;
}

DocumentLayout voucherRollLayout(const VoucherView& v, const VoucherKind& kind, const ShopFields& shop) {
    DocumentLayout doc(10);
    rollHeader(doc, shop);
    // The roll prints the kind's roll heading at base size, where A4 prints its title large; the
    // PDF made from this layout still passes the title to renderPdf.
    doc.text(kind.rollHeading);
    doc.text(QStringLiteral("Date: ") + dateText(v.date));
    doc.text(QStringLiteral("Name: ") + voucherPartyName(v, kind));
    doc.text(QStringLiteral("Mode: ") + voucherMode(v));
    doc.rule();
    doc.ends(QStringLiteral("Amount"), kRupee + money(v.amount), kBold, kBold);
    if (v.note && !v.note->isEmpty()) {
        doc.space(4);
        doc.text(QStringLiteral("Note: ") + *v.note);
    }
    doc.space(10);
    doc.text(QStringLiteral("Thank You!"), {}, Align::center);
    return doc;
}

QByteArray invoiceA4Pdf(const InvoiceView& doc, const InvoiceKind& kind, const ShopFields& shop) {
    return renderPdf(invoiceA4Layout(doc, kind, resolveShop(shop, false)), PageFormat::a4(24), kind.title);
}

QByteArray invoiceRollPdf(const InvoiceView& doc, const InvoiceKind& kind, const ShopFields& shop) {
    // Passing true supplies the fallback name that rollHeader relies on.
    return renderPdf(invoiceRollLayout(doc, kind, resolveShop(shop, true)), PageFormat::roll80(5), kind.title);
}

QByteArray returnNotePdf(const InvoiceView& doc, const QString& title, const ShopFields& shop) {
    ShopFields heading = resolveShop(shop, false);
    // Has to come after resolving, since resolveShop would fill an empty e-mail from the session
    // again.
    heading.email.clear();  // a return note shows no e-mail
    return renderPdf(returnNoteLayout(doc, title, heading), PageFormat::a4(20), title);
}

QByteArray voucherA4Pdf(const VoucherView& doc, const VoucherKind& kind, const ShopFields& shop) {
    return renderPdf(voucherA4Layout(doc, kind, resolveShop(shop, false)), PageFormat::a4(24), kind.title);
}

QByteArray voucherRollPdf(const VoucherView& doc, const VoucherKind& kind, const ShopFields& shop) {
    return renderPdf(voucherRollLayout(doc, kind, resolveShop(shop, true)), PageFormat::roll80(5), kind.title);
}

namespace {

// Height and thickness repeat rule()'s defaults because the colour is its last parameter.
DocumentLayout& divider(DocumentLayout& doc) { return doc.rule(16, 1, QColor(0xBD, 0xBD, 0xBD)); }

void previewShop(DocumentLayout& doc, const ShopFields& shop) {
    if (!shop.name.isEmpty()) doc.text(shop.name, sized(18, true), Align::center);
    if (!shop.address.isEmpty()) doc.text(shop.address, {}, Align::center);
    if (!shop.phone.isEmpty()) doc.text(QStringLiteral("Ph: ") + shop.phone, {}, Align::center);
    doc.space(8);
    divider(doc);
}

} // namespace

// The language selects only the product names. The heading, party label and closing line arrive
// ready in `texts`, and the remaining labels are fixed English.
DocumentLayout invoicePreviewLayout(const InvoiceView& d, const InvoicePreviewTexts& texts, const QString& language,
                                    const ShopFields& shop) {
    DocumentLayout doc(14);
    previewShop(doc, shop);
    doc.text(texts.heading, sized(16, true), Align::center);
    doc.space(6);
    doc.text(QStringLiteral("Invoice: ") + orDash(d.number));
    doc.text(texts.partyLabel + orDash(d.partyName));
    divider(doc);
    for (const DocumentLine& line : d.lines) {
        doc.text(line.name(language));
        doc.ends(plain(line.quantity) + QStringLiteral(" x ") + plain(line.price), money(line.total));
    }
    divider(doc);
    doc.text(QStringLiteral("Total: ") + kRupee + money(d.total), kBold, Align::right);
    doc.space(16);
    doc.text(texts.closing, {}, Align::center);
    return doc;
}

// Takes no language: the labels and closing line are fixed English, and the title comes from the
// kind.
DocumentLayout voucherPreviewLayout(const VoucherView& v, const VoucherKind& kind, const ShopFields& shop) {
    DocumentLayout doc(14);
    previewShop(doc, shop);
    doc.text(kind.title, sized(16, true), Align::center);
    doc.space(8);
    divider(doc);
    doc.text(QStringLiteral("Date: ") + dateText(v.date));
    doc.text(QStringLiteral("Name: ") + voucherPartyName(v, kind));
    doc.text(QStringLiteral("Mode: ") + voucherMode(v));
    divider(doc);
    doc.text(QStringLiteral("Amount: ") + kRupee + money(v.amount), sized(16, true), Align::right);
    if (v.note && !v.note->isEmpty()) {
        doc.space(8);
        doc.text(QStringLiteral("Note: ") + *v.note);
    }
    doc.space(20);
    doc.text(QStringLiteral("Thank you!"), {}, Align::center);
    return doc;
}

// Codes are compared whole and by case, so "ml" gives Malayalam while "ml-IN" or "ML" falls
// through to English.
QString thanksText(const QString& language) {
    if (language == QLatin1String("ml")) return QStringLiteral("നന്ദി! വീണ്ടും വരിക");
    if (language == QLatin1String("kn")) return QStringLiteral("ಧನ್ಯವಾದಗಳು! ಮತ್ತೆ ಬನ್ನಿ");
    return QStringLiteral("Thank you for your business!");
}

// Falls back to English in the same way as thanksText.
QString estimateNoteText(const QString& language) {
    if (language == QLatin1String("ml"))
        return QStringLiteral("ഇത് ഒരു എസ്റ്റിമേറ്റാണ്. സ്ഥിരീകരിക്കാൻ ദയവായി ബന്ധപ്പെടുക.");
    if (language == QLatin1String("kn")) return QStringLiteral("ಇದು ಒಂದು ಅಂದಾಜು. ದಯವಿಟ್ಟು ದೃಢೀಕರಿಸಲು ಸಂಪರ್ಕಿಸಿ.");
    return QStringLiteral("This is an estimate. Please contact us to confirm.");
}

} // namespace documents
