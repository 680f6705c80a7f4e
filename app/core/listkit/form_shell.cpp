#include "core/listkit/form_shell.h"
#include "core/widgets/keep_in_sight.h"

#include "core/widgets/app_bar.h"
#include "core/listkit/busy_pieces.h"

#include <QAbstractButton>
#include <QLayout>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <vector>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace listkit {

FormShell::~FormShell() = default;

FormShell::FormShell(const QString& title, int maxWidth, QWidget* parent)
    : QWidget(parent), _maxWidth(maxWidth), _bar(new widgets::AppBar(title, this)) {
    setObjectName(QStringLiteral("FormShell"));
    _outer = new QVBoxLayout(this);
    _outer->setContentsMargins(0, 0, 0, 0);
    _outer->setSpacing(0);
    _outer->addWidget(_bar);

    _pages = new QStackedWidget(this);
    _outer->addWidget(_pages, 1);

    auto* loading = new WaitingPage(_pages);
    loading->showLoading();
    _pages->addWidget(loading);

    auto* scroll = new QScrollArea(_pages);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the fields; the area follows them (below)
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* canvas = new QWidget;
    auto* centre = new QHBoxLayout(canvas);
    centre->setContentsMargins(16, 16, 16, 16);
    _column = new QWidget(canvas);
    _column->setObjectName(QStringLiteral("FormColumn"));
    auto* columnLayout = new QVBoxLayout(_column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(16);
    _body = new QVBoxLayout;
    _body->setSpacing(16);
    columnLayout->addLayout(_body);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    _cancel = new QPushButton(QStringLiteral("Cancel"), _column);
    _cancel->setObjectName(QStringLiteral("FormCancel"));
    _cancel->setAccessibleName(QStringLiteral("Cancel"));
    _cancel->setMinimumHeight(40);
    _save = new QPushButton(QStringLiteral("Save"), _column);
    _save->setObjectName(QStringLiteral("FormSave"));
    _save->setAccessibleName(QStringLiteral("Save"));
    _save->setProperty("primary", true);
    _save->setMinimumHeight(40);
    _save->setAutoDefault(false);
    _cancel->setAutoDefault(false);
    buttons->addWidget(_cancel, 1);
    buttons->addWidget(_save, 1);
    columnLayout->addLayout(buttons);
    columnLayout->addStretch();
    _saveFace = std::make_unique<BusyButtonFace>(_save, Qt::white);

    centre->addStretch();
    centre->addWidget(_column, 100);
    centre->addStretch();
    scroll->setWidget(canvas);
    // A field reached from outside the area (from the bar or the tabs, round from "Save") is
    // brought into sight too.
    widgets::keepFocusInSight(scroll);
    _pages->addWidget(scroll);
    _pages->setCurrentIndex(1);

    connect(_cancel, &QPushButton::clicked, this, &FormShell::cancelRequested);
    connect(_save, &QPushButton::clicked, this, [this] {
        if (!_saving) emit saveRequested();
    });
    // A drop-down's open list counts as part of the form for shortcuts, and the list closes
    // itself on Escape without taking the key, which then reaches these shortcuts: a key that
    // came while a list was open is the list's, not the form's. The application's keys are
    // watched only while the form is shown (see showEvent), not for forms under another page.
    for (const QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* submit = new QShortcut(key, this);
        submit->setContext(Qt::WidgetWithChildrenShortcut);
        connect(submit, &QShortcut::activated, this, [this] {
            if (_keyFromPopup) return;
            // Enter on a focused button presses it: on "Cancel" it must not save, and on a
            // form's own button ("Add Unit") it does that button's work.
            auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            if (button && !button->isCheckable() && isAncestorOf(button)) {
                if (button->isEnabled()) button->click();
                return;
            }
            if (!_saving && !isLoading()) emit saveRequested();
        });
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (_keyFromPopup) {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            return;
        }
        if (!_saving) emit cancelRequested();
    });
}

QTabBar* FormShell::tabBar() {
    if (!_tabs) {
        _tabs = new QTabBar(this);
        _tabs->setObjectName(QStringLiteral("FormTabs"));
        _tabs->setExpanding(false);
        _tabs->setUsesScrollButtons(true);
        _tabs->setDrawBase(false);
        _outer->insertWidget(1, _tabs);
    }
    return _tabs;
}

bool FormShell::eventFilter(QObject* watched, QEvent* event) {
    // The key reaches the list first and then, unaccepted, its parents and the shortcuts: the
    // mark stays from the list's turn until the key is released.
    if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget()) _keyFromPopup = true;
    else if (event->type() == QEvent::KeyRelease) _keyFromPopup = false;
    return QWidget::eventFilter(watched, event);
}

void FormShell::addField(QWidget* row) { _body->addWidget(row); }

int FormShell::columnMaxWidth() const {
    const QWidget* w = window();
    const int windowWidth = w ? w->width() : width();
    return windowWidth >= wideFrom ? _maxWidth : QWIDGETSIZE_MAX;
}

void FormShell::setSaving(bool saving) {
    _saving = saving;
    _cancel->setEnabled(!saving);
    _saveFace->setBusy(saving);
}

void FormShell::showLoading() { _pages->setCurrentIndex(0); }
void FormShell::showForm() {
    _pages->setCurrentIndex(1);
    _placeTabOrder();
    _focusFirstField();
}

namespace {

// The Tab stops under `w`, in the order its layouts place them (top to bottom, left to right),
// which is the order they are seen in; children outside any layout follow in the order they
// were made. A stop is a widget that takes Tab itself, or one that passes its focus to a child
// of its own (a picker to its drop-down): Qt stops at such a widget where it stands in the
// focus chain, whatever its own policy, so it is one stop, its inside kept as it is. A widget
// that passes its focus up (a scrolling area's view, an editor inside a drop-down) is no stop.
void collectStops(QWidget* w, std::vector<QWidget*>& out) {
    std::vector<QWidget*> placed;
    const std::function<void(QLayout*)> walk = [&](QLayout* layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (QWidget* child = item->widget()) placed.push_back(child);
            else if (QLayout* inner = item->layout()) walk(inner);
        }
    };
    if (w->layout()) walk(w->layout());
    for (QObject* o : w->children())
        if (auto* child = qobject_cast<QWidget*>(o); child && !child->isWindow() &&
                                                     std::find(placed.begin(), placed.end(), child) == placed.end())
            placed.push_back(child);
    for (QWidget* child : placed) {
        QWidget* proxy = child->focusProxy();
        if (proxy && child->isAncestorOf(proxy)) {
            out.push_back(child);
            continue;
        }
        if (!proxy && (child->focusPolicy() & Qt::TabFocus)) out.push_back(child);
        collectStops(child, out);
    }
}

} // namespace

void FormShell::_placeTabOrder() {
    // Tab follows the shell as it is drawn: the bar, the tabs, the rows as they stand, then
    // "Cancel" and "Save", and round again. The focus chain follows the order widgets were made
    // in: the buttons before any row, and fields made later (a language's name field once the
    // languages arrive) after rows that stand below.
    std::vector<QWidget*> order;
    collectStops(this, order);
    // Qt moves only widgets with a focus policy. One that passes its focus to a child and has
    // none of its own (a picker) is lent its child's while the chain is set, and so moves with
    // its inside; then it has none again, so that a screen reader does not take it for a
    // control. A policy set on a widget goes on to its focus proxy: the proxy is taken off
    // while the picker's own is put back.
    std::vector<QWidget*> lent;
    for (QWidget* w : order)
        if (w->focusPolicy() == Qt::NoFocus && w->focusProxy()) {
            w->setFocusPolicy(w->focusProxy()->focusPolicy());
            lent.push_back(w);
        }
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    for (QWidget* w : lent) {
        QWidget* proxy = w->focusProxy();
        w->setFocusProxy(nullptr);
        w->setFocusPolicy(Qt::NoFocus);
        w->setFocusProxy(proxy);
    }
}
bool FormShell::isLoading() const { return _pages->currentIndex() == 0; }

void FormShell::_focusFirstField() {
    // The form opens ready for typing in its first field, unless the keyboard is in the form
    // already. Deferred: the page that holds the shell takes the focus itself once shown.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || isLoading()) return;
        if (QWidget* focus = QApplication::focusWidget(); focus && _column->isAncestorOf(focus)) return;
        std::vector<QWidget*> order;
        collectStops(_column, order);
        QWidget* first = nullptr;
        for (QWidget* w : order) {
            if (!w->isVisibleTo(_column) || !w->isEnabled() || w == _cancel || w == _save) continue;
            if (!first) first = w;
            // A field, not a button or a tab row above the fields.
            if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QTabBar*>(w)) {
                first = w;
                break;
            }
        }
        if (first) first->setFocus(Qt::TabFocusReason);
    });
}

void FormShell::_fitWidth() {
    const int max = columnMaxWidth();
    _column->setMaximumWidth(max);
}

void FormShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _fitWidth();
}

void FormShell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    qApp->installEventFilter(this); // installing twice keeps one
    _fitWidth();
    _placeTabOrder();
    _focusFirstField();
}

void FormShell::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    _keyFromPopup = false;
    QWidget::hideEvent(event);
}

} // namespace listkit
