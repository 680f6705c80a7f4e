/*
 * Runs the Bluetooth print service and the printer picker against a fake transport, whose shared
 * state sets what is paired, reachable or failing and records what was written. The service tests
 * connect by address and name, print a small widget and then look at the recorded address and
 * bytes. The picker tests go through the same transport, but judge the list, the messages and the
 * page left on top. A test changes the fake state before the call that should notice it, since
 * init() fills it with working printers each time.
 */
#include "core/documents/bluetooth_devices_screen.h"
#include "core/documents/bluetooth_print_service.h"
#include "core/documents/escpos.h"
#include "core/navigation/navigator.h"
#include "core/widgets/snack_bar.h"
#include "support/await_task.h"
#include "support/fake_secure_storage.h"
#include "support/test_environment.h"

#include <QLabel>
#include <QListView>
#include <QToolButton>
#include <QtTest>

using namespace documents;
using namespace testsupport;

namespace {

// A white area 100 x 40 with a black bar: what a preview's capture area stands for.
QWidget* makeArea(QWidget* parent) {
    auto* area = new QLabel(parent);
    area->setStyleSheet("background: white; color: black; font-size: 20px;");
    area->setText("█████");
    // The fixed size matters: paperWidthFromName() works out the expected picture height from 100
    // x 40.
    area->setFixedSize(100, 40);
    return area;
}

} // namespace

class TestBluetoothPrinting : public QObject {
    Q_OBJECT
    TestEnvironment _env;
    std::unique_ptr<FakePluginRegistry> _plugins;
    // Shared with the fake transport, so a change made here steers the next call and written shows
    // what the service has sent.
    std::shared_ptr<FakeBluetoothTransport::State> _bt;

private slots:
    // The registry is made anew before each test and data row, so writes and failure switches do
    // not carry over; _bt has to be fetched again from the new registry.
    void init() {
        _plugins = std::make_unique<FakePluginRegistry>();
        _bt = _plugins->fakes().bluetooth;
        // The unnamed printer and "Kitchen" are there for the names that say nothing about the
        // paper width.
        _bt->paired = {{"BT-58 Printer", "AA:01"}, {"Thermal 80", "AA:02"}, {"", "AA:03"}, {"Kitchen", "AA:04"}};
        _bt->reachable = {"AA:01", "AA:02", "AA:03", "AA:04"};
    }
    void cleanup() { _plugins.reset(); }

    // The paper width follows the tapped printer's name; one without 58 or 80 keeps the
    // width set before on the same page.
    void paperWidthFromName_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("width");
        QTest::newRow("58") << QStringList{"BT-58 Printer"} << "58" << 420;
        QTest::newRow("80") << QStringList{"Thermal 80"} << "80" << 640;
        // With both numbers in the name 58 wins, although 80 comes first in the text.
        QTest::newRow("both count as 58") << QStringList{"P80-58"} << "58" << 420;
        QTest::newRow("no number, fresh page") << QStringList{""} << "80" << 640;
        // Two names are connected one after the other on one service; the second says nothing, so
        // the 58 from the first stays.
        QTest::newRow("no number keeps 58") << QStringList{"BT-58 Printer", "Kitchen"} << "58" << 420;
    }
    void paperWidthFromName() {
        QFETCH(QStringList, names);
        QFETCH(QString, paper);
        QFETCH(int, width);
        BluetoothPrintService service;
        // The address is the same for each name, so only the name can change the paper size.
        for (const QString& name : names) awaitTask(service.connect("AA:04", name));
        QCOMPARE(service.paperSize(), paper);
        QCOMPARE(service.imageWidth(), width);

        QWidget window;
        QWidget* area = makeArea(&window);
        window.show();
        awaitTask(service.printCapture(area));
        QCOMPARE(_bt->written.size(), 1);
        // The area is captured at 3 times its size for 58 and 3.5 times for 80, kept in tenths so
        // that the sums stay in whole numbers. For 58 that is 300 x 120, scaled to a width of 420
        // and so a height of 168; for 80 it is 350 x 140, scaled to 640 x 256.
        const int ratio10 = paper == "58" ? 30 : 35;
        const int capturedHeight = 40 * ratio10 / 10, capturedWidth = 100 * ratio10 / 10;
        const int height = qRound(double(capturedHeight) * width / capturedWidth);
        // Only the length of the stream is compared, which is enough to catch a wrong width or
        // height but says nothing about the picture itself.
        QCOMPARE(_bt->written.first().second.size(), escpos::streamLength(width, height));
    }

    // With printer A connected, a tap on printer B prints on B.
    void printsOnTheTappedPrinter() {
        QWidget window;
        QWidget* area = makeArea(&window);
        window.show();
        BluetoothPrintService service;
        awaitTask(service.connect("AA:01", "BT-58 Printer"));
        awaitTask(service.printSale(area));
        // There is no disconnect in between: connect() itself has to move the service from the
        // first printer to the second.
        awaitTask(service.connect("AA:02", "Thermal 80"));
        awaitTask(service.printSale(area));
        QCOMPARE(_bt->written.size(), 2);
        QCOMPARE(_bt->written[0].first, QString("AA:01"));
        QCOMPARE(_bt->written[1].first, QString("AA:02"));
    }

    void failures_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("adapter off") << "off" << BluetoothPrintService::kTurnOnText;
        QTest::newRow("unreachable") << "unreachable" << BluetoothPrintService::kConnectFailedText;
        QTest::newRow("write fails") << "write" << BluetoothPrintService::kPrintFailedText;
        QTest::newRow("preview closed") << "closed" << "The document to capture is no longer shown";
    }
    void failures() {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        auto window = std::make_unique<QWidget>();
        // The QPointer turns null when the window is deleted, so in the "closed" row
        // printCapture() is given null and not a dangling pointer.
        QPointer<QWidget> area = makeArea(window.get());
        window->show();
        _bt->adapterOn = situation != "off";
        if (situation == "unreachable") _bt->reachable.clear();
        _bt->failWrites = situation == "write";
        // Deleting the window deletes the area as its child, which is how a preview closed before
        // printing is played.
        if (situation == "closed") window.reset();
        BluetoothPrintService service;
        // Either call may be the one that throws, as the rows differ in how far they get; the
        // message alone tells the failures apart. QFAIL is reached only when both succeed.
        try {
            awaitTask(service.connect("AA:02", "Thermal 80"));
            awaitTask(service.printCapture(area));
            QFAIL("no failure");
        } catch (const BluetoothPrintError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        // Holds for each row, the failed write included: the fake records no write that it
        // refuses.
        QVERIFY(_bt->written.isEmpty());
    }

    void printNeedsConnection() {
        BluetoothPrintService service;
        QWidget area;
        QVERIFY_THROWS_EXCEPTION(BluetoothPrintError, awaitTask(service.printCapture(&area)));
    }

    // The picker lists the printers (an unnamed one as "Thermal Printer"); a tap prints, says
    // so and closes; a failed write says why and the picker stays.
    void pickerPrintsAndCloses() {
        navigation::Navigator nav({});
        nav.resize(600, 500);
        QWidget* preview = nav.push(makeArea(nullptr));
        nav.show();
        auto* picker = new BluetoothDevicesScreen(preview);
        nav.push(picker);
        // The list is filled asynchronously, so rows can be counted only after loading has ended.
        QTRY_VERIFY(!picker->isLoading());
        QCOMPARE(picker->deviceList()->model()->rowCount(), 4);
        // Row 2 is the paired entry with the empty name, as the picker keeps the order of the
        // paired list.
        QCOMPARE(picker->deviceList()->model()->index(2, 0).data().toString(), QString("Thermal Printer"));

        _bt->failWrites = true;
        // connectAndPrint() is called directly in place of a tap, because its task can be awaited
        // to the end; the device is given as name, then address.
        awaitTask(picker->connectAndPrint({"Thermal 80", "AA:02"}));
        QCOMPARE(nav.currentPage(), picker);
        // The picker puts "❌ Error: " before the failure text, which brings its own cross, hence
        // the two.
        QCOMPARE(widgets::currentSnackBar(&nav)->text(), QString("❌ Error: ❌ Failed to print"));
        // The printing flag has to fall after a failure as well, or the picker would stay busy
        // with no print running.
        QVERIFY(!picker->isPrinting());

        _bt->failWrites = false;
        QPointer<BluetoothDevicesScreen> guard(picker);
        awaitTask(picker->connectAndPrint({"Thermal 80", "AA:02"}));
        QCOMPARE(nav.currentPage(), preview);
        QCOMPARE(widgets::currentSnackBar(&nav)->text(), QString(BluetoothDevicesScreen::kPrintedText));
        // One write and not two, since the failed attempt before left no record.
        QCOMPARE(_bt->written.size(), 1);
        const QByteArray stream = _bt->written.first().second;
        // The stream ends in five line feeds and the three bytes of the ESC/POS cut command GS V
        // 0. The length of 8 covers exactly these.
        QVERIFY(stream.endsWith(QByteArray("\n\n\n\n\n\x1d\x56\x30", 8)));
    }

    void pickerStates_data() {
        QTest::addColumn<bool>("adapterOn");
        QTest::addColumn<bool>("devices");
        QTest::addColumn<QString>("message");
        // Printers are paired in this row, so the message can only come from the adapter being
        // off.
        QTest::newRow("adapter off") << false << true << "⚠️ Please turn ON Bluetooth";
        QTest::newRow("nothing paired") << true << false << "No paired Bluetooth devices found";
    }
    void pickerStates() {
        QFETCH(bool, adapterOn);
        QFETCH(bool, devices);
        QFETCH(QString, message);
        _bt->adapterOn = adapterOn;
        if (!devices) _bt->paired.clear();
        // Declared before the picker and so destroyed after it, which keeps the pointer given to
        // the picker valid for its whole life.
        QWidget area;
        BluetoothDevicesScreen picker(&area);
        picker.resize(400, 300);
        picker.show();
        QTRY_VERIFY(!picker.isLoading());
        QCOMPARE(picker.messageLabel()->text(), message);
        QVERIFY(picker.messageLabel()->isVisible());
        // The refresh button (an app-bar action of the usual size) lists again.
        _bt->adapterOn = true;
        // Both rows go on from the same working state, so the refresh has to replace either
        // message with the list.
        _bt->paired = {{"Thermal 80", "AA:02"}};
        auto* refresh = picker.findChild<QToolButton*>(QStringLiteral("RefreshDevices"));
        QVERIFY(refresh);
        QCOMPARE(refresh->iconSize(), QSize(24, 24));
        refresh->click();
        QTRY_VERIFY(!picker.isLoading());
        QVERIFY(picker.deviceList()->isVisible());
        QCOMPARE(picker.devices().size(), 1);
    }
};

QTEST_MAIN(TestBluetoothPrinting)
#include "tst_bluetooth_printing.moc"
