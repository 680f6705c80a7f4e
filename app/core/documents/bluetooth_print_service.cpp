/*
 * Prints a captured document through the Bluetooth plug-in's coroutine calls. Connecting picks the
 * paper size from the printer's name, and printing derives both capture ratio and raster width
 * from it, so connect comes before printCapture. Each plug-in operation first checks availability,
 * and failures detected here are thrown as BluetoothPrintError.
 */
#include "core/documents/bluetooth_print_service.h"

#include "core/documents/capture.h"
#include "core/documents/escpos.h"

#include <engine/plugin_registrar.h>

namespace documents {

// A null argument falls back to the registry; if that yields null too, _ensureBluetoothOn throws
// before the pointer is used.
BluetoothPrintService::BluetoothPrintService(std::shared_ptr<plugins::BluetoothPrinter> printer)
    : _printer(printer ? std::move(printer) : engine::PluginRegistry::current().find<plugins::BluetoothPrinter>()) {}

qreal BluetoothPrintService::captureRatio() const { return _paperSize == QLatin1String("58") ? 3.0 : 3.5; }

int BluetoothPrintService::imageWidth() const { return _paperSize == QLatin1String("58") ? 420 : 640; }

void BluetoothPrintService::_ensureBluetoothOn() const {
    if (!_printer || !_printer->isAvailable()) throw BluetoothPrintError(kTurnOnText);
}

QCoro::Task<QList<plugins::BluetoothDevice>> BluetoothPrintService::getDevices() {
    _ensureBluetoothOn();
    auto printer = _printer;
    co_return co_await printer->pairedDevices();
}

QCoro::Task<void> BluetoothPrintService::connect(QString address, QString name) {
    _ensureBluetoothOn();
    // The coroutine frame's own reference keeps the printer alive across the suspension.
    auto printer = _printer;
    // Always through connect: it keeps a link to this printer and switches from another one,
    // so the tapped printer is the one that prints.
    const bool connected = co_await printer->connect(address);
    if (!connected) throw BluetoothPrintError(kConnectFailedText);
    // "58" is tested first; a name with neither number leaves the previous size in force.
    if (name.contains(QLatin1String("58")))
        _paperSize = QStringLiteral("58");
    else if (name.contains(QLatin1String("80")))
        _paperSize = QStringLiteral("80");
}

QCoro::Task<void> BluetoothPrintService::printCapture(QPointer<QWidget> previewKey) {
    _ensureBluetoothOn();
    auto printer = _printer;
    if (!printer->isConnected()) throw BluetoothPrintError(kNotConnectedText);
    QImage picture;
    try {
        picture = captureRollImage(previewKey, captureRatio());
    } catch (const CaptureError& e) {
        throw BluetoothPrintError(e.what());
    }
    // Drops the 3.0 or 3.5 capture ratio without resampling, so one unit is one image pixel.
    picture.setDevicePixelRatio(1.0);
    const QByteArray stream = escpos::rasterPrint(picture, imageWidth());
    if (stream.isEmpty()) throw BluetoothPrintError("❌ Failed to decode image");
    const bool written = co_await printer->writeBytes(stream);
    if (!written) throw BluetoothPrintError(kPrintFailedText);
}

} // namespace documents
