/*
 * Lists the paired printers and prints the preview's capture area on the one chosen. loadDevices()
 * and connectAndPrint() are coroutines that start at once and are not awaited here, so the page
 * can be destroyed while they wait; each checks a QPointer to the page before touching it again.
 * _loading, _error and _devices hold the outcome of a listing, and _render() turns them into one
 * of three stacked pages. _printing admits one print at a time, with a modal progress dialog shown
 * meanwhile.
 */
#include "core/documents/bluetooth_devices_screen.h"
#include "core/theme/app_theme.h"

#include "core/navigation/navigator.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/spinner.h"
#include "core/widgets/spoken_message.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

namespace documents {

namespace {

enum Roles { AddressRole = Qt::UserRole + 1, NameRole };

// One row: printer icon, the name in medium weight over the address, a chevron at the end.
class DeviceDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The same height for each row, which setUniformItemSizes(true) on the list relies on.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), 64};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        // With text and icon emptied, the style draws just the row's background and its selection
        // or hover state; the contents are painted by hand below.
        o.text.clear();
        o.icon = QIcon();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        const QRect r = option.rect;
        const QColor text = option.palette.color(QPalette::Text);
        p->save();
        p->setFont(widgets::materialIconFont(24));
        p->setPen(text);
        // In the icon font the words "print" and "chevron_right" are ligatures that come out as
        // single glyphs.
        p->drawText(QRect(r.left() + 16, r.top(), 28, r.height()), Qt::AlignCenter, QStringLiteral("print"));
        p->drawText(QRect(r.right() - 40, r.top(), 28, r.height()), Qt::AlignCenter, QStringLiteral("chevron_right"));
        QFont name = option.font;
        name.setWeight(QFont::Medium);
        p->setFont(name);
        // Name and address share this box, one aligned to its top and the other to its bottom. In
        // a row 400 wide starting at 0 it begins at 60 and is 290 wide, so it ends before the
        // chevron's box at 359.
        const QRect textRect(r.left() + 60, r.top() + 10, r.width() - 110, r.height() - 20);
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
        p->setFont(option.font);
        QColor muted = text;
        muted.setAlphaF(0.65f);
        p->setPen(muted);
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignBottom, index.data(AddressRole).toString());
        p->setPen(option.palette.color(QPalette::Mid));
        p->drawLine(r.left() + 60, r.bottom(), r.right(), r.bottom());
        p->restore();
    }
};

// The progress dialog of a print: modal, not closed by Escape or a click outside.
class ProgressDialog final : public QDialog {
public:
    explicit ProgressDialog(QWidget* parent) : QDialog(parent) {
        setModal(true);
        setWindowFlag(Qt::FramelessWindowHint);
        setAccessibleName(QStringLiteral("Printing"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new Spinner(48, this), 0, Qt::AlignCenter);
    }
    // QDialog sends both Escape and a close request through reject(), so an empty override leaves
    // the dialog open.
    void reject() override {}  // only the print closes it
};

} // namespace

BluetoothDevicesScreen::BluetoothDevicesScreen(QPointer<QWidget> previewKey,
                                               std::shared_ptr<BluetoothPrintService> service, QWidget* parent)
    : QWidget(parent),
      _previewKey(std::move(previewKey)),
      _service(service ? std::move(service) : std::make_shared<BluetoothPrintService>()),
      _body(new QStackedWidget(this)),
      _message(new widgets::TextLabel(this)),
      _list(new QListView(this)),
      _model(new QStandardItemModel(this)) {
    setObjectName(QStringLiteral("BluetoothDevicesScreen"));
    auto* bar = new widgets::AppBar(QString::fromUtf8(kTitle), this);
    auto* refresh = new QToolButton(this);
    refresh->setObjectName(QStringLiteral("RefreshDevices"));
    refresh->setIcon(widgets::materialIcon(QStringLiteral("refresh"), palette().color(QPalette::ButtonText)));
    refresh->setToolTip(tr("Refresh"));
    refresh->setAccessibleName(tr("Refresh"));
    refresh->setAutoRaise(true);
    refresh->setIconSize(QSize(24, 24));  // as the other app-bar actions
    bar->addAction(refresh);
    connect(refresh, &QToolButton::clicked, this, [this] { loadDevices(); });

    auto* spinnerPage = new QWidget(this);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new Spinner(36, spinnerPage), 0, Qt::AlignCenter);
    _message->setObjectName(QStringLiteral("DevicesMessage"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    widgets::markSpoken(_message);
    _list->setObjectName(QStringLiteral("DeviceList"));
    _list->setAccessibleName(tr("Paired printers"));
    _list->setModel(_model);
    _list->setItemDelegate(new DeviceDelegate(_list));
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->setUniformItemSizes(true);
    // Enter emits activated and a click emits clicked, but where the style activates on a single
    // click both arrive. The second is dropped by the _printing test while the first print is
    // running.
    connect(_list, &QListView::activated, this, [this](const QModelIndex& i) { _startPrint(i); });
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& i) { _startPrint(i); });
    // The order of these calls fixes the indexes _render() uses: 0 spinner, 1 message, 2 list.
    _body->addWidget(spinnerPage);
    _body->addWidget(_message);
    _body->addWidget(_list);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(_body, 1);
    setTabOrder(refresh, _list);

    _render();
    loadDevices();
}

BluetoothDevicesScreen::~BluetoothDevicesScreen() {
    // The dialog is a child of the window, not of this page, so it would stay open if the page
    // went away during a print.
    if (_progress) _progress->deleteLater();
}

// The order of the tests decides what wins: a running listing hides an earlier error, and an error
// hides the devices kept from an earlier listing.
void BluetoothDevicesScreen::_render() {
    if (_loading) {
        _body->setCurrentIndex(0);
        return;
    }
    if (_error) {
        _message->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().errorText.name()));
        widgets::showSpokenPage(_body, _message, *_error);
        return;
    }
    if (_devices.isEmpty()) {
        // Removes the error colour that an earlier failure may have left on the shared label.
        _message->setStyleSheet(QString());
        _message->setText(QString::fromUtf8(kNoDevicesText));
        _body->setCurrentIndex(1);
        return;
    }
    _model->clear();
    for (const auto& d : _devices) {
        auto* item = new QStandardItem(d.name.isEmpty() ? QString::fromUtf8(kUnnamedText) : d.name);
        item->setData(d.address, AddressRole);
        // The name as reported, possibly empty, is kept apart from the displayed text, so the
        // fallback "Thermal Printer" is never passed to connect().
        item->setData(d.name, NameRole);
        item->setData(item->text() + QStringLiteral(", ") + d.address, Qt::AccessibleTextRole);
        _model->appendRow(item);
    }
    _body->setCurrentIndex(2);
    // clear() has reset the current row, so the first one is made current and Enter has a row to
    // act on.
    if (!_list->currentIndex().isValid()) _list->setCurrentIndex(_model->index(0, 0));
}

QCoro::Task<void> BluetoothDevicesScreen::loadDevices() {
    QPointer<BluetoothDevicesScreen> self(this);
    // This copy keeps the service alive until the coroutine ends, even if the page is destroyed
    // during the await.
    auto service = _service;
    _loading = true;
    _error.reset();
    _render();
    try {
        const auto devices = co_await service->getDevices();
        if (!self) co_return;
        _devices = devices;
        _loading = false;
    } catch (const std::exception& e) {
        if (!self) co_return;
        // _devices is left as it was, so devices() still returns the previous list while the page
        // shows the error.
        _error = QString::fromUtf8(e.what());
        _loading = false;
    }
    _render();
}

void BluetoothDevicesScreen::_startPrint(const QModelIndex& index) {
    if (!index.isValid() || _printing) return;
    const plugins::BluetoothDevice device{index.data(NameRole).toString(), index.data(AddressRole).toString()};
    connectAndPrint(device);
}

void BluetoothDevicesScreen::_showLoading() {
    if (_progress) return;
    _progress = new ProgressDialog(window());
    // open() returns at once, unlike exec(), so the print goes on while the dialog blocks input to
    // the window.
    _progress->open();
}

void BluetoothDevicesScreen::_hideLoading() {
    if (!_progress) return;
    // hide() is used because close() and reject() have no effect on this dialog.
    _progress->hide();
    _progress->deleteLater();
    // Deletion waits for the event loop; without clearing the pointer now, a _showLoading() before
    // then would take the old dialog for an open one.
    _progress.clear();
}

// The device is taken by value because the coroutine can outlive the local variable that
// _startPrint() passes in.
QCoro::Task<void> BluetoothDevicesScreen::connectAndPrint(plugins::BluetoothDevice device) {
    if (_printing) co_return;  // one print at a time
    QPointer<BluetoothDevicesScreen> self(this);
    auto service = _service;
    // Copied before the first await, so no member is read while the page may be gone. It turns
    // null if the preview is destroyed.
    const QPointer<QWidget> area = _previewKey;
    _printing = true;
    _showLoading();
    try {
        co_await service->connect(device.address, device.name);
        co_await service->printCapture(area);
    } catch (const std::exception& e) {
        // When the page is gone its destructor has already disposed of the dialog, so nothing is
        // left to reset.
        if (!self) co_return;
        _printing = false;
        _hideLoading();
        widgets::showSnackBar(this, QStringLiteral("❌ Error: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self) co_return;
    _printing = false;
    _hideLoading();
    widgets::showSnackBar(this, QString::fromUtf8(kPrintedText), 4000);
    // Popping comes last because it may destroy this page, and no member is used after it.
    if (auto* nav = navigation::Navigator::of(this)) nav->pop();
}

} // namespace documents
