/*
 * Talks to a Bluetooth serial-port device through QtBluetooth and turns its signals into results a
 * coroutine can await. An operation keeps an Outcome in its own frame, connects success and
 * failure signals to it, starts the work and lets await wait with a time limit. The current link
 * is _socket: connectTo replaces it and disconnect clears it, and either may run while another
 * operation is suspended, so connectTo compares it again after its wait. Paired devices collect in
 * _paired across discovery runs.
 */
#include "rfcomm_transport.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QCoroSignal>

#include <chrono>
#include <iostream>

namespace plugins {

namespace {

using namespace std::chrono_literals;

// Waits for `outcome` to finish, at most `timeout`; false on time-out.
QCoro::Task<bool> await(QPointer<Outcome> outcome, std::chrono::milliseconds timeout) {
    if (!outcome) co_return false;
    const auto finished = qCoro(outcome.data(), &Outcome::finished, timeout);
    const std::optional<bool> ok = co_await finished;
    // The optional is empty on time-out, so callers cannot tell a time-out from a reported
    // failure.
    co_return ok.value_or(false);
}

} // namespace

RfcommTransport::RfcommTransport() = default;

// Made at the first question: a machine without an adapter pays nothing until then.
QBluetoothLocalDevice& RfcommTransport::local() const {
    if (!_local) _local = std::make_unique<QBluetoothLocalDevice>();
    return *_local;
}

RfcommTransport::~RfcommTransport() {
    if (_socket) delete _socket.data();
}

bool RfcommTransport::isAdapterOn() const {
    return local().isValid() && local().hostMode() != QBluetoothLocalDevice::HostPoweredOff;
}

QCoro::Task<QList<BluetoothDevice>> RfcommTransport::pairedDevices() {
    auto agent = std::make_unique<QBluetoothDeviceDiscoveryAgent>();
    Outcome outcome;
    QPointer<Outcome> guard(&outcome);
    // With the outcome as context object, the connection ends with it, and a late signal cannot
    // reach a dead local.
    QObject::connect(agent.get(), &QBluetoothDeviceDiscoveryAgent::finished, &outcome, [&outcome] { outcome.finish(true); });
    QObject::connect(agent.get(), &QBluetoothDeviceDiscoveryAgent::canceled, &outcome, [&outcome] { outcome.finish(true); });
    QObject::connect(agent.get(), &QBluetoothDeviceDiscoveryAgent::errorOccurred, &outcome,
                     [&outcome](QBluetoothDeviceDiscoveryAgent::Error) { outcome.finish(false); });
    agent->setLowEnergyDiscoveryTimeout(0);
    agent->start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
    const bool ok = co_await await(guard, 30s);
    // A failed or timed-out run is only logged; the devices it found so far are still merged
    // below.
    if (!ok) std::cout << "bluetooth: device discovery failed: " << agent->errorString().toStdString() << std::endl;
    for (const QBluetoothDeviceInfo& info : agent->discoveredDevices()) {
        if (local().pairingStatus(info.address()) == QBluetoothLocalDevice::Unpaired) continue;
        const BluetoothDevice device{info.name(), info.address().toString()};
        bool known = false;
        // Merged by address: a known device takes the new name, a new one is appended, and entries
        // of earlier runs stay.
        for (auto& d : _paired) {
            if (d.address == device.address) {
                d = device;
                known = true;
            }
        }
        if (!known) _paired << device;
    }
    agent->stop();
    co_return _paired;
}

QCoro::Task<bool> RfcommTransport::connectTo(QString address) {
    disconnect();
    const QBluetoothAddress target(address);
    // Text that is not a Bluetooth address parses to the null address.
    if (target.isNull()) co_return false;
    auto* socket = new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol);
    _socket = socket;
    Outcome outcome;
    QPointer<Outcome> guard(&outcome);
    QObject::connect(socket, &QBluetoothSocket::connected, &outcome, [&outcome] { outcome.finish(true); });
    QObject::connect(socket, &QBluetoothSocket::errorOccurred, &outcome,
                     [&outcome](QBluetoothSocket::SocketError) { outcome.finish(false); });
    socket->connectToService(target, QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::SerialPort));
    const bool ok = co_await await(guard, 20s);
    if (!ok) {
        std::cout << "bluetooth: cannot connect to the printer" << std::endl;
        if (_socket == socket) _socket.clear();
        socket->deleteLater();
        co_return false;
    }
    // False if a disconnect or a newer connectTo took over _socket during the wait, even though
    // this link came up.
    co_return _socket == socket;
}

void RfcommTransport::disconnect() {
    if (!_socket) return;
    QBluetoothSocket* socket = _socket;
    // Cleared before the abort, so that code run by the socket's signals already sees no
    // connection.
    _socket.clear();
    socket->abort();
    socket->deleteLater();
}

bool RfcommTransport::isConnected() const {
    // The state is checked too, because a link dropped by the device leaves _socket set.
    return _socket && _socket->state() == QBluetoothSocket::SocketState::ConnectedState;
}

QCoro::Task<bool> RfcommTransport::write(QByteArray bytes) {
    // A pointer of its own: it turns null if the socket is deleted during a wait, and never moves
    // to a newer connection.
    QPointer<QBluetoothSocket> socket = _socket;
    if (!socket || !isConnected()) co_return false;
    if (socket->write(bytes) != bytes.size()) co_return false;
    // Wait until the socket has handed everything to the adapter.
    while (socket && socket->bytesToWrite() > 0) {
        // An outcome fires only once, so each round needs a new one. With 600 bytes queued and 200
        // sent, the next round waits on 400; the 30 seconds apply per round, not to the whole job.
        Outcome outcome;
        QPointer<Outcome> guard(&outcome);
        QObject::connect(socket.data(), &QBluetoothSocket::bytesWritten, &outcome, [&outcome] { outcome.finish(true); });
        QObject::connect(socket.data(), &QBluetoothSocket::errorOccurred, &outcome,
                         [&outcome](QBluetoothSocket::SocketError) { outcome.finish(false); });
        QObject::connect(socket.data(), &QBluetoothSocket::disconnected, &outcome, [&outcome] { outcome.finish(false); });
        if (!co_await await(guard, 30s)) co_return false;
    }
    co_return socket != nullptr;
}

} // namespace plugins
