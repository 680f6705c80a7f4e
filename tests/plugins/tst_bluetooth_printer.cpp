/*
 * Checks that the printer sends bytes only over an open link and turns requests down while the
 * adapter is off. An in-memory transport takes the place of the radio: the printer owns it, and
 * the first test keeps a raw pointer to see what arrived and to make writes fail. Each coroutine
 * is run to its end with QCoro::waitFor, so the steps happen strictly in order and build on the
 * link state left by earlier ones.
 */
#include <QtTest>

#include <plugins/bluetooth_printer.h>
#include <support/test_environment.h>

namespace {

// A link that records what reaches it.
class FakeTransport : public plugins::BluetoothTransport {
public:
    bool adapterOn = true;
    QStringList reachable{"AA:BB", "CC:DD"};
    // Empty means no link. One string holds one address, so connecting elsewhere replaces the
    // former link.
    QString connectedTo;
    QList<QByteArray> written;
    bool failWrites = false;

    bool isAdapterOn() const override { return adapterOn; }
    QCoro::Task<QList<plugins::BluetoothDevice>> pairedDevices() override {
        co_return QList<plugins::BluetoothDevice>{{"Printer 58", "AA:BB"}, {"Printer 80", "CC:DD"}};
    }
    QCoro::Task<bool> connectTo(QString address) override {
        if (!reachable.contains(address)) co_return false;
        connectedTo = address;
        co_return true;
    }
    void disconnect() override { connectedTo.clear(); }
    bool isConnected() const override { return !connectedTo.isEmpty(); }
    QCoro::Task<bool> write(QByteArray bytes) override {
        if (failWrites) co_return false;
        written << bytes;
        co_return true;
    }
};

} // namespace

class TestBluetoothPrinter : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment _env;

private slots:
    void printsOnlyOverAnOpenLink() {
        auto transport = std::make_unique<FakeTransport>();
        // Taken before the move, which leaves the unique_ptr null.
        FakeTransport* link = transport.get();
        auto printer = std::make_shared<plugins::BluetoothPrinter>(std::move(transport));

        QVERIFY(printer->isAvailable());
        QCOMPARE(QCoro::waitFor(printer->pairedDevices()).size(), 2);
        QVERIFY(!QCoro::waitFor(printer->writeBytes("\x1b@")));  // not connected
        QVERIFY(!QCoro::waitFor(printer->connect("EE:FF")));     // out of reach
        QVERIFY(!printer->isConnected());

        QVERIFY(QCoro::waitFor(printer->connect("AA:BB")));
        QVERIFY(QCoro::waitFor(printer->writeBytes("\x1b@")));
        // The fake records writes even without a link, so a single entry shows that the refused
        // write above never reached it.
        QCOMPARE(link->written, QList<QByteArray>{"\x1b@"});

        QVERIFY(QCoro::waitFor(printer->connect("CC:DD")));  // moves to the other printer
        QCOMPARE(link->connectedTo, QString("CC:DD"));
        QCOMPARE(printer->connectedAddress(), QString("CC:DD"));

        link->failWrites = true;
        QVERIFY(!QCoro::waitFor(printer->writeBytes("x")));
        printer->disconnect();
        QVERIFY(!printer->isConnected());
    }

    void adapterOffDeclinesEverything() {
        auto transport = std::make_unique<FakeTransport>();
        // The fake's pairedDevices and connectTo ignore this flag, so the empty list and the
        // refused "AA:BB", which is reachable, must come from the printer itself.
        transport->adapterOn = false;
        auto printer = std::make_shared<plugins::BluetoothPrinter>(std::move(transport));
        QVERIFY(!printer->isAvailable());
        QVERIFY(QCoro::waitFor(printer->pairedDevices()).isEmpty());
        QVERIFY(!QCoro::waitFor(printer->connect("AA:BB")));
    }
};

QTEST_GUILESS_MAIN(TestBluetoothPrinter)
#include "tst_bluetooth_printer.moc"
