#pragma once
// Thermal printers over Bluetooth: the adapter's state, the paired devices, one connection
// by address, and raw bytes written to it. The link itself is a transport, so that the
// serial-port connection of the plug-in and the fakes of the tests fit the same printer.
#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace plugins {

struct BluetoothDevice {
    QString name;
    QString address;
    bool operator==(const BluetoothDevice&) const = default;
};

class BluetoothTransport {
public:
    virtual ~BluetoothTransport() = default;
    virtual bool isAdapterOn() const = 0;
    virtual QCoro::Task<QList<BluetoothDevice>> pairedDevices() = 0;
    // Opens the link to the device; false when it cannot be reached.
    virtual QCoro::Task<bool> connectTo(QString address) = 0;
    virtual void disconnect() = 0;
    virtual bool isConnected() const = 0;
    // Writes all of `bytes`; false when the link fails.
    virtual QCoro::Task<bool> write(QByteArray bytes) = 0;
};

// Keep it in a shared_ptr: an operation in flight holds the printer until it ends.
class BluetoothPrinter : public std::enable_shared_from_this<BluetoothPrinter> {
public:
    static constexpr const char* kInterfaceName = "plugins.BluetoothPrinter";

    explicit BluetoothPrinter(std::unique_ptr<BluetoothTransport> transport);
    virtual ~BluetoothPrinter();

    bool isAvailable() const;
    QCoro::Task<QList<BluetoothDevice>> pairedDevices();
    // Connects to the printer at `address`, dropping a connection to another one first.
    QCoro::Task<bool> connect(QString address);
    void disconnect();
    bool isConnected() const;
    QString connectedAddress() const { return _address; }
    // False without a connection or when the link fails.
    QCoro::Task<bool> writeBytes(QByteArray bytes);

private:
    std::unique_ptr<BluetoothTransport> _transport;
    QString _address;
};

} // namespace plugins
