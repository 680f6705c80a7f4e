/*
 * Shows a document on a scrollable canvas and turns button presses into PDFs that are printed,
 * saved or shared. A press passes through the single-run guard to a wrapper that reports failures,
 * then to the action itself, which waits briefly and asks the subclass for the bytes; the
 * Bluetooth entry opens another screen instead. The invoice preview redraws whenever its language
 * changes, while the voucher preview draws once in its constructor. Since a screen can be deleted
 * while a coroutine is suspended, the coroutines hold a QPointer to it and test that before
 * touching members again.
 */
#include "core/documents/preview_screen.h"

#include "core/documents/bluetooth_devices_screen.h"
#include "core/documents/capture.h"
#include "core/documents/document_output.h"
#include "core/navigation/navigator.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/single_run.h"
#include "core/languages/language_service.h"

#include <QCoroTimer>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <iostream>
#include "core/widgets/text_label.h"

namespace documents {

namespace {

// One value shared by all previews, created on first use and read anew by each generatePdf call.
std::chrono::milliseconds& pdfDelay() {
    static std::chrono::milliseconds delay{100};
    return delay;
}

// The button shows no text, so the label serves as tooltip and as the name for assistive tools.
// The icon colour is taken from the palette once, at creation.
QToolButton* iconButton(QWidget* parent, const QString& icon, const QString& label) {
    auto* b = new QToolButton(parent);
    b->setIcon(widgets::materialIcon(icon, b->palette().color(QPalette::ButtonText)));
    b->setToolTip(label);
    b->setAccessibleName(label);
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    return b;
}

} // namespace

void PreviewScreen::setPdfDelay(std::chrono::milliseconds delay) { pdfDelay() = delay; }

PreviewScreen::PreviewScreen(const QString& title, QWidget* leading, QWidget* parent)
    : QWidget(parent),
      _bar(new widgets::AppBar(title, this)),
      _leading(leading),
      _printButton(iconButton(this, QStringLiteral("print"), tr("Print"))),
      _menuButton(iconButton(this, QStringLiteral("more_vert"), tr("More actions"))),
      _menu(new QMenu(this)),
      _scroll(new QScrollArea(this)),
      _canvas(new DocumentCanvas),
      _runs(new widgets::SingleRun(this)) {
    _printButton->setObjectName(QStringLiteral("PrintButton"));
    _menuButton->setObjectName(QStringLiteral("ActionMenuButton"));
    // A leading button may come without a parent; setParent gives this screen ownership of it.
    if (leading) {
        leading->setParent(this);
        _bar->addAction(leading);
    }
    _bar->addAction(_printButton);
    _bar->addAction(_menuButton);
    const QList<QPair<QString, QString>> entries{{QStringLiteral("Bluetooth Print"), bluetoothAction},
                                                 {QStringLiteral("Thermal Print"), thermalAction},
                                                 {QStringLiteral("Save PDF"), saveAction},
                                                 {QStringLiteral("Share"), shareAction}};
    for (const auto& [text, value] : entries) {
        QAction* action = _menu->addAction(text);
        action->setData(value);
        // The value is captured by copy because the list of entries is gone once the constructor
        // returns.
        connect(action, &QAction::triggered, this, [this, value] { _press(value); });
    }
    _menuButton->setMenu(_menu);
    // A plain click opens the menu at once, and the style rule below hides the small arrow Qt
    // would draw beside the icon.
    _menuButton->setPopupMode(QToolButton::InstantPopup);
    _menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    connect(_printButton, &QToolButton::clicked, this, [this] { _press(printAction); });

    _scroll->setObjectName(QStringLiteral("PreviewScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    // The canvas was created without a parent; the scroll area takes ownership of it here.
    _scroll->setWidget(_canvas);
    _scroll->setFocusPolicy(Qt::StrongFocus);  // arrow keys and Page Up/Down scroll the document

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_bar);
    layout->addWidget(_scroll, 1);
}

// The pointer turns null when the canvas is deleted, so a holder that outlives this preview can
// notice.
QPointer<QWidget> PreviewScreen::previewKey() const { return QPointer<QWidget>(_canvas); }

// The delay is copied before the wait, and a delay of zero skips the wait altogether. A preview
// closed meanwhile ends in an exception, because a caller expecting bytes has to be stopped;
// _runShown catches it and, with the screen gone, only logs it.
QCoro::Task<QByteArray> PreviewScreen::generatePdf(bool thermal) {
    QPointer<PreviewScreen> self(this);
    const auto delay = pdfDelay();
    if (delay.count() > 0) co_await QCoro::sleepFor(delay);
    if (!self) throw CaptureError("The preview was closed");
    co_return co_await makePdf(thermal);
}

bool PreviewScreen::isBusy() const { return _runs->isRunning(); }

// `value` is taken by copy because the coroutine may outlive the caller's string. Bluetooth merely
// pushes a screen, so it does not occupy the guard, though it too is refused while another action
// runs.
QCoro::Task<void> PreviewScreen::runAction(QString value) {
    if (_runs->isRunning()) co_return;
    if (value == bluetoothAction) {
        if (auto* nav = navigation::Navigator::of(this))
            nav->push(new BluetoothDevicesScreen(previewKey()), QStringLiteral("/bluetooth-printer"));
        co_return;
    }
    // Named before it is awaited: a temporary inside co_await is destroyed twice by GCC 12.
    QCoro::Task<void> running = _runs->run([this, value] { return _runShown(value); });
    co_await std::move(running);
}

void PreviewScreen::_press(const QString& value) {
    if (value == bluetoothAction) {
        // This path of runAction never suspends, and a QCoro task starts running when called, so
        // the screen is already pushed when the task is dropped.
        QCoro::Task<void> opening = runAction(value);
        Q_UNUSED(opening);
        return;
    }
    _runs->press([this, value] { return _runShown(value); });
}

// Last stop for exceptions from an action, so none leaves the coroutine. The console line needs no
// screen and is written even after closing; the snack bar appears only while the screen exists.
QCoro::Task<void> PreviewScreen::_runShown(QString value) {
    QPointer<PreviewScreen> self(this);
    try {
        co_await _run(value);
    } catch (const std::exception& e) {
        std::cout << "❌ DOCUMENT ERROR: " << e.what() << std::endl;
        if (self) widgets::showSnackBar(this, QStringLiteral("❌ Error: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        if (self) widgets::showSnackBar(this, QStringLiteral("❌ Error: the document could not be made"));
    }
}

// The file name is read before the first wait, so sharing and saving use the name as it was at the
// press. Only the thermal action asks for a roll; the others get A4.
QCoro::Task<void> PreviewScreen::_run(QString value) {
    QPointer<PreviewScreen> self(this);
    const bool thermal = value == thermalAction;
    const QString name = fileName();
    const QByteArray pdf = co_await generatePdf(thermal);
    if (!self) co_return;
    if (value == saveAction) {
        const QString saved = co_await savePdf(pdf, name);
        // Saving may outlast the screen, so it is tested again before the message; the saved file
        // is unaffected.
        if (self) widgets::showSnackBar(this, savedText(saved));
    } else if (value == shareAction) {
        sharePdf(pdf, name);
    } else {
        // Taken by both the print and the thermal action; they differ only in the PDF made above.
        co_await printPdf(pdf);
    }
}

// ---- invoices ----

InvoicePreviewScreen::InvoicePreviewScreen(InvoiceView document, InvoicePreviewMember member, QWidget* parent)
    : PreviewScreen(member.title, iconButton(nullptr, QStringLiteral("language"), tr("Language")), parent),
      _document(std::move(document)),
      _member(std::move(member)),
      _languages(std::make_shared<QList<AppLanguage>>()),
      _languageButton(static_cast<QToolButton*>(leadingButton())) {
    // The base constructor has already adopted the language button made for it, and
    // leadingButton() handed it back as a plain widget. The cast holds because this class created
    // it as a QToolButton.
    setObjectName(QStringLiteral("InvoicePreviewScreen"));
    _languageButton->setObjectName(QStringLiteral("LanguageButton"));
    connect(_languageButton, &QToolButton::clicked, this, [this] { _openLanguageMenu(); });
    canvas()->setMaxColumnWidth(_member.narrow ? 400 : 0);
    // Draws in the default "en" first, so the document is visible while the languages are fetched.
    // The task returned by _initLanguage is not kept; the coroutine continues by itself and
    // redraws at its end.
    _redraw();
    _initLanguage();
}

const QList<AppLanguage>& InvoicePreviewScreen::languages() const { return *_languages; }

// A document without a number passes an empty string for it.
QString InvoicePreviewScreen::fileName() const {
    return documentFileName(_member.filePrefix, _document.number.value_or(QString()));
}

// Rebuilds the whole layout from the document, the current language and the shop fields, so a
// caller only sets `_language` first. If building the layout throws, the canvas is not given a new
// document and the reason is shown.
void InvoicePreviewScreen::_redraw() {
    const InvoicePreviewTexts texts{_member.heading, _member.partyLabel,
                                    _member.estimate ? estimateNoteText(_language) : thanksText(_language)};
    ShopFields shop = resolveShop({}, false);
    shop.email.clear();  // the previews show name, address and phone
    try {
        canvas()->setDocument(invoicePreviewLayout(_document, texts, _language, shop));
    } catch (const std::exception& e) {
        widgets::showSnackBar(this, QStringLiteral("❌ Error: ") + QString::fromUtf8(e.what()));
    }
}

// The list is stored before the chosen language is read, so if that second read fails the menu
// still has its entries and the language stays as it was. Success and failure both end in the
// loaded flag and a redraw.
QCoro::Task<void> InvoicePreviewScreen::_initLanguage() {
    QPointer<InvoicePreviewScreen> self(this);
    try {
        LanguageService service;
        const QList<AppLanguage> list = co_await service.fetchLanguages();
        if (!self) co_return;
        *_languages = list;
        const QString stored = co_await LanguageService::getLanguage();
        if (!self) co_return;
        _language = stored;
    } catch (const std::exception& e) {
        // Without the list the preview stays in English.
        std::cout << "❌ LANGUAGE ERROR: " << e.what() << std::endl;
        if (!self) co_return;
    }
    _languagesLoaded = true;
    _redraw();
}

void InvoicePreviewScreen::_openLanguageMenu() {
    // Until the list has arrived, or when fetching it failed, a press does nothing.
    if (_languages->isEmpty()) return;
    auto* menu = new QMenu(this);
    // Every press builds a new menu, so each one deletes itself on closing instead of piling up
    // under the screen.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const AppLanguage& l : *_languages) {
        // Qt reads a single & in an action's text as a shortcut mark, so names go through
        // literalAmpersands first.
        QAction* a = menu->addAction(widgets::literalAmpersands(l.name));
        a->setData(l.code);
        const QString code = l.code;
        connect(a, &QAction::triggered, this, [this, code] { chooseLanguage(code); });
    }
    // popup() returns at once, which is why the menu is on the heap; it opens at the button's
    // lower left corner.
    menu->popup(_languageButton->mapToGlobal(QPoint(0, _languageButton->height())));
}

// A failure to store the choice is only logged: the language still changes in this preview.
QCoro::Task<void> InvoicePreviewScreen::chooseLanguage(QString code) {
    QPointer<InvoicePreviewScreen> self(this);
    try {
        co_await LanguageService::setLanguage(code);
    } catch (const std::exception& e) {
        std::cout << "❌ LANGUAGE ERROR: " << e.what() << std::endl;
    }
    if (!self) co_return;
    _language = code;
    _redraw();
}

QCoro::Task<QByteArray> InvoicePreviewScreen::makePdf(bool thermal) {
    // Each format is tested by itself: in English with `a4Pdf` set but no `rollPdf`, A4 uses the
    // text layout and the roll is captured from the canvas. Any other language is always captured.
    const bool text = _language == QLatin1String("en") && (thermal ? bool(_member.rollPdf) : bool(_member.a4Pdf));
    if (text) co_return thermal ? _member.rollPdf(_document) : _member.a4Pdf(_document);
    co_return thermal ? captureRollPdf(previewKey()) : captureA4Pdf(previewKey());
}

// ---- vouchers ----

VoucherPreviewScreen::VoucherPreviewScreen(VoucherView voucher, VoucherPreviewMember member, QWidget* parent)
    : PreviewScreen(member.title, nullptr, parent), _voucher(std::move(voucher)), _member(std::move(member)) {
    // Nothing on this screen changes the voucher or its language, so the layout is built once
    // here; a failure leaves the canvas without it and shows the reason.
    setObjectName(QStringLiteral("VoucherPreviewScreen"));
    ShopFields shop = resolveShop({}, false);
    shop.email.clear();
    try {
        canvas()->setDocument(voucherPreviewLayout(_voucher, _member.kind, shop));
    } catch (const std::exception& e) {
        widgets::showSnackBar(this, QStringLiteral("❌ Error: ") + QString::fromUtf8(e.what()));
    }
}

QString VoucherPreviewScreen::fileName() const {
    const QString id = _voucher.serverId ? QString::number(*_voucher.serverId) : _member.fileWord;
    return documentFileName(_member.fileWord + QLatin1Char('_'), id);
}

// Both formats are made from the voucher data, not from the canvas, so the PDF does not depend on
// what was drawn.
QCoro::Task<QByteArray> VoucherPreviewScreen::makePdf(bool thermal) {
    co_return thermal ? voucherRollPdf(_voucher, _member.kind) : voucherA4Pdf(_voucher, _member.kind);
}

} // namespace documents
