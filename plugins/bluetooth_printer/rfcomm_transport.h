#pragma once
// The link to thermal printers over Bluetooth: the serial-port profile (RFCOMM) of QtBluetooth.
//
// The adapter's paired devices come from a discovery run: Qt lists no paired devices by
// itself on this platform, so the devices found are kept when the adapter reports them paired.
#include "plugins/bluetooth_printer.h"

#include <QBluetoothLocalDevice>
#include <QObject>
#include <QPointer>

#include <memory>

class QBluetoothSocket;

namespace plugins {

// Emits `finished` once, with whether the awaited operation succeeded.
class Outcome : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void finish(bool ok) {
        if (_done) return;
        _done = true;
        emit finished(ok);
    }
signals:
    void finished(bool ok);

private:
    bool _done = false;
};

class RfcommTransport final : public BluetoothTransport {
public:
    RfcommTransport();
    ~RfcommTransport() override;

    bool isAdapterOn() const override;
    QCoro::Task<QList<BluetoothDevice>> pairedDevices() override;
    QCoro::Task<bool> connectTo(QString address) override;
    void disconnect() override;
    bool isConnected() const override;
    QCoro::Task<bool> write(QByteArray bytes) override;

private:
    QBluetoothLocalDevice& local() const;

    mutable std::unique_ptr<QBluetoothLocalDevice> _local;
    QPointer<QBluetoothSocket> _socket;
    QList<BluetoothDevice> _paired;
};

} // namespace plugins
