#pragma once
// Prints a preview's document on a Bluetooth thermal printer: the capture area rendered to a
// picture, scaled to the paper (420 dots for 58 mm, 640 for 80 mm) and sent as ESC/POS
// bit-image bands with a cut, in one write. The paper width comes from the printer's name.
//
// Failures are thrown as BluetoothPrintError whose text is shown to the user as it is.
// Keep the service in a shared_ptr and hold a copy while awaiting it.
#include <plugins/bluetooth_printer.h>

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <stdexcept>

namespace documents {

class BluetoothPrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BluetoothPrintService {
public:
    static constexpr const char* kTurnOnText = "⚠️ Please turn ON Bluetooth";
    static constexpr const char* kConnectFailedText = "❌ Failed to connect printer";
    static constexpr const char* kNotConnectedText = "❌ Printer not connected";
    static constexpr const char* kPrintFailedText = "❌ Failed to print";

    // The printer of the Bluetooth plug-in unless one is given.
    explicit BluetoothPrintService(std::shared_ptr<plugins::BluetoothPrinter> printer = nullptr);

    // "80" until a printer whose name holds "58" (or "80") is connected.
    QString paperSize() const { return _paperSize; }
    qreal captureRatio() const;
    int imageWidth() const;

    QCoro::Task<QList<plugins::BluetoothDevice>> getDevices();
    // Connects to the printer at `address` (switching from another one), then takes the paper
    // width from `name`.
    QCoro::Task<void> connect(QString address, QString name);
    // Prints the capture area on the connected printer.
    QCoro::Task<void> printCapture(QPointer<QWidget> previewKey);

    // The print operation of each document kind: all print the capture area.
    QCoro::Task<void> printSale(QPointer<QWidget> k) { return printCapture(k); }
    QCoro::Task<void> printSaleReturn(QPointer<QWidget> k) { return printCapture(k); }
    QCoro::Task<void> printEstimate(QPointer<QWidget> k) { return printCapture(k); }
    QCoro::Task<void> printPurchase(QPointer<QWidget> k) { return printCapture(k); }
    QCoro::Task<void> printPurchaseReturn(QPointer<QWidget> k) { return printCapture(k); }
    QCoro::Task<void> printReceipt(QPointer<QWidget> k) { return printCapture(k); }
    QCoro::Task<void> printPayment(QPointer<QWidget> k) { return printCapture(k); }

private:
    void _ensureBluetoothOn() const;

    std::shared_ptr<plugins::BluetoothPrinter> _printer;
    QString _paperSize = QStringLiteral("80");
};

} // namespace documents
