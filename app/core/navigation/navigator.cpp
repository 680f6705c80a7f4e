#include "core/navigation/navigator.h"

#include "core/state/pending_result.h"
#include "core/navigation/not_available_page.h"
#include "core/navigation/page_accessible.h"
#include "core/navigation/stray_clicks.h"

#include <QDebug>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <QApplication>
#include <QDialog>

#include <algorithm>

#include <coroutine>

namespace navigation {
namespace {
RouteGuardFactory g_guardFactory = nullptr;
}

// The result of a page pushed with pushForResult.
struct Navigator::PendingResult : state::PendingResult<QVariant> {};

QWidget* notAvailable() { return new NotAvailablePage; }

void setRouteGuardFactory(RouteGuardFactory factory) { g_guardFactory = factory; }
RouteGuardFactory routeGuardFactory() { return g_guardFactory; }

NavigatorKey& rootNavigatorKey() {
    static NavigatorKey key;
    return key;
}

Navigator::Navigator(std::vector<RouteDefinition> routes, QWidget* parent)
    : QWidget(parent), _routes(std::move(routes)), _pages(new QStackedWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_pages);
    installStrayClickFilter();
}

Navigator::~Navigator() {
    for (Entry& e : _stack)
        if (e.pending) e.pending->complete({});
}

Navigator* Navigator::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* nav = qobject_cast<Navigator*>(const_cast<QWidget*>(w))) return nav;
    return rootNavigatorKey().currentState();
}

QWidget* Navigator::buildRoute(const QString& name) const {
    for (const RouteDefinition& row : _routes) {
        if (name != QLatin1String(row.name)) continue;
        QWidget* page = nullptr;
        try {
            page = row.builder();
        } catch (const std::exception& e) {
            qWarning().noquote() << "❌ ROUTE ERROR:" << name << e.what();
        } catch (...) {
            qWarning().noquote() << "❌ ROUTE ERROR:" << name;
        }
        if (!page) return new NotAvailablePage(name);
        if (row.permission && g_guardFactory) page = g_guardFactory(QString::fromUtf8(row.permission), page);
        return page;
    }
    return new NotAvailablePage(name);
}

QWidget* Navigator::push(QWidget* page, const QString& name) {
    // Remember where the keyboard was on the page below, and the field the new page chose. With
    // the keyboard in a dialog over the page (a picker that opens this page), or in no window, the
    // page's own focused control is where it was before the dialog opened.
    if (!_stack.empty() && _stack.back().page) {
        QWidget* below = _stack.back().page;
        QWidget* had = QApplication::focusWidget();
        if (!below->isAncestorOf(had)) had = below->focusWidget();
        if (below->isAncestorOf(had)) _stack.back().focus = had;
    }
    _stack.push_back({page, name, nullptr, page->focusWidget()});
    page->setProperty("routeName", name);
    markAsPage(page);
    _pages->addWidget(page);
    showTop();
    return page;
}

QWidget* Navigator::pushNamed(const QString& route) { return push(buildRoute(route), route); }

QWidget* Navigator::pushReplacement(QWidget* page, const QString& name) {
    if (!_stack.empty()) removeTop({});
    return push(page, name);
}

QWidget* Navigator::pushReplacementNamed(const QString& route) { return pushReplacement(buildRoute(route), route); }

QWidget* Navigator::pushNamedAndRemoveUntil(const QString& route, const std::function<bool(const QString&)>& keep) {
    QWidget* page = buildRoute(route);
    std::size_t kept = _stack.size();
    while (kept > 0 && !(keep && keep(_stack[kept - 1].name))) --kept;
    std::vector<QWidget*> dropped;
    for (std::size_t i = kept; i < _stack.size(); ++i)
        if (_stack[i].page) dropped.push_back(_stack[i].page);
    closeDialogsOver(dropped, kept == 0);
    while (_stack.size() > kept) removeTop({});
    return push(page, route);
}

void Navigator::closeDialogsOver(const std::vector<QWidget*>& pages, bool wholeWindow) {
    // Whether `w` stands over one of `pages` (or, with `wholeWindow`, anywhere in this window).
    const auto over = [&](const QWidget* w) {
        for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
            if (std::find(pages.begin(), pages.end(), up) != pages.end()) return true;
            if (wholeWindow && up == window()) return true;
        }
        return false;
    };
    // A popup (a menu, a combo box's list) first: it would take the next key or click.
    for (int guard = 0; guard < 8; ++guard) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !over(popup)) break;
        popup->close();
    }
    // Then the dialogs, answered as Escape answers them: their callers resume later from the
    // event loop and find their screen on its way out.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog->isVisible() && over(dialog)) dialog->reject();
    }
}

QCoro::Task<QVariant> Navigator::pushForResult(QWidget* page, const QString& name) {
    auto pending = std::make_shared<PendingResult>();
    push(page, name);
    _stack.back().pending = pending;
    // Named: GCC 12 destroys an awaiter built inside the co_await expression twice when the
    // coroutine suspends, which freed the pending result while it was still owned here.
    state::PendingResult<QVariant>::Awaiter awaiter{pending};
    QVariant result = co_await awaiter;
    co_return result;
}

bool Navigator::pop(const QVariant& result) {
    if (!canPop()) return false;
    removeTop(result);
    showTop();
    return true;
}

bool Navigator::canPop() const { return _stack.size() > 1; }

void Navigator::maybePop() {
    if (!canPop()) return;
    // The handler may sit inside a wrapper (a guarded route's page wraps its screen).
    QWidget* page = currentPage();
    BackActionHandler* handler = dynamic_cast<BackActionHandler*>(page);
    if (!handler && page) {
        for (QWidget* child : page->findChildren<QWidget*>()) {
            if ((handler = dynamic_cast<BackActionHandler*>(child))) break;
        }
    }
    if (handler) handler->onBackAction();
    else pop();
}

void Navigator::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && canPop()) {
        maybePop();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
int Navigator::depth() const { return static_cast<int>(_stack.size()); }
QString Navigator::currentRouteName() const { return _stack.empty() ? QString() : _stack.back().name; }
QWidget* Navigator::currentPage() const { return _stack.empty() ? nullptr : _stack.back().page.data(); }

QStringList Navigator::routeNames() const {
    QStringList names;
    for (const Entry& e : _stack) names << e.name;
    return names;
}

void Navigator::removeTop(const QVariant& result) {
    Entry top = _stack.back();
    _stack.pop_back();
    if (top.page) {
        _pages->removeWidget(top.page);
        top.page->hide();
        top.page->deleteLater();
    }
    if (top.pending) top.pending->complete(result);
    emit pageRemoved(top.page.data(), result);
}

void Navigator::showTop() {
    if (QWidget* page = currentPage()) {
        _pages->setCurrentWidget(page);
        // Keyboard focus goes to the page's chosen field (or where it was when the page was
        // covered), else onto the page itself.
        QWidget* chosen = _stack.back().focus;
        if (chosen && page->isAncestorOf(chosen)) chosen->setFocus(Qt::OtherFocusReason);
        else page->setFocus(Qt::OtherFocusReason);
    }
    emit routeChanged();
}

} // namespace navigation
