#include "core/documents/capture.h"
#include "core/documents/document_output.h"
#include "core/documents/preview_screen.h"
#include "core/navigation/navigator.h"
#include "core/widgets/snack_bar.h"
#include "document_fixtures.h"
#include "core/languages/language_service.h"
#include "features/estimates/services/estimate_preview_screen.h"
#include "features/purchases/services/purchase_preview_screen.h"
#include "features/sales/services/sale_preview_screen.h"
#include "features/receipts/services/receipt_preview_screen.h"
#include "features/payments/services/payment_preview_screen.h"
#include "support/await_task.h"
#include "support/pdf_tools.h"
#include "support/server_fixture.h"
#include "support/window_system.h"

#include <engine/plugin_registrar.h>
#include <plugins/printing_plugin.h>

#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

using namespace documents;
using namespace testsupport;

class TestPreviewScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> _world;
    std::unique_ptr<navigation::Navigator> _nav;

    FakePrinting& printing() { return *_world->plugins.fakes().printing; }
    FakeShare& share() { return *_world->plugins.fakes().share; }

    template <class Screen>
    Screen* open(Screen* screen) {
        _nav->push(screen);
        _nav->show();
        if (!QTest::qWaitForWindowExposed(_nav.get())) qWarning("the preview is not shown");
        return screen;
    }

private slots:
    void initTestCase() { PreviewScreen::setPdfDelay(std::chrono::milliseconds(0)); }

    void init() {
        _world = std::make_unique<ServerFixture>();
        state::ProviderContainer::root().clear();
        FakeAuthController::install(state::ProviderContainer::root(), docfixtures::shopUser());
        _nav = std::make_unique<navigation::Navigator>(std::vector<navigation::RouteDefinition>{});
        _nav->resize(900, 700);
        _nav->push(new QLabel("home"));
    }
    void cleanup() {
        _nav.reset();
        _world.reset();
    }

    // The document shows the shop, heading, lines (quantity x price, total) and the total; a
    // line without product shows "-".
    void showsTheDocument() {
        auto* p = open(new SalePreviewScreen(docfixtures::invoice()));
        QTRY_VERIFY(p->languagesLoaded());
        const QString text = p->canvas()->documentLayout().plainText();
        QVERIFY(inOrder(text, {"Corner Store", "12 MG Road, Mysuru", "Ph: 98450 12345", "SALE INVOICE",
                               "Invoice: INV-B3-00012", "Customer: Asha Traders", "Basmati Rice", "3.0 x 25.0\t70.00",
                               "-", "2.5 x 150.0\t375.00", "Total: ₹435.00", "Thank you for your business!"}));
        QVERIFY(!text.contains("shop@example.com"));
        QCOMPARE(p->fileName(), QString("sale_INV-B3-00012.pdf"));
        const QStringList entries = [&] {
            QStringList t;
            for (QAction* a : p->actionMenu()->actions()) t << a->text() + "=" + a->data().toString();
            return t;
        }();
        QCOMPARE(entries, (QStringList{"Bluetooth Print=bluetooth", "Thermal Print=thermal", "Save PDF=save", "Share=share"}));
    }

    // English prints the text layouts; print and Thermal Print open the print dialog as
    // "Document", Save PDF saves (and says where) and Share hands one in-memory PDF over, each
    // under the file name.
    void actionsInEnglish() {
        auto* p = open(new SalePreviewScreen(docfixtures::invoice()));
        QTRY_VERIFY(p->languagesLoaded());
        awaitTask(p->runAction(PreviewScreen::printAction));
        awaitTask(p->runAction(PreviewScreen::thermalAction));
        QVERIFY(!widgets::currentSnackBar(p));
        awaitTask(p->runAction(PreviewScreen::saveAction));
        QCOMPARE(widgets::currentSnackBar(p)->text(), "Saved as " + printing().savedFolder + "/sale_INV-B3-00012.pdf");
        QVERIFY(!widgets::currentSnackBar(p)->property("error").toBool());
        awaitTask(p->runAction(PreviewScreen::shareAction));
        QCOMPARE(printing().printed.size(), 2);
        QCOMPARE(printing().printed[0].name, QString("Document"));
        QVERIFY(pdfText(printing().printed[0].pdf).contains("Grand Total: ₹435.00"));
        QVERIFY(qAbs(pdfPageSize(printing().printed[1].pdf).width() - 227) <= 1);
        QCOMPARE(printing().saved.size(), 1);
        QCOMPARE(printing().saved[0].name, QString("sale_INV-B3-00012.pdf"));
        QCOMPARE(share().shared.size(), 1);
        QCOMPARE(share().shared[0].fileName, QString("sale_INV-B3-00012.pdf"));
        QCOMPARE(share().shared[0].mimeType, QString("application/pdf"));
        QVERIFY(share().shared[0].bytes.startsWith("%PDF"));
    }

    // With "ml" stored the preview shows the Malayalam closing line and prints its capture;
    // choosing "en" goes back to English and the text layouts, and is stored.
    void languageChoosesTextAndRoute() {
        awaitTask(LanguageService::setLanguage("ml"));
        auto* p = open(new SalePreviewScreen(docfixtures::invoice()));
        QTRY_VERIFY(p->languagesLoaded());
        QCOMPARE(p->languages().size(), 3);
        QCOMPARE(p->selectedLanguage(), QString("ml"));
        QVERIFY(p->canvas()->documentLayout().plainText().endsWith(thanksText("ml")));
        awaitTask(p->runAction(PreviewScreen::printAction));
        awaitTask(p->runAction(PreviewScreen::thermalAction));
        QCOMPARE(printing().printed.size(), 2);
        const QByteArray a4 = printing().printed[0].pdf;
        QVERIFY(qAbs(pdfPageSize(a4).width() - 595) <= 1);
        QCOMPARE(pdfImageSizes(a4), QList<QSize>{p->canvas()->size() * 3});
        QVERIFY(pdfText(a4).trimmed().isEmpty());
        QVERIFY(qAbs(pdfPageSize(printing().printed[1].pdf).width() - 227) <= 1);

        awaitTask(p->chooseLanguage("en"));
        QCOMPARE(LanguageService::currentLanguage(), QString("en"));
        QCOMPARE(awaitTask(LanguageService::getLanguage()), QString("en"));
        QVERIFY(p->canvas()->documentLayout().plainText().endsWith("Thank you for your business!"));
        awaitTask(p->runAction(PreviewScreen::printAction));
        QVERIFY(pdfText(printing().printed[2].pdf).contains("SALE INVOICE"));
    }

    // The estimate closes with its note, in the chosen language.
    void estimateClosingLine() {
        awaitTask(LanguageService::setLanguage("kn"));
        auto* p = open(new EstimatePreviewScreen(docfixtures::invoice()));
        QTRY_VERIFY(p->languagesLoaded());
        QVERIFY(p->canvas()->documentLayout().plainText().endsWith(estimateNoteText("kn")));
        QCOMPARE(p->fileName(), QString("estimate_INV-B3-00012.pdf"));
    }

    // Purchases and returns print their capture in every language, in a column 400 wide.
    void purchasePrintsCapture() {
        auto* p = open(new PurchasePreviewScreen(docfixtures::invoice()));
        QTRY_VERIFY(p->languagesLoaded());
        QVERIFY(p->canvas()->documentLayout().plainText().contains("Supplier: Asha Traders"));
        awaitTask(p->runAction(PreviewScreen::saveAction));
        QCOMPARE(printing().saved.size(), 1);
        QCOMPARE(printing().saved[0].name, QString("purchase_INV-B3-00012.pdf"));
        QCOMPARE(pdfImageSizes(printing().saved[0].pdf).size(), 1);
    }

    // In a window wider than the 400 column the capture is the sheet alone (column and margin),
    // with the whole document in it, so that the roll and the Bluetooth print are not shrunk
    // by the empty sides.
    void narrowColumnCapturedAlone() {
        _nav->resize(1280, 700);
        auto* p = open(new PurchasePreviewScreen(docfixtures::invoice()));
        QTRY_VERIFY(p->languagesLoaded());
        QCOMPARE(p->canvas()->width(), 1280);
        const QImage picture = captureImage(p->previewKey());
        QCOMPARE(picture.width(), (400 + 24) * 3);
        QCOMPARE(picture.height(), p->canvas()->height() * 3);
        QRect ink;
        const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < gray.height(); ++y)
            for (int x = 0; x < gray.width(); ++x)
                if (qGray(gray.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
        // The lines and texts lie inside the 12-pixel margin on both sides, none cut off.
        QVERIFY2(ink.left() >= 12 * 3 - 3 && ink.left() <= 14 * 3, qPrintable(QString::number(ink.left())));
        QVERIFY2(ink.right() <= picture.width() - 12 * 3 + 2 && ink.right() >= picture.width() - 14 * 3,
                 qPrintable(QString::number(ink.right())));
        QCOMPARE(pdfImageSizes(captureRollPdf(p->previewKey())), QList<QSize>{picture.size()});
    }

    // A sale's column takes the window's width; on a roll (thermal page, Bluetooth print) the
    // document is laid out again in the roll's 400 column instead of shrinking a 1256-wide one.
    void wideSaleLaidOutForTheRoll() {
        _nav->resize(1280, 700);
        auto* p = open(new SalePreviewScreen(docfixtures::invoice()));
        QTRY_VERIFY(p->languagesLoaded());
        QCOMPARE(captureImage(p->previewKey()).width(), 1280 * 3);  // A4: the preview as shown
        const QImage roll = captureRollImage(p->previewKey());
        QCOMPARE(roll.width(), (400 + 24) * 3);
        QVERIFY(roll.height() >= p->canvas()->height() * 3);
        QRect ink;
        const QImage gray = roll.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < gray.height(); ++y)
            for (int x = 0; x < gray.width(); ++x)
                if (qGray(gray.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
        QVERIFY2(ink.left() >= 12 * 3 - 3 && ink.right() <= roll.width() - 12 * 3 + 2,
                 qPrintable(QStringLiteral("%1..%2").arg(ink.left()).arg(ink.right())));
        QVERIFY(ink.bottom() > roll.height() - 40 * 3);  // the closing line is in the picture
        awaitTask(LanguageService::setLanguage("ml"));
        awaitTask(p->chooseLanguage("ml"));
        awaitTask(p->runAction(PreviewScreen::thermalAction));
        QCOMPARE(printing().printed.size(), 1);
        QCOMPARE(pdfImageSizes(printing().printed[0].pdf).value(0).width(), (400 + 24) * 3);
    }

    // Without the server the language list stays empty: English, text layouts, and the
    // language button opens nothing.
    void serverUnreachable() {
        ApiClient::instance().setBaseUrl(QUrl("http://127.0.0.1:9"));
        awaitTask(LanguageService::setLanguage("kn"));
        auto* p = open(new SalePreviewScreen(docfixtures::invoice()));
        QTRY_VERIFY_WITH_TIMEOUT(p->languagesLoaded(), 20000);
        QCOMPARE(p->selectedLanguage(), QString("en"));
        QVERIFY(p->languages().isEmpty());
        p->languageButton()->click();
        QVERIFY(!QApplication::activePopupWidget());
    }

    // Failures show their reason; a cancelled print dialog shows nothing.
    void failuresShowTheReason() {
        auto* p = open(new SalePreviewScreen(docfixtures::invoice()));
        QTRY_VERIFY(p->languagesLoaded());
        printing().cancelPrint = true;
        awaitTask(p->runAction(PreviewScreen::printAction));
        QVERIFY(!widgets::currentSnackBar(p));
        printing().printFailure = QString("Printer out of paper");
        awaitTask(p->runAction(PreviewScreen::printAction));
        QCOMPARE(widgets::currentSnackBar(p)->text(), QString("❌ Error: Printer out of paper"));
        printing().failSave = true;
        awaitTask(p->runAction(PreviewScreen::saveAction));
        QCOMPARE(widgets::currentSnackBar(p)->text(), QString("❌ Error: The PDF could not be saved"));
        share().fail = true;
        awaitTask(p->runAction(PreviewScreen::shareAction));
        QCOMPARE(widgets::currentSnackBar(p)->text(), QString("❌ Error: The PDF could not be shared"));
        QVERIFY(!p->isBusy());
    }

    // A second action while one runs is ignored; a preview closed while its PDF is being made
    // is left alone.
    void oneActionAtATime() {
        PreviewScreen::setPdfDelay(std::chrono::milliseconds(30));
        auto* p = open(new SalePreviewScreen(docfixtures::invoice()));
        auto first = p->runAction(PreviewScreen::saveAction);
        QVERIFY(p->isBusy());
        awaitTask(p->runAction(PreviewScreen::shareAction));
        awaitTask(std::move(first));
        QCOMPARE(printing().saved.size(), 1);
        QVERIFY(share().shared.isEmpty());

        QPointer<InvoicePreviewScreen> closing(p);
        auto late = p->runAction(PreviewScreen::printAction);
        _nav->pop();
        delete p;
        awaitTask(std::move(late));
        QVERIFY(!closing);
        QCOMPARE(printing().printed.size(), 0);
        PreviewScreen::setPdfDelay(std::chrono::milliseconds(0));
    }

    // With no window manager, the system's print dialog gives the keyboard back as the
    // program's own dialogs do: Print, Escape, and the keyboard is on Print again, where Tab
    // moves on.
    void thePrintDialogGivesTheKeyboardBack() {
        engine::PluginRegistry desktop;
        registerPrintingPlugin(desktop.registrarForPlugin(plugins::kPrintingPluginName));
        engine::PluginRegistry::setCurrent(&desktop);
        const auto restore = qScopeGuard([this] { engine::PluginRegistry::setCurrent(&_world->plugins.registry()); });
        auto* p = open(new SalePreviewScreen(docfixtures::invoice()));
        QTRY_VERIFY(p->languagesLoaded());
        _nav->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), _nav->windowHandle());
        p->printButton()->setFocus(Qt::TabFocusReason);
        p->printButton()->click();
        QPointer<QPrintDialog> dialog;
        QTRY_VERIFY((dialog = _nav->findChild<QPrintDialog*>()) && dialog->isVisible());
        QTRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
        const ulong t = 100000;
        testsupport::windowSystemKey(dialog->windowHandle(), t, QEvent::KeyPress, Qt::Key_Escape);
        testsupport::windowSystemKey(dialog->windowHandle(), t + 30, QEvent::KeyRelease, Qt::Key_Escape);
        QTRY_VERIFY(!p->isBusy());
        QTRY_COMPARE(QGuiApplication::focusWindow(), _nav->windowHandle());
        QCOMPARE(QApplication::focusWidget(), p->printButton());
        testsupport::windowSystemKey(_nav->windowHandle(), t + 1000, QEvent::KeyPress, Qt::Key_Tab);
        testsupport::windowSystemKey(_nav->windowHandle(), t + 1030, QEvent::KeyRelease, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget() != p->printButton());
    }

    // Bluetooth Print opens the printer picker over the preview.
    void bluetoothOpensPicker() {
        auto* p = open(new PurchasePreviewScreen(docfixtures::invoice()));
        awaitTask(p->runAction(PreviewScreen::bluetoothAction));
        QCOMPARE(_nav->currentPage()->objectName(), QString("BluetoothDevicesScreen"));
    }

    void fileNames_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "sale_" << "INV-B3-00012" << "sale_INV-B3-00012.pdf";
        QTest::newRow("none") << "sale_" << "" << "sale_-.pdf";
        QTest::newRow("typed with separators") << "sale_return_" << "R/12\\a:b*?\"<>|" << "sale_return_R_12_a_b______.pdf";
        QTest::newRow("control characters") << "purchase_" << "A\nB\tC" << "purchase_A_B_C.pdf";
        QTest::newRow("climbing out") << "" << "../../x" << ".._.._x.pdf";
    }
    void fileNames() {
        QFETCH(QString, prefix);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QCOMPARE(documentFileName(prefix, number), name);
    }

    // Vouchers: the server id names the file, or the kind's word while there is none.
    void voucherPreview() {
        VoucherView v;
        v.customerName = "Asha";
        v.amount = 1500;
        v.date = QDateTime(QDate(2025, 3, 7), QTime(9, 0));
        v.note = "";
        auto* r = open(new ReceiptPreviewScreen(v));
        QCOMPARE(r->fileName(), QString("receipt_receipt.pdf"));
        QVERIFY(inOrder(r->canvas()->documentLayout().plainText(),
                        {"Corner Store", "RECEIPT", "Date: 2025-03-07", "Name: Asha", "Mode: Cash", "Amount: ₹1500.00",
                         "Thank you!"}));
        QVERIFY(!r->canvas()->documentLayout().plainText().contains("Note:"));
        awaitTask(r->runAction(PreviewScreen::thermalAction));
        QCOMPARE(printing().printed.size(), 1);
        QVERIFY(pdfText(printing().printed[0].pdf).contains("Receipt"));
        v.serverId = 57;
        v.customerName.reset();
        auto* pay = open(new PaymentPreviewScreen(v));
        QCOMPARE(pay->fileName(), QString("payment_57.pdf"));
        QVERIFY(pay->canvas()->documentLayout().plainText().contains("Name: Payment"));
    }
};

QTEST_MAIN(TestPreviewScreens)
#include "tst_preview_screens.moc"
