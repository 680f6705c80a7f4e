#pragma once
// The navigator: a stack of screens (pages) of which the top one is shown.
//
// Named routes come from a route table (see RouteDefinition and app/main/route_table.cpp);
// pages that need arguments (a document's preview, a picker) are pushed as widgets:
//
//   Navigator::of(this)->pushNamed("/shop/products");       // open on top
//   Navigator::of(this)->pushReplacementNamed("/dashboard");  // replace the current page
//   Navigator::of(this)->pushNamedAndRemoveUntil("/login");   // remove all, then open
//   Navigator::of(this)->push(new SalePreviewScreen(sale));    // a page built by the caller
//   QVariant picked = co_await nav->pushForResult(new PickerScreen); // waits for pop(result)
//   Navigator::of(this)->pop();                               // close the current page
//
// A route name outside the table opens the plain "not available" page. Removed pages are
// deleted later (deleteLater), so a page may pop itself from its own button's slot. The
// navigator takes ownership of every page it is given.
//
// Screens reach their navigator with Navigator::of(this); code outside any screen (the API
// client's session expiry) uses rootNavigatorKey().currentState(), which is null until the
// root widget exists.
//
// The user's back action (the app bar's back button, Escape on a page) goes through
// maybePop(): a page that implements BackActionHandler (or holds one, as a guarded route's
// wrapper holds its screen) is asked first and decides itself
// whether to close (a form with unsaved input asks); any other page is popped.
//
// The first navigator made installs the application's filter of stray clicks
// (core/navigation/stray_clicks.h): the second click of a double click aimed at a page or a
// dialog that has closed since goes nowhere, instead of onto what came into view beneath.
//
// Route guards: a row with a permission key is wrapped by the installed RouteGuardFactory;
// with none installed the screen is shown unwrapped. The permissions code installs it once,
// before the first route is built, for instance from its .cpp:
//   static const bool installed = (navigation::setRouteGuardFactory(
//       [](const QString& key, QWidget* screen) -> QWidget* { return new RouteGuard(key, screen); }), true);
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

class QStackedWidget;

namespace navigation {

// One row of a route table: the route's name, the permission key that guards it (nullptr when
// unguarded) and the function that makes its screen with no arguments.
struct RouteDefinition {
    const char* name;
    const char* permission;
    QWidget* (*builder)();
};

// Builder of a screen class made without arguments: {"/sync", nullptr, &screen<SyncScreen>}.
template <class Screen>
QWidget* screen() {
    return new Screen;
}

// Builder of the placeholder of a screen that is not part of the program yet.
QWidget* notAvailable();

// Wraps `screen` so that it shows only to users holding `permission`; returns the widget to show.
using RouteGuardFactory = QWidget* (*)(const QString& permission, QWidget* screen);
void setRouteGuardFactory(RouteGuardFactory factory);
RouteGuardFactory routeGuardFactory();

// A page that has a say when the user goes back.
class BackActionHandler {
public:
    virtual ~BackActionHandler() = default;
    // Called instead of popping; the page pops itself when it agrees.
    virtual void onBackAction() = 0;
};

class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(std::vector<RouteDefinition> routes, QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator that holds `widget` (its nearest ancestor), else the root navigator.
    static Navigator* of(const QWidget* widget);

    // Each returns the page now shown.
    QWidget* pushNamed(const QString& route);
    QWidget* pushReplacementNamed(const QString& route);
    // Removes pages from the top while keep(name of the page) is false (all pages when keep is
    // empty), then pushes the route. The dialogs and popups open over the removed pages (over
    // the whole window when every page goes, as on a 401) are closed first, as Escape would.
    QWidget* pushNamedAndRemoveUntil(const QString& route, const std::function<bool(const QString&)>& keep = {});
    QWidget* push(QWidget* page, const QString& name = {});
    QWidget* pushReplacement(QWidget* page, const QString& name = {});
    // Pushes `page` and completes with the result it is popped with (an invalid QVariant when
    // it is removed otherwise). The awaiting code must check that it still exists afterwards.
    QCoro::Task<QVariant> pushForResult(QWidget* page, const QString& name = {});

    // Closes the current page; false (and nothing happens) when it is the only one.
    bool pop(const QVariant& result = {});
    bool canPop() const;
    // The user's back action: the top page's BackActionHandler when it has one, else pop().
    // Nothing happens on the only page.
    void maybePop();
    int depth() const;
    QString currentRouteName() const;
    QWidget* currentPage() const;
    // Names of the pages from the bottom of the stack to the top (empty for unnamed pages).
    QStringList routeNames() const;

    // Makes the page of a named route (guarded when the row has a key), or the not-available page.
    QWidget* buildRoute(const QString& name) const;
    const std::vector<RouteDefinition>& routes() const { return _routes; }

signals:
    // After every push, pop or replacement.
    void routeChanged();
    // A page left the stack: by pop (with its result) or by being replaced or removed.
    void pageRemoved(QWidget* page, const QVariant& result);

protected:
    // Escape that no widget of the page took is the back action.
    void keyPressEvent(QKeyEvent* event) override;

public:
    // Where pushForResult waits for its page's result (defined in navigator.cpp).
    struct PendingResult;

private:
    void closeDialogsOver(const std::vector<QWidget*>& pages, bool wholeWindow);

    struct Entry {
        QPointer<QWidget> page;
        QString name;
        std::shared_ptr<PendingResult> pending;
        QPointer<QWidget> focus;  // the field to focus when the page is shown
    };
    void removeTop(const QVariant& result);
    void showTop();

    std::vector<RouteDefinition> _routes;
    std::vector<Entry> _stack;
    QStackedWidget* _pages;
};

// The process-wide handle of the root navigator; the root widget attaches its navigator.
class NavigatorKey {
public:
    Navigator* currentState() const { return _navigator; }
    void attach(Navigator* navigator) { _navigator = navigator; }

private:
    QPointer<Navigator> _navigator;
};

NavigatorKey& rootNavigatorKey();

} // namespace navigation
