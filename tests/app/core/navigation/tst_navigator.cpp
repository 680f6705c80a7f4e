// The navigator: named routes on a stack, replacement, remove-all, pop, unknown names,
// the guard hook and results of pushed pages; the program's route table; and the second
// click of a double click aimed at a page or dialog that closed.
#include "core/listkit/form_shell.h"
#include "core/listkit/item_view.h"
#include "core/listkit/list_screen.h"
#include "core/navigation/navigator.h"
#include "core/navigation/not_available_page.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/discard.h"
#include "features/sales/screens/pos_product_grid.h"
#include "main/route_table.h"
#include "support/test_environment.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include <qcoro/qcorotask.h>

namespace {

class Screen : public QLabel {
public:
    Screen() : QLabel("screen") {}
};

struct Guard : QLabel {
    Guard(const QString& key, QWidget* child) : QLabel(key) { child->setParent(this); }
};
QWidget* fakeGuard(const QString& permission, QWidget* screen) { return new Guard(permission, screen); }

std::vector<navigation::RouteDefinition> table() {
    return {
        {"/", nullptr, navigation::screen<Screen>},
        {"/login", nullptr, navigation::screen<Screen>},
        {"/dashboard", nullptr, navigation::screen<Screen>},
        {"/shop/units", "units.manage", navigation::screen<Screen>},
        {"/later", nullptr, navigation::notAvailable},
    };
}

// A page that counts the back actions it was asked about and closes on the second.
struct GuardedPage : QWidget, navigation::BackActionHandler {
    int asked = 0;
    void onBackAction() override {
        if (++asked == 2) navigation::Navigator::of(this)->pop();
    }
};

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Thirty things shown as plain cards, without a store; a delete is noted.
class Things : public listkit::ListBinding {
public:
    listkit::ItemListModel<QString> model_{[](const QString& name) { return name; }};
    QStringList deleted;

    Things() {
        QList<QString> names;
        for (int i = 0; i < 30; ++i) names << QStringLiteral("Thing %1").arg(i);
        model_.setItems(names);
    }
    Phase phase() const override { return Phase::data; }
    QAbstractItemModel* model() override { return &model_; }
    int count() const override { return int(model_.items().size()); }
    const SyncableList* syncList() const override { return nullptr; }
    void watch(QObject*, std::function<void()>) override {}
    void search(const QString&) override {}
    QCoro::Task<void> refresh() override { co_return; }
    QCoro::Task<void> loadMore() override { co_return; }
    QString itemKey(int row) const override { return model_.item(row); }
    QCoro::Task<std::optional<QString>> remove(QString key) override {
        deleted << key;
        co_return std::nullopt;
    }
    QString itemName(int row, const QString&) const override { return model_.item(row); }
    void setLanguage(const QString&) override {}
};

class PlainCard : public listkit::ItemDelegate {
public:
    using ItemDelegate::ItemDelegate;

protected:
    void paintContent(QPainter*, const QRect&, const QModelIndex&, const QStyleOptionViewItem&) const override {}
};

// A thing's form: its Save "writes" (counted) and the form closes on the next turn of the
// event loop, as a form closes once its write is done.
QWidget* thingForm(int* saves) {
    auto* form = new listkit::FormShell(QStringLiteral("Add Thing"), 520);
    form->addField(new QLineEdit);
    QObject::connect(form, &listkit::FormShell::saveRequested, form, [form, saves] {
        ++*saves;
        QTimer::singleShot(0, form, [form] { navigation::Navigator::of(form)->pop(); });
    });
    return form;
}

// A point of `control` (global) over a card of `view`, which lies beneath it, with room for
// `shift` pixels more to the right on both; none when there is no such point.
std::optional<QPoint> overACard(QWidget* control, listkit::ItemView* view, int shift) {
    const auto onCard = [view](QPoint global) {
        const QPoint at = view->viewport()->mapFromGlobal(global);
        const QModelIndex index = view->indexAt(at);
        return index.isValid() && view->viewport()->rect().contains(at) &&
               view->cardDelegate()->cardRect(view->visualRect(index)).contains(at);
    };
    for (int y = 4; y < control->height() - 4; y += 2)
        for (int x = 4; x + shift < control->width() - 4; x += 2) {
            const QPoint global = control->mapToGlobal(QPoint(x, y));
            const QPoint shifted = global + QPoint(shift, 0);
            if (onCard(global) && onCard(shifted)) return global;
        }
    return std::nullopt;
}

// A click as the window system hands it over: a press at `global` at `time` (ms) on the
// window on top there (a dialog over `main`, else `main`'s), its release 30 ms later; then
// what the click set going runs (a form that closes after its write, a dialog's answer).
void clickAt(QPoint global, ulong time, QWidget* main) {
    QWindow* window = main->windowHandle();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main && qobject_cast<QDialog*>(w) && w->isVisible() && w->geometry().contains(global))
            window = w->windowHandle();
    const QPointF local = window->mapFromGlobal(QPointF(global));
    qt_handleMouseEvent(window, local, QPointF(global), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, time);
    qt_handleMouseEvent(window, local, QPointF(global), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, time + 30);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A page whose button is made anew on every click, as a screen rebuilds its rows.
class RebuildingPage : public QWidget {
public:
    int clicks = 0;
    QPushButton* button = nullptr;

    RebuildingPage() {
        new QVBoxLayout(this);
        build();
    }

private:
    void build() {
        button = new QPushButton(QStringLiteral("Add one"));
        layout()->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] {
            ++clicks;
            widgets::discardItems(layout());
            build();
        });
    }
};

// Eight products for the counter's grid, handed over at once.
PosProductModel::Pages eightProducts() {
    auto given = std::make_shared<bool>(false);
    return [given](int) {
        QList<Product> list;
        if (*given) return list;
        *given = true;
        for (int i = 0; i < 8; ++i) {
            Product p;
            p.uuid = QStringLiteral("p%1").arg(i);
            p.salePrice = 10 + i;
            p.translations.insert("en", QStringLiteral("Item %1").arg(i));
            list << p;
        }
        return list;
    };
}

} // namespace

class TestNavigator : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { navigation::setRouteGuardFactory(nullptr); }

    void pushReplaceRemoveAllAndPop() {
        testsupport::TestEnvironment env;
        navigation::Navigator nav(table());
        QSignalSpy changed(&nav, &navigation::Navigator::routeChanged);
        QVERIFY(!nav.canPop());
        QVERIFY(!nav.pop());
        nav.pushNamed("/");
        QPointer<QWidget> splash = nav.currentPage();
        nav.pushReplacementNamed("/login");
        flushDeletes();
        QVERIFY(splash.isNull());  // replaced pages are deleted
        QCOMPARE(nav.routeNames(), QStringList({"/login"}));
        nav.pushNamed("/dashboard");
        nav.pushNamed("/shop/units");
        QCOMPARE(nav.currentRouteName(), QStringLiteral("/shop/units"));
        QVERIFY(nav.canPop());
        QVERIFY(nav.pop());
        QCOMPARE(nav.currentRouteName(), QStringLiteral("/dashboard"));
        nav.pushNamed("/shop/units");
        nav.pushNamedAndRemoveUntil("/login");
        QCOMPARE(nav.routeNames(), QStringList({"/login"}));
        nav.pushNamed("/dashboard");
        nav.pushNamed("/shop/units");
        nav.pushNamedAndRemoveUntil("/login", [](const QString& n) { return n == "/dashboard"; });
        QCOMPARE(nav.routeNames(), QStringList({"/login", "/dashboard", "/login"}));
        QCOMPARE(changed.count(), 10);
    }

    // Removing pages closes the dialogs open over them (as Escape would) before the pages go;
    // a dialog over a kept page stays. Removing every page closes those of the window too.
    void removingPagesClosesTheirDialogs() {
        testsupport::TestEnvironment env;
        navigation::Navigator nav(table());
        nav.show();
        nav.pushNamed("/dashboard");
        QWidget* kept = nav.currentPage();
        nav.pushNamed("/shop/units");
        QWidget* dropped = nav.currentPage();
        auto* overKept = new QDialog(kept);
        auto* overDropped = new QDialog(dropped);
        auto* overChild = new QDialog(new QLabel(dropped)); // over a widget of the page
        for (QDialog* d : {overKept, overDropped, overChild}) d->open();
        QSignalSpy rejected(overDropped, &QDialog::rejected);
        nav.pushNamedAndRemoveUntil("/login", [](const QString& n) { return n == "/dashboard"; });
        QCOMPARE(rejected.count(), 1);
        QVERIFY(!overDropped->isVisible() && !overChild->isVisible());
        QVERIFY(overKept->isVisible());
        auto* overWindow = new QDialog(&nav);
        overWindow->open();
        nav.pushNamedAndRemoveUntil("/login");
        QVERIFY(!overKept->isVisible() && !overWindow->isVisible());
        delete overWindow;
    }

    void unknownAndMissingRoutesShowNotAvailable_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("outside the table") << "/platform/shops";
        QTest::newRow("written with a hyphen") << "/shop/purchase-return";
        QTest::newRow("screen not there yet") << "/later";
        QTest::newRow("letter case differs") << "/Login";
    }
    void unknownAndMissingRoutesShowNotAvailable() {
        QFETCH(QString, route);
        navigation::Navigator nav(table());
        nav.pushNamed("/");
        QWidget* page = nav.pushNamed(route);
        QVERIFY(qobject_cast<navigation::NotAvailablePage*>(page));
        QCOMPARE(nav.currentRouteName(), route);
        auto* text = page->findChild<QLabel*>("NotAvailableText");
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("This page is not available."));
    }

    void guardedRowsGoThroughTheGuardHook() {
        navigation::Navigator nav(table());
        QVERIFY(!dynamic_cast<Guard*>(nav.pushNamed("/shop/units")));  // no guard installed
        navigation::setRouteGuardFactory(&fakeGuard);
        auto* guarded = dynamic_cast<Guard*>(nav.pushNamed("/shop/units"));
        QVERIFY(guarded);
        QCOMPARE(guarded->text(), QStringLiteral("units.manage"));
        QVERIFY(!dynamic_cast<Guard*>(nav.pushNamed("/dashboard")));  // unguarded row
    }

    void pushForResultGetsThePoppedValue() {
        navigation::Navigator nav(table());
        nav.pushNamed("/");
        auto* picker = new QLabel("picker");
        QTimer::singleShot(0, &nav, [&nav] { nav.pop(QStringLiteral("printer-1")); });
        const QVariant result = QCoro::waitFor(nav.pushForResult(picker));
        QCOMPARE(result.toString(), QStringLiteral("printer-1"));
        QCOMPARE(nav.depth(), 1);
        // Removed by a replacement instead: an invalid result.
        QTimer::singleShot(0, &nav, [&nav] { nav.pushReplacementNamed("/login"); });
        QVERIFY(!QCoro::waitFor(nav.pushForResult(new QLabel("other"))).isValid());
    }

    void ofFindsTheEnclosingNavigatorElseTheRoot() {
        navigation::Navigator root(table());
        navigation::rootNavigatorKey().attach(&root);
        navigation::Navigator inner(table());
        QWidget* page = inner.pushNamed("/");
        QCOMPARE(navigation::Navigator::of(page), &inner);
        QLabel loose;
        QCOMPARE(navigation::Navigator::of(&loose), &root);
        navigation::rootNavigatorKey().attach(nullptr);
    }

    // The back button shows only with a page below; it pops. Focus goes to the field a page
    // chose, else onto the page.
    void backButtonAndFocus() {
        navigation::Navigator nav(table());
        nav.resize(800, 600);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        QWidget* first = nav.pushNamed("/later");
        auto* firstBar = first->findChild<widgets::AppBar*>();
        QVERIFY(firstBar && !firstBar->backButton()->isVisible());

        auto* form = new QWidget;
        auto* layout = new QVBoxLayout(form);
        layout->addWidget(new widgets::AppBar("Form"));
        auto* other = new QLineEdit;
        auto* email = new QLineEdit;
        layout->addWidget(other);
        layout->addWidget(email);
        email->setFocus();
        nav.push(form, "/form");
        QCOMPARE(QApplication::focusWidget(), email);
        auto* back = form->findChild<widgets::AppBar*>()->backButton();
        QVERIFY(back->isVisible());
        back->click();
        QCOMPARE(nav.currentPage(), first);
        QVERIFY(first->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == first);
    }

    // A page that opens is a panel named by the title it shows, which a screen reader speaks
    // as the keyboard goes into it; so is a page asked for its interface before it was pushed.
    void aPageIsNamedByItsTitle() {
        navigation::Navigator nav(table());
        nav.resize(800, 600);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        nav.pushNamed("/later");
        for (bool askedBefore : {false, true}) {
            auto* page = new QWidget;
            auto* layout = new QVBoxLayout(page);
            auto* refusal = new widgets::AppBar(QStringLiteral("Access Denied")); // a guard's, hidden
            refusal->hide();
            layout->addWidget(refusal);
            layout->addWidget(new widgets::AppBar(QStringLiteral("Add Customer")));
            auto* field = new QLineEdit;
            layout->addWidget(field);
            field->setFocus();
            if (askedBefore) QVERIFY(QAccessible::queryAccessibleInterface(page));
            nav.push(page, "/form");
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(page);
            QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Add Customer"));
            QCOMPARE(iface->role(), QAccessible::Pane);
            QCOMPARE(QApplication::focusWidget(), field);
            QCOMPARE(QAccessible::queryAccessibleInterface(field)->parent()->object(), page);
            nav.pop();
        }
    }

    // The back button and Escape ask a page that has a say; other pages pop at once, the
    // only page never.
    void backActionAsksTheTopPage() {
        navigation::Navigator nav(table());
        nav.resize(800, 600);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        QWidget* first = nav.pushNamed("/");
        auto* guarded = new GuardedPage;
        auto* layout = new QVBoxLayout(guarded);
        layout->addWidget(new widgets::AppBar("Form"));
        auto* field = new QLineEdit;
        layout->addWidget(field);
        field->setFocus();
        nav.push(guarded, "/form");
        guarded->findChild<widgets::AppBar*>()->backButton()->click();
        QCOMPARE(guarded->asked, 1);
        QCOMPARE(nav.currentPage(), guarded);
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(guarded->asked, 2);
        QCOMPARE(nav.currentPage(), first);

        auto* plain = new QLineEdit;
        nav.push(plain, "/plain");
        plain->setFocus();
        QTest::keyClick(plain, Qt::Key_Escape);
        QCOMPARE(nav.currentPage(), first);
        QTest::keyClick(&nav, Qt::Key_Escape);
        QCOMPARE(nav.depth(), 1);

        // A page wrapped by another (as a guarded route wraps its screen) is still asked.
        auto* wrapper = new QWidget;
        auto* inner = new GuardedPage;
        (new QVBoxLayout(wrapper))->addWidget(inner);
        nav.push(wrapper, "/wrapped");
        QTest::keyClick(&nav, Qt::Key_Escape);
        QCOMPARE(inner->asked, 1);
        QCOMPARE(nav.currentPage(), wrapper);
        QTest::keyClick(&nav, Qt::Key_Escape);
        QCOMPARE(nav.currentPage(), first);
    }

    // The window system's clicks aimed at a control that closes its page or dialog: the
    // second of a double click, which would land on what came into view beneath, goes
    // nowhere; a click after the double-click time or beyond its distance is a click of its
    // own; quick taps on a page that stays all count.
    void aSecondClickOnAClosedPageOrDialogGoesNowhere_data() {
        // "form": Save of a form over a list; "dialog": the delete confirmation's button over
        // it; "counter": a card of the counter; "rebuilt": a button its page makes anew on each click
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("gap");    // ms from one press to the next
        QTest::addColumn<int>("shift");  // px right of the first click that the later ones land
        QTest::addColumn<int>("acted");  // saves, deletes or products added
        QTest::addColumn<int>("opened"); // forms opened from the cards beneath
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
        QTest::newRow("Save double-clicked over a card") << "form" << 2 << 80 << 0 << 1 << 0;
        QTest::newRow("Save triple-clicked over a card") << "form" << 3 << 80 << 0 << 1 << 0;
        QTest::newRow("Save, then the card after the double-click time") << "form" << 2 << interval << 0 << 1 << 1;
        QTest::newRow("Save, then the card beyond the double-click distance") << "form" << 2 << 80 << distance + 1 << 1 << 1;
        QTest::newRow("a confirmation's button double-clicked over a card") << "dialog" << 2 << 80 << 0 << 1 << 0;
        QTest::newRow("a counter card tapped three times quickly") << "counter" << 3 << 80 << 0 << 3 << 0;
        QTest::newRow("a counter card tapped twice, slowly") << "counter" << 2 << interval << 0 << 2 << 0;
        QTest::newRow("a button its page rebuilds, clicked twice quickly") << "rebuilt" << 2 << 80 << 0 << 2 << 0;
    }
    void aSecondClickOnAClosedPageOrDialogGoesNowhere() {
        QFETCH(QString, scene);
        QFETCH(int, clicks);
        QFETCH(int, gap);
        QFETCH(int, shift);
        QFETCH(int, acted);
        QFETCH(int, opened);
        testsupport::TestEnvironment env;
        int saves = 0;
        int added = 0;
        QList<int> cardsOpened;
        Things* things = nullptr;
        navigation::Navigator nav({});
        nav.resize(1280, 800);
        QPoint first;
        RebuildingPage* rebuilding = nullptr;
        if (scene == "rebuilt") {
            rebuilding = new RebuildingPage;
            nav.push(rebuilding);
            nav.show();
            QVERIFY(QTest::qWaitForWindowExposed(&nav));
            first = rebuilding->button->mapToGlobal(rebuilding->button->rect().center());
        } else if (scene == "counter") {
            auto* model = new PosProductModel;
            model->setPages(eightProducts());
            auto* grid = new PosProductGrid(model);
            model->setParent(grid);
            connect(grid, &PosProductGrid::productChosen, this, [&added] { ++added; });
            nav.push(grid);
            nav.show();
            QVERIFY(QTest::qWaitForWindowExposed(&nav));
            first = grid->viewport()->mapToGlobal(grid->visualRect(model->indexOfShown(2)).center());
        } else {
            things = new Things;
            listkit::ListDescriptor d;
            d.title = "Things";
            d.addLabel = "Add Thing";
            d.deleteTitle = "Delete Thing";
            d.showSyncButton = false;
            auto* list = new listkit::ListScreen(
                d, [things](QObject*) { return std::unique_ptr<listkit::ListBinding>(things); },
                new PlainCard(listkit::ItemDelegate::Shape::card), new PlainCard(listkit::ItemDelegate::Shape::tile),
                [&](int row) {
                    if (row >= 0) cardsOpened << row;
                    return thingForm(&saves);
                });
            nav.push(list);
            nav.show();
            QVERIFY(QTest::qWaitForWindowExposed(&nav));
            QVERIFY(list->itemView()->isGrid());
            QWidget* aimed = nullptr;
            if (scene == "form") {
                list->addButton()->click();
                QCOMPARE(nav.depth(), 2);
                aimed = static_cast<listkit::FormShell*>(nav.currentPage())->saveButton();
            } else {
                list->confirmAndDelete(0);
                auto* dialog = list->findChild<QDialog*>("ConfirmDeleteDialog");
                QVERIFY(dialog);
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
                // Past the question's first moments, in which it takes no click.
                auto* guard = dialog->findChild<QTimer*>("answerGuard");
                QVERIFY(guard);
                QTimerEvent elapsed(guard->timerId());
                QCoreApplication::sendEvent(guard, &elapsed);
                aimed = dialog->findChild<QPushButton*>("ConfirmDeleteButton");
            }
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(); // laid out
            const std::optional<QPoint> over = overACard(aimed, list->itemView(), shift);
            QVERIFY2(over, "no point of the button lies over a card");
            first = *over;
        }

        ulong time = QTest::lastMouseTimestamp + 2 * QGuiApplication::styleHints()->mouseDoubleClickInterval();
        for (int i = 0; i < clicks; ++i, time += gap) clickAt(first + QPoint(i ? shift : 0, 0), time, &nav);
        QTest::lastMouseTimestamp = time + 2 * QGuiApplication::styleHints()->mouseDoubleClickInterval();

        const int done = scene == "form"      ? saves
                         : scene == "dialog"  ? int(things->deleted.size())
                         : scene == "counter" ? added
                                              : rebuilding->clicks;
        QCOMPARE(done, acted);
        QCOMPARE(int(cardsOpened.size()), opened);
        if (things) QCOMPARE(nav.depth(), 1 + opened);
    }

    void programRouteTable_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("key");  // empty: unguarded
        const char* rows[][2] = {
            {"/", ""}, {"/login", ""}, {"/dashboard", ""}, {"/menu/transactions", ""}, {"/menu/reports", ""},
            {"/menu/masters", ""}, {"/menu/settings", ""}, {"/menu/accounts", ""},
            {"/settings/permissions", "*"},  // guarded or not: decided with the permission settings
            {"/sync", ""}, {"/shop/products", "products.view"}, {"/shop/sales", "sales.manage"},
            {"/shop/estimates", "estimates.manage"}, {"/shop/estimate-pos", "estimates.manage"},
            {"/shop/billing", "sales.manage"}, {"/shop/report/sales", "reports.sales"},
            {"/shop/sale-returns", "sale_returns.manage"}, {"/pos/customers", "customers.manage"},
            {"/shops", "shops.manage"}, {"/shop/branches", "branches.manage"},
            {"/shop/accountheads", "accountheads.manage"}, {"/shop/payments", "payments.manage"},
            {"/shop/receipts", "receipts.manage"}, {"/shop/users", "users.manage"},
            {"/shop/categories", "categories.manage"}, {"/shop/units", "units.manage"},
            {"/shop/suppliers", "suppliers.manage"}, {"/shop/purchases", "purchases.manage"},
            {"/shop/purchase_return", "purchase_returns.manage"}, {"/shop/report/receipts", "reports.receipt"},
            {"/shop/report/payments", "reports.payment"}, {"/shop/report/purchase", "reports.purchase"},
            {"/shop/report/ledger", "reports.stock"}, {"/shop/report/profit", "reports.stock"},
            {"/shop/report/summary", "reports.stock"}, {"/shop/report/daybook", "reports.stock"},
            {"/shop/stocks", "reports.stock"},
        };
        int position = 0;
        for (const auto& r : rows) {
            QTest::newRow(r[0]) << position << QString(r[0]) << QString(r[1]);
            ++position;
        }
    }
    void programRouteTable() {
        QFETCH(int, position);
        QFETCH(QString, route);
        QFETCH(QString, key);
        const auto& rows = appmain::routeTable();
        QCOMPARE(int(rows.size()), 37);
        QCOMPARE(QString(rows[size_t(position)].name), route);
        const char* permission = rows[size_t(position)].permission;
        if (key != "*") QCOMPARE(QString(permission ? permission : ""), key);
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
