#pragma once
// "Select Printer": the paired Bluetooth printers; a tap (or Enter) on one connects to it,
// prints the preview's capture area and closes the page with "✅ Printed successfully".
// Failures leave the page open with "❌ Error: " and the reason.
#include "core/documents/bluetooth_print_service.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class QDialog;
class QLabel;
class QListView;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;

namespace documents {

class BluetoothDevicesScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Select Printer";
    static constexpr const char* kNoDevicesText = "No paired Bluetooth devices found";
    static constexpr const char* kUnnamedText = "Thermal Printer";
    static constexpr const char* kPrintedText = "✅ Printed successfully";

    // `previewKey` is the capture area of the preview beneath, printed as it is drawn.
    explicit BluetoothDevicesScreen(QPointer<QWidget> previewKey,
                                    std::shared_ptr<BluetoothPrintService> service = nullptr,
                                    QWidget* parent = nullptr);
    ~BluetoothDevicesScreen() override;

    QCoro::Task<void> loadDevices();
    QCoro::Task<void> connectAndPrint(plugins::BluetoothDevice device);

    const QList<plugins::BluetoothDevice>& devices() const { return _devices; }
    bool isLoading() const { return _loading; }
    std::optional<QString> error() const { return _error; }
    bool isPrinting() const { return _printing; }
    BluetoothPrintService& service() const { return *_service; }
    QListView* deviceList() const { return _list; }
    QLabel* messageLabel() const { return _message; }

private:
    void _render();
    void _showLoading();
    void _hideLoading();
    void _startPrint(const QModelIndex& index);

    QPointer<QWidget> _previewKey;
    std::shared_ptr<BluetoothPrintService> _service;
    QList<plugins::BluetoothDevice> _devices;
    bool _loading = true;
    std::optional<QString> _error;
    bool _printing = false;
    int _listing = 0;  // listings running

    QStackedWidget* _body;
    QLabel* _message;
    QListView* _list;
    QStandardItemModel* _model;
    QPointer<QDialog> _progress;
};

} // namespace documents
