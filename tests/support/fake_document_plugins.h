#pragma once
// Fakes of the document plug-ins: a printing plug-in and a share hand-over that record what
// reaches them, and a Bluetooth link that records connections and writes.
#include <plugins/bluetooth_printer.h>
#include <plugins/printing.h>
#include <plugins/share.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

class FakePrinting : public plugins::Printing {
public:
    struct Job {
        QByteArray pdf;
        QString name;  // job name or file name
    };
    QList<Job> printed;  // print dialogs accepted
    QList<Job> saved;    // sharePdf calls that succeeded
    QString savedFolder = QStringLiteral("/home/user/Documents/Mondrel"); // where sharePdf says it saved
    bool cancelPrint = false;
    std::optional<QString> printFailure;  // thrown by printPdf
    bool failSave = false;

    QCoro::Task<bool> printPdf(QByteArray pdf, QString jobName) override;
    QCoro::Task<QString> sharePdf(QByteArray pdf, QString fileName) override;
};

class FakeShare : public plugins::Share {
public:
    struct Shared {
        QByteArray bytes;
        QString fileName;
        QString mimeType;
    };
    QList<Shared> shared;
    bool fail = false;

    bool shareFiles(const QStringList& paths, const QString& text) override;
    bool shareData(const QByteArray& bytes, const QString& fileName, const QString& mimeType) override;
};

// A Bluetooth link: the paired devices, which addresses answer, what was written.
class FakeBluetoothTransport : public plugins::BluetoothTransport {
public:
    struct State {
        bool adapterOn = true;
        QList<plugins::BluetoothDevice> paired;
        QStringList reachable;  // addresses that accept a connection
        QString connectedTo;
        QStringList connections;  // every successful connect, in order
        QList<QPair<QString, QByteArray>> written;  // (address, bytes) per write
        bool failWrites = false;
    };
    explicit FakeBluetoothTransport(std::shared_ptr<State> state) : _s(std::move(state)) {}

    bool isAdapterOn() const override { return _s->adapterOn; }
    QCoro::Task<QList<plugins::BluetoothDevice>> pairedDevices() override;
    QCoro::Task<bool> connectTo(QString address) override;
    void disconnect() override { _s->connectedTo.clear(); }
    bool isConnected() const override { return !_s->connectedTo.isEmpty(); }
    QCoro::Task<bool> write(QByteArray bytes) override;

private:
    std::shared_ptr<State> _s;
};

} // namespace testsupport
