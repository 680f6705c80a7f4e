/*
 * Guards an injected Bluetooth transport with availability and connection checks, and remembers
 * the address of the last successful connection. Callers connect first, since writes return false
 * without a live link.
 */
#include "plugins/bluetooth_printer.h"

namespace plugins {

BluetoothPrinter::BluetoothPrinter(std::unique_ptr<BluetoothTransport> transport)
    : _transport(std::move(transport)) {}

BluetoothPrinter::~BluetoothPrinter() = default;

bool BluetoothPrinter::isAvailable() const { return _transport && _transport->isAdapterOn(); }

QCoro::Task<QList<BluetoothDevice>> BluetoothPrinter::pairedDevices() {
    if (!isAvailable()) co_return {};
    // Holds a shared owner across the suspension, so the object outlives the await. The pointer is
    // null if no shared_ptr owns it.
    const auto self = weak_from_this().lock();
    co_return co_await _transport->pairedDevices();
}

QCoro::Task<bool> BluetoothPrinter::connect(QString address) {
    if (!isAvailable() || address.isEmpty()) co_return false;
    if (_transport->isConnected()) {
        // Reuses a live link to the same address; another address drops the old link first.
        if (_address == address) co_return true;
        disconnect();
    }
    const auto self = weak_from_this().lock();
    const bool connected = co_await _transport->connectTo(address);
    // A failed attempt leaves the address empty.
    _address = connected ? address : QString();
    co_return connected;
}

void BluetoothPrinter::disconnect() {
    if (_transport && _transport->isConnected()) _transport->disconnect();
    _address.clear();
}

bool BluetoothPrinter::isConnected() const { return _transport && _transport->isConnected(); }

QCoro::Task<bool> BluetoothPrinter::writeBytes(QByteArray bytes) {
    if (!isConnected()) co_return false;
    if (bytes.isEmpty()) co_return true;
    const auto self = weak_from_this().lock();
    co_return co_await _transport->write(std::move(bytes));
}

} // namespace plugins
