// A hurried clerk's double clicks and double presses of Enter or Space, as the window system
// hands them to the program's windows, on the real counter, forms and questions: each acts once,
// on what it was aimed at. The rule lives in the application's filter that the navigator installs, which
// also makes Enter press a focused button on every screen. And a keyboard-only clerk's
// keyboard after a dialog: back in the window beneath, with no window manager to hand it on.
// And a scanner's text before its Enter, with the accessibility bridge holding the keys' copies:
// the Enter acts after them.
#include <QtTest>

#include "app/features/form_test_support.h"
#include "core/auth/route_guard.h"
#include "core/listkit/confirm_dialog.h"
#include "core/listkit/date_picking.h"
#include "core/listkit/form_shell.h"
#include "core/listkit/item_view.h"
#include "core/listkit/list_picker.h"
#include "core/navigation/navigator.h"
#include "core/navigation/stray_clicks.h"
#include "core/objectbox/object_box_store.h"
#include "core/widgets/app_bar.h"
#include "core/listkit/form_field.h"
#include "features/customers/screens/customer_form_screen.h"
#include "features/customers/screens/customer_list_screen.h"
#include "features/supplier/screens/supplier_form_screen.h"
#include "features/products/product_kind.h"
#include "features/products/screens/product_form_screen.h"
#include "features/purchases/purchase_kind.h"
#include "features/purchases/screens/purchase_form_screen.h"
#include "features/sales/bill_lines.h"
#include "features/sales/screens/cart_line_dialog.h"
#include "features/sales/screens/pos_cart.h"
#include "features/sales/screens/pos_pickers.h"
#include "features/sales/screens/pos_product_grid.h"
#include "features/sales/screens/sale_form_screen.h"
#include "features/sales/screens/sale_pos_screen.h"
#include "features/sales/widgets/bill_dialogs.h"
#include "features/sales/widgets/line_item_dialog.h"
#include "features/sales/widgets/document_lines_view.h"
#include "features/sales/widgets/totals_card.h"
#include "features/units/screens/unit_form_screen.h"
#include "features/auth/widgets/theme_menu_button.h"
#include "features/units/screens/unit_list_screen.h"
#include "core/widgets/dialog_result.h"
#include "support/await_task.h"
#include "support/server_fixture.h"
#include "support/window_system.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleHints>
#include <QToolButton>
#include <QVBoxLayout>

using testsupport::awaitTask;
using namespace formtests;

namespace {

// Double-click interval of these tests: long, so that a question's first moments (a timer of
// real time) last however slow the machine; the events carry the tests' own times.
constexpr int kInterval = 20000;

// The visible window on top at `global`: a dialog over the main window, else the main one.
QWindow* windowAt(QPoint global, QWidget* main) {
    QWidget* top = main;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->frameGeometry().contains(global))
        top = modal;
    else
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main && w->isVisible() && qobject_cast<QDialog*>(w) && w->frameGeometry().contains(global)) top = w;
    return top->windowHandle();
}

// The program's clock as the filter reads it for events that carry no time: the tests set it
// to each event's time as they send it.
qint64 inputNow = 0;

void settleEvents() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// A press as the window system makes it: the window it lands on is activated first, as a
// click does (on a window that a dialog blocks, Qt then drops the press itself).
void pressAt(QPoint global, ulong time, QWidget* main) {
    inputNow = qint64(time);
    QWindow* window = windowAt(global, main);
    if (window != QGuiApplication::focusWindow()) {
        window->requestActivate();
        settleEvents();
    }
    qt_handleMouseEvent(window, window->mapFromGlobal(QPointF(global)), QPointF(global), Qt::LeftButton,
                        Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier, time);
    settleEvents();
}
void moveTo(QPoint global, ulong time, QWidget* main, Qt::MouseButtons held) {
    inputNow = qint64(time);
    QWindow* window = windowAt(global, main);
    qt_handleMouseEvent(window, window->mapFromGlobal(QPointF(global)), QPointF(global), held, Qt::NoButton,
                        QEvent::MouseMove, Qt::NoModifier, time);
    settleEvents();
}
void releaseAt(QPoint global, ulong time, QWidget* main) {
    inputNow = qint64(time);
    QWindow* window = windowAt(global, main);
    qt_handleMouseEvent(window, window->mapFromGlobal(QPointF(global)), QPointF(global), Qt::NoButton,
                        Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier, time);
    settleEvents();
}
void clickAt(QPoint global, ulong time, QWidget* main) {
    pressAt(global, time, main);
    releaseAt(global, time + 30, main);
}
// The program's main window, which takes the keyboard back when the dialog that had it
// closes (the offscreen platform leaves no window active then).
QPointer<QWidget> mainWindow;

// How keys reach the program:
//  - Times: as the window system sends them, asking the shortcuts first, with its times;
//  - Copies: as copies posted to the window, carrying no time, with nothing of the window
//    system's before them;
//  - Bridge: with a screen reader on, as the accessibility bridge meets them: the window system's
//    key asks the shortcuts, then the bridge takes it at the window, ahead of the program's own
//    filters, and hands on a copy with no time after a round trip (after the press has asked
//    the shortcuts, so that a release and the repeat's press that come at one time reach the
//    program as the press, then the release's copy, then the press's);
//  - BridgeAhead: the same, with the bridge put ahead of the program's filters again before
//    every key, as a screen reader does each time it starts listening for more.
enum class KeyPath { Times, Copies, Bridge, BridgeAhead };
KeyPath keyPath = KeyPath::Times;
const char* pathName(KeyPath path) {
    switch (path) {
    case KeyPath::Times: return " (key times)";
    case KeyPath::Copies: return " (no key times)";
    case KeyPath::Bridge: return " (bridge)";
    case KeyPath::BridgeAhead: return " (bridge kept ahead)";
    }
    return "";
}

// Takes the window system's keys at the window, as the accessibility bridge does while a
// screen reader listens, and hands each on as a copy with no time when told.
class BridgeStandIn : public QObject {
public:
    BridgeStandIn() { qApp->installEventFilter(this); }
    ~BridgeStandIn() override {
        for (auto& [target, copy] : _held) delete copy;
    }
    void comeAhead() { qApp->installEventFilter(this); }
    // Posts the copies held, in the order their keys came.
    void handOn() {
        for (auto& [target, copy] : std::exchange(_held, {})) {
            if (target) QCoreApplication::postEvent(target, copy);
            else delete copy;
        }
    }
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!event->spontaneous() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        _held.append({QPointer<QObject>(target),
                      new QKeyEvent(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                    key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                                    key->count())});
        return true;
    }

private:
    QList<std::pair<QPointer<QObject>, QKeyEvent*>> _held;
};
std::unique_ptr<BridgeStandIn> bridge;
// The bridge keeps the copies of the keys pressed until handOnCopies (a slow round trip).
bool copiesHeld = false;

// A key pressed (or let go, or repeated while held) at `time` (ms), as it reaches the program
// by `keyPath`.
void sendKey(QEvent::Type type, int key, ulong time, const QString& text = {}, bool repeat = false) {
    QWindow* window = QGuiApplication::focusWindow();
    if (!window && mainWindow) window = mainWindow->windowHandle();
    QVERIFY2(window, "no window has the keyboard");
    if (keyPath == KeyPath::Copies) {
        inputNow = qint64(time);
        QCoreApplication::postEvent(window, new QKeyEvent(type, key, Qt::NoModifier, text, repeat));
        settleEvents();
        return;
    }
    if (keyPath == KeyPath::BridgeAhead) bridge->comeAhead();
    inputNow = qint64(time);
    testsupport::windowSystemKey(window, time, type, key, text, repeat);
    settleEvents();
    if (bridge && type == QEvent::KeyPress && !copiesHeld) {
        bridge->handOn();
        settleEvents();
    }
}
// Hands on the copies the bridge still holds (of the last keys let go).
void handOnCopies() {
    if (!bridge) return;
    bridge->handOn();
    settleEvents();
}
// Keys reach the program by `path` from now on.
void usePath(KeyPath path) {
    keyPath = path;
    bridge.reset(path == KeyPath::Bridge || path == KeyPath::BridgeAhead ? new BridgeStandIn : nullptr);
}
void typeKey(int key, ulong time, const QString& text = {}) {
    sendKey(QEvent::KeyPress, key, time, text);
    sendKey(QEvent::KeyRelease, key, time + 30, text);
}

// `key`, pressed at `t`, held past its repeat delay (past the double-click interval, unless
// given) and let go: its repeats each a release and a press at once, the first of them left
// unmarked as the window system may leave it. Gives the time it was let go.
ulong holdAfterPress(int key, ulong t, const QString& text = {}, ulong delay = kInterval + 100) {
    for (ulong repeat = t + delay; repeat < t + delay + 100; repeat += 40) {
        const bool marked = repeat != t + delay;
        sendKey(QEvent::KeyRelease, key, repeat, text, marked);
        sendKey(QEvent::KeyPress, key, repeat, text, marked);
    }
    const ulong up = t + delay + 120;
    sendKey(QEvent::KeyRelease, key, up, text);
    return up;
}

QPoint centreOf(QWidget* w) { return w->mapToGlobal(w->rect().center()); }

// Whether `window` has the keyboard, with `focus` in it.
bool keyboardOn(QWidget* window, QWidget* focus) {
    return QTest::qWaitFor([=] {
        return QGuiApplication::focusWindow() == window->windowHandle() && QApplication::focusWidget() == focus;
    }, 5000);
}

// Where the keyboard is, for a failure's message.
QString whereTheKeyboardIs() {
    QWidget* focus = QApplication::focusWidget();
    QWindow* window = QGuiApplication::focusWindow();
    return QString("the keyboard is on %1, in %2")
        .arg(focus ? focus->metaObject()->className() : "nothing",
             window ? (window->title().isEmpty() ? QString("a window") : window->title()) : QString("no window"));
}

// The centre of the button named `name` that the cart paints on its line `row`.
QPoint cartButton(PosCartView* cart, int row, const QString& name) {
    for (const listkit::PaintedButton& b : cart->paintedButtons(cart->model()->index(row, 0)))
        if (b.name == name) return cart->viewport()->mapToGlobal(b.rect.center());
    return {};
}

// Waits until the window system gives `window` the keyboard (a dialog's activation can come
// after Qt takes it as the active window).
bool keyboardIn(QWidget* window) {
    return window && QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 5000);
}

// The question's guard, as if its first moments on screen had passed.
void letTheGuardPass(QWidget* question) {
    auto* guard = question->findChild<QTimer*>("answerGuard");
    QVERIFY(guard);
    QVERIFY(guard->isActive());
    QTimerEvent elapsed(guard->timerId());
    QCoreApplication::sendEvent(guard, &elapsed);
    QVERIFY(!guard->isActive());
}

template <class T>
T* shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

QDialog* shownDialog(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == title) return d;
    return nullptr;
}

// A page with a text field and a button that counts its presses (a record's "Edit").
struct PlainPage : QWidget {
    QLineEdit* field = new QLineEdit(QStringLiteral("hello world"));
    QPushButton* edit = new QPushButton(QStringLiteral("Edit"));
    int edits = 0;
    int entered = 0;
    PlainPage() {
        auto* column = new QVBoxLayout(this);
        column->addWidget(field);
        column->addWidget(edit);
        column->addStretch();
        connect(edit, &QPushButton::clicked, this, [this] { ++edits; });
        connect(field, &QLineEdit::returnPressed, this, [this] { ++entered; });
    }
};

} // namespace

class TestStrayClicks : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;
    std::unique_ptr<FormWorld> _forms;
    int _interval = 0;
    ulong _time = 0;

    QWidget* main() const { return _forms->nav.get(); }
    // A time after every earlier press, beyond any double click.
    ulong later() { return _time += 4 * kInterval; }

    // `routed`: inside the guard of its permission, as the route table opens it.
    SalePosScreen* openCounter(bool routed = false) {
        FormWorld::signIn("staff", {"sales.manage"}, 1);
        auto* screen = new SalePosScreen;
        _forms->nav->push(routed ? new RouteGuard("sales.manage", screen) : static_cast<QWidget*>(screen));
        main()->activateWindow();
        [[maybe_unused]] const bool active = keyboardIn(main());
        [[maybe_unused]] const bool ready = QTest::qWaitFor([screen] { return screen->bodyState().isEmpty(); }, 5000);
        for (const char* uuid : {"p-sugar", "p-rice"})
            screen->addProduct(ProductKind::toModel(*ProductKind::findByUuid(uuid)));
        settleEvents();
        return screen;
    }
    PlainPage* openPage() {
        auto* page = new PlainPage;
        _forms->nav->push(page);
        main()->activateWindow();
        [[maybe_unused]] const bool active = keyboardIn(main());
        return page;
    }

private slots:
    void initTestCase() {
        _world = std::make_unique<testsupport::ServerFixture>();
        awaitTask(ObjectBoxStore::init());
        navigation::setInputClock([] { return inputNow; });
        _interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(kInterval);
        _time = QTest::lastMouseTimestamp;
    }
    void init() {
        _forms = std::make_unique<FormWorld>();
        mainWindow = main();
        storeBranch("b-main", "Main Branch", 1);
        storeCustomer("c-meena", "Meena Stores", 11, "9845011", 11);
        storeProduct("p-sugar", "Sugar", 40, 102, 1);
        storeProduct("p-rice", "Rice", 50, 101, 2);
        keyPath = KeyPath::Times;
    }
    void cleanup() {
        copiesHeld = false;
        handOnCopies();
        bridge.reset();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(kInterval);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        _forms.reset();
        QCoreApplication::processEvents();
        QTest::lastMouseTimestamp = later();
    }
    void cleanupTestCase() {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(_interval);
        navigation::setInputClock({});
        _world.reset();
    }

    void aHurriedGestureActsOnceOnWhatItWasAimedAt_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("path"); // KeyPath: how keys reach the program
        QTest::newRow("a line's remove double-clicked, a line below") << "remove" << int(KeyPath::Times);
        QTest::newRow("a line's minus double-clicked at one, a line below") << "minus" << int(KeyPath::Times);
        QTest::newRow("a line's plus tapped twice") << "plus" << int(KeyPath::Times);
        QTest::newRow("a unit row's icon-only remove double-clicked, a row below") << "unit rows" << int(KeyPath::Times);
        QTest::newRow("a press whose release never came, then a drag") << "lost release" << int(KeyPath::Times);
        // The rows with keys, each with the keys' own times and with keys that carry none.
        const std::pair<const char*, const char*> keyed[] = {
            {"Edit double-tapped, then a digit typed", "edit tapped"},
            {"Customer double-tapped, then a letter typed", "customer tapped"},
            {"a question's button within its first moments, then after", "question clicks"},
            {"Enter on a question's focused Delete, twice", "question enters"},
            {"three questions, each answered by one Enter, seconds apart, then Enters in a field", "questions apart"},
            {"Enter held down on a question's Delete", "question held"},
            {"Enter held down on a screen's button", "button held"},
            {"Enter twice in Edit Item", "edit enters"},
            {"Enter twice in Select Customer", "customer enters"},
            {"Enter twice in the date dialog", "date enters"},
            {"Enter twice in Add Item with a product picked", "add enters"},
            {"Enter twice in a bill's Discount", "discount enters"},
            {"Enter twice in a form whose save closes it at once", "form saved at once"},
            {"Enter twice in a form whose save closes it a moment later, the second Enter's copy after", "form saved later"},
            {"Enter in a form whose save closes it a moment later, again past the interval", "form saved, enter later"},
            {"Space twice 150 ms apart on a master form's focused Save, then again later", "save spaces 150"},
            {"Space twice 250 ms apart on a master form's focused Save, then again later", "save spaces 250"},
            {"Space on a master form's focused Save, then a text with a space typed in the list's search", "save spaces 100 typed"},
            {"Enter held down on a tool button that opens a menu", "menu held"},
            {"Enter held down on a form's own button", "form button held"},
            {"Enter held down on a product at the counter", "product held"},
            {"Enter held down in a text of several lines", "text held"},
            {"Escape held on a form opened over a page", "escape held form"},
            {"Escape held on a page opened over another", "escape held page"},
            {"Space held on a button that opens a dialog", "space held dialog"},
            {"Space held on a button that opens a page", "space held page"},
            {"Tab pressed three times quickly", "tabs quick"},
            {"Escape pressed twice quickly over two pages", "escapes quick"},
            {"Delete on the counter's only cart line, then a letter typed", "cart delete"},
            {"F8 with the keyboard on the counter's cart, then a letter typed", "cart hold"},
            {"Delete on the only line of the counter's cart sheet, then a letter typed", "sheet delete"},
            {"Delete on a bill form's only line, then Enter", "lines delete"},
        };
        for (const auto& [name, scene] : keyed)
            for (KeyPath path : {KeyPath::Times, KeyPath::Copies, KeyPath::Bridge})
                QTest::newRow(qPrintable(QString::fromUtf8(name) + pathName(path)))
                    << QString::fromLatin1(scene) << int(path);
        // Held at a keyboard's own pace with the bridge ahead of the rule all along: the rule meets
        // each release after the repeat's press.
        QTest::newRow("Escape held on a page opened over another (bridge kept ahead)")
            << "escape held page" << int(KeyPath::BridgeAhead);
        QTest::newRow("Space held on a button that opens a page (bridge kept ahead)")
            << "space held page" << int(KeyPath::BridgeAhead);
        // The bridge hands on the copies of both Spaces after the second has gone down.
        QTest::newRow("Space twice 150 ms apart on a master form's focused Save, then again later (bridge, copies late)")
            << "save spaces 150 late" << int(KeyPath::Bridge);
    }
    void aHurriedGestureActsOnceOnWhatItWasAimedAt() {
        QFETCH(QString, scene);
        QFETCH(int, path);
        usePath(KeyPath(path));
        if (scene == "remove" || scene == "minus" || scene == "plus") {
            SalePosScreen* screen = openCounter();
            const QString button = scene == "remove" ? "Remove Sugar" : scene == "minus" ? "Decrease Sugar" : "Increase Sugar";
            const QPoint at = cartButton(screen->cartView(), 0, button);
            QVERIFY(!at.isNull());
            const ulong t = later();
            clickAt(at, t, main());
            clickAt(at, t + 100, main());
            QCOMPARE(screen->items().size(), scene == "plus" ? 2 : 1);
            QCOMPARE(screen->items().first().product->uuid, QString(scene == "plus" ? "p-sugar" : "p-rice"));
            QCOMPARE(screen->items().first().qty, scene == "plus" ? 3.0 : 1.0);
        } else if (scene == "edit tapped" || scene == "customer tapped") {
            SalePosScreen* screen = openCounter();
            const QPoint at = scene == "edit tapped" ? cartButton(screen->cartView(), 0, "Edit Sugar")
                                                     : centreOf(screen->customerButton());
            const ulong t = later();
            clickAt(at, t, main());
            clickAt(at, t + 100, main());
            QPointer<QDialog> dialog = scene == "edit tapped" ? static_cast<QDialog*>(shown<CartLineDialog>())
                                                              : static_cast<QDialog*>(shown<CustomerPickerDialog>());
            QVERIFY(dialog);
            QTRY_COMPARE(QApplication::activeWindow(), dialog.data());
            if (auto* edit = qobject_cast<CartLineDialog*>(dialog)) {
                edit->qtyField()->selectAll();
                typeKey(Qt::Key_7, later(), "7");
                QCOMPARE(edit->qtyField()->text(), QString("7"));
            } else {
                typeKey(Qt::Key_M, later(), "m");
                QCOMPARE(static_cast<CustomerPickerDialog*>(dialog.data())->searchField()->text(), QString("m"));
            }
            typeKey(Qt::Key_Escape, later());
            QTRY_VERIFY(!dialog || !dialog->isVisible()); // answered, then deleted
            QCOMPARE(screen->items().size(), 2); // the bill is as it was, asked nothing
            QVERIFY(!shownDialog("Unsaved Sale"));
        } else if (scene == "question clicks" || scene == "question enters") {
            PlainPage* page = openPage();
            int deleted = 0;
            page->edit->setFocus();
            QDialog* question = listkit::confirmDelete(page, "Delete Unit", "Box", [&deleted] { ++deleted; });
            QVERIFY(keyboardIn(question));
            auto* confirm = question->findChild<QPushButton*>("ConfirmDeleteButton");
            QPointer<QDialog> alive(question);
            if (scene == "question clicks") {
                clickAt(centreOf(confirm), later(), main());
                QVERIFY(alive && alive->isVisible());
                typeKey(Qt::Key_Return, later());
                QVERIFY(alive && alive->isVisible());
                letTheGuardPass(question);
                clickAt(centreOf(confirm), later(), main());
            } else {
                letTheGuardPass(question);
                confirm->setFocus(Qt::TabFocusReason);
                const ulong t = later();
                typeKey(Qt::Key_Return, t);
                typeKey(Qt::Key_Return, t + 100);
            }
            QTRY_VERIFY(!alive || !alive->isVisible());
            settleEvents();
            QCOMPARE(deleted, 1);
            QCOMPARE(page->edits, 0);
        } else if (scene == "edit enters" || scene == "customer enters") {
            SalePosScreen* screen = openCounter();
            QWidget* opener = screen->customerButton();
            if (scene == "edit enters") {
                opener = screen->cartView();
                screen->cartView()->setCurrentIndex(screen->cartView()->model()->index(0, 0));
            }
            opener->setFocus(Qt::TabFocusReason);
            typeKey(Qt::Key_Return, later());
            QDialog* dialog = scene == "edit enters" ? static_cast<QDialog*>(shown<CartLineDialog>())
                                                     : static_cast<QDialog*>(shown<CustomerPickerDialog>());
            QVERIFY(dialog);
            QVERIFY(keyboardIn(dialog));
            if (auto* picker = qobject_cast<CustomerPickerDialog*>(dialog)) QTest::keyClicks(picker->searchField(), "Meena");
            QPointer<QDialog> first(dialog);
            const ulong t = later();
            typeKey(Qt::Key_Return, t);
            typeKey(Qt::Key_Return, t + 100);
            settle();
            QVERIFY(!first || !first->isVisible());
            QVERIFY(!shown<CartLineDialog>());
            QVERIFY(!shown<CustomerPickerDialog>());
            if (scene == "customer enters") QCOMPARE(screen->selectedCustomer()->name, QString("Meena Stores"));
        } else if (scene == "date enters") {
            PlainPage* page = openPage();
            int chosen = 0;
            QDate day(2026, 12, 1);
            listkit::openCalendarOn(page->field, [&day] { return day; }, [&](QDate d) {
                day = d;
                ++chosen;
            });
            page->field->setFocus(Qt::TabFocusReason);
            typeKey(Qt::Key_Return, later());
            QTRY_VERIFY(shownDialog("Date"));
            QVERIFY(keyboardIn(shownDialog("Date")));
            const ulong t = later();
            typeKey(Qt::Key_Return, t);
            typeKey(Qt::Key_Return, t + 100);
            settle();
            QVERIFY(!shownDialog("Date"));
            QCOMPARE(chosen, 1);
        } else if (scene == "add enters") {
            FormWorld::signIn("staff", {"sales.manage"}, 1);
            auto* form = _forms->open(new SaleFormScreen);
            main()->activateWindow();
            QVERIFY(keyboardIn(main()));
            form->addItemButton()->setFocus(Qt::TabFocusReason);
            typeKey(Qt::Key_Return, later());
            QTRY_VERIFY(shown<saleswidgets::LineItemDialog>());
            auto* add = shown<saleswidgets::LineItemDialog>();
            QVERIFY(keyboardIn(add));
            add->chooseProduct(ProductKind::toModel(*ProductKind::findByUuid("p-sugar")));
            add->qtyField()->lineEdit()->setFocus(Qt::TabFocusReason);
            const ulong t = later();
            typeKey(Qt::Key_Return, t);
            typeKey(Qt::Key_Return, t + 100);
            settle();
            QVERIFY(!shown<saleswidgets::LineItemDialog>());
            QCOMPARE(form->items().size(), 1);
        } else if (scene == "form saved at once" || scene == "form saved later" || scene == "form saved, enter later") {
            // The page's Edit opens a form whose Enter saves it: a form shell, whose Enter is its
            // shortcut's, or a page whose field takes Enter (its window gets the key, and with the
            // bridge on, a copy of it later). The save closes the form at once, or a moment later:
            // after the second Enter was judged on the form, the bridge handing on that Enter's
            // copy only then. Back on the page, with Edit focused, the second Enter of the double
            // press opens nothing; one pressed past the interval opens the form again.
            PlainPage* page = openPage();
            const int depth = _forms->nav->depth();
            const bool atOnce = scene == "form saved at once";
            QPointer<QWidget> form;
            int saves = 0;
            bool saving = false;
            const auto save = [&, this] {
                if (saving) return;
                ++saves;
                if (atOnce) _forms->nav->pop();
                else saving = true;
            };
            connect(page->edit, &QPushButton::clicked, page, [&, this] {
                saving = false;
                if (scene == "form saved later") {
                    auto* fields = new PlainPage;
                    connect(fields->field, &QLineEdit::returnPressed, fields, save);
                    form = fields;
                } else {
                    auto* shell = new listkit::FormShell("Form", 600);
                    shell->addField(new QLineEdit);
                    connect(shell, &listkit::FormShell::saveRequested, shell, save);
                    form = shell;
                }
                _forms->nav->push(form);
            });
            page->edit->setFocus(Qt::TabFocusReason);
            typeKey(Qt::Key_Return, later());
            QCOMPARE(page->edits, 1);
            QVERIFY(form);
            form->findChild<QLineEdit*>()->setFocus(Qt::TabFocusReason);
            const ulong t = later();
            const ulong second = scene == "form saved, enter later" ? t + kInterval + 50 : t + 100;
            typeKey(Qt::Key_Return, t);
            copiesHeld = true;
            if (second < t + kInterval) typeKey(Qt::Key_Return, second);
            if (!atOnce) {
                QVERIFY(form && saving);
                _forms->nav->pop();
            }
            copiesHeld = false;
            handOnCopies();
            QCOMPARE(saves, 1);
            QCOMPARE(_forms->nav->depth(), depth);
            QCOMPARE(QApplication::focusWidget(), page->edit);
            if (second >= t + kInterval) {
                typeKey(Qt::Key_Return, second);
                QCOMPARE(_forms->nav->depth(), depth + 1);
            }
            settle();
            QCOMPARE(page->edits, second < t + kInterval ? 1 : 2);
        } else if (scene.startsWith("save spaces")) {
            // Customers > Add Customer, Save focused, Space twice in a hurry at a desktop's
            // double-click interval: the first saves, and the list the form returns to, Add
            // Customer focused, takes nothing of the second, also when the bridge hands on the
            // second's copy only after the form has closed. Space 1.5 s later opens the form.
            QGuiApplication::styleHints()->setMouseDoubleClickInterval(400);
            auto* list = new CustomerListScreen;
            _forms->nav->push(list);
            main()->activateWindow();
            QVERIFY(keyboardIn(main()));
            const int depth = _forms->nav->depth();
            list->addButton()->setFocus(Qt::TabFocusReason);
            typeKey(Qt::Key_Space, later(), " ");
            handOnCopies();
            QTRY_VERIFY(qobject_cast<CustomerFormScreen*>(_forms->nav->currentPage()));
            auto* form = static_cast<CustomerFormScreen*>(_forms->nav->currentPage());
            form->nameField()->lineEdit()->setText("Asha Stores");
            form->phoneField()->lineEdit()->setText("9123456780");
            form->shell()->saveButton()->setFocus(Qt::TabFocusReason);
            const ulong t = later();
            copiesHeld = scene.endsWith("late");
            typeKey(Qt::Key_Space, t, " ");
            if (!copiesHeld) {
                handOnCopies();
                QTRY_COMPARE(_forms->nav->depth(), depth);
            }
            if (scene.endsWith("typed")) {
                // A field's Space is a character, however soon it comes after the save.
                list->searchField()->setFocus(Qt::OtherFocusReason);
                const ulong gap = scene.section(' ', 2, 2).toULong();
                typeKey(Qt::Key_A, t + gap, "a");
                typeKey(Qt::Key_Space, t + gap + 40, " ");
                typeKey(Qt::Key_B, t + gap + 80, "b");
                handOnCopies();
                settle();
                QCOMPARE(list->searchField()->text(), QString("a b"));
                return;
            }
            typeKey(Qt::Key_Space, t + scene.section(' ', 2, 2).toULong(), " ");
            copiesHeld = false;
            handOnCopies();
            settle();
            QCOMPARE(_forms->nav->depth(), depth);
            QCOMPARE(QApplication::focusWidget(), list->addButton());
            QCOMPARE(CustomerKind::storedCount(), 2u); // with Meena Stores
            typeKey(Qt::Key_Space, t + 1500, " ");
            handOnCopies();
            QTRY_VERIFY(qobject_cast<CustomerFormScreen*>(_forms->nav->currentPage()));
        } else if (scene == "questions apart") {
            // Each answered a while after the one before: every Enter acts. Then an Enter in a
            // field at once after the last goes nowhere, and one past the interval of the last
            // that acted does act, however soon after the one that went nowhere.
            PlainPage* page = openPage();
            int deleted = 0;
            ulong t = 0;
            for (int i = 0; i < 3; ++i) {
                page->edit->setFocus();
                QPointer<QDialog> question = listkit::confirmDelete(page, "Delete Category", "Tea", [&deleted] { ++deleted; });
                QVERIFY(keyboardIn(question));
                letTheGuardPass(question);
                question->findChild<QPushButton*>("ConfirmDeleteButton")->setFocus(Qt::TabFocusReason);
                t = later();
                typeKey(Qt::Key_Return, t);
                QTRY_VERIFY(!question || !question->isVisible());
                settleEvents();
                QCOMPARE(deleted, i + 1);
            }
            main()->activateWindow(); // as the window system does once the dialog has gone
            QVERIFY(keyboardIn(main()));
            page->field->setFocus(Qt::TabFocusReason);
            typeKey(Qt::Key_Return, t + 100);
            QCOMPARE(page->entered, 0);
            typeKey(Qt::Key_Return, t + kInterval + 50);
            QCOMPARE(page->entered, 1);
            QCOMPARE(page->edits, 0);
        } else if (scene == "question held") {
            // Its repeats come after the key's repeat delay, past the double-click interval:
            // they act nowhere once the question has closed. Enter pressed anew acts, also
            // soon after it was let go.
            PlainPage* page = openPage();
            int deleted = 0;
            page->field->setFocus();
            QPointer<QDialog> question = listkit::confirmDelete(page, "Delete Unit", "Box", [&deleted] { ++deleted; });
            QVERIFY(keyboardIn(question));
            letTheGuardPass(question);
            question->findChild<QPushButton*>("ConfirmDeleteButton")->setFocus(Qt::TabFocusReason);
            const ulong t = later();
            sendKey(QEvent::KeyPress, Qt::Key_Return, t);
            QTRY_VERIFY(!question || !question->isVisible());
            const ulong up = holdAfterPress(Qt::Key_Return, t);
            QCOMPARE(deleted, 1);
            QCOMPARE(page->entered, 0);
            main()->activateWindow();
            QVERIFY(keyboardIn(main()));
            QCOMPARE(QApplication::focusWidget(), page->field);
            typeKey(Qt::Key_Return, up + 150);
            QCOMPARE(page->entered, 1);
        } else if (scene == "button held") {
            // A held Enter presses a focused button once, as a held Space does: its repeats
            // (the first unmarked) press nothing. Enter pressed anew presses it again.
            PlainPage* page = openPage();
            page->edit->setFocus(Qt::TabFocusReason);
            const ulong t = later();
            sendKey(QEvent::KeyPress, Qt::Key_Return, t);
            QCOMPARE(page->edits, 1);
            const ulong up = holdAfterPress(Qt::Key_Return, t);
            QCOMPARE(page->edits, 1);
            typeKey(Qt::Key_Return, up + 150);
            QCOMPARE(page->edits, 2);
        } else if (scene == "menu held") {
            // The first Enter opens the menu, which then runs until it closes: the repeats
            // come while it shows. They choose nothing (its first item marked), and the menu
            // stays open.
            PlainPage* page = openPage();
            auto* theme = new ThemeMenuButton(page);
            page->layout()->addWidget(theme);
            theme->show();
            theme->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), theme);
            QSignalSpy chosen(theme->menu(), &QMenu::triggered);
            const ulong t = later();
            bool open = false;
            connect(theme->menu(), &QMenu::aboutToShow, theme, [&] {
                QTimer::singleShot(0, theme, [&] {
                    theme->menu()->setActiveAction(theme->menu()->actions().constFirst());
                    holdAfterPress(Qt::Key_Return, t, {}, 500); // a keyboard's own repeat delay
                    open = theme->menu()->isVisible();
                    theme->menu()->close();
                });
            }, Qt::SingleShotConnection);
            sendKey(QEvent::KeyPress, Qt::Key_Return, t);
            QVERIFY(open);
            QCOMPARE(chosen.count(), 0);
        } else if (scene == "form button held") {
            // A form's own button is pressed by the form's Enter, which the shortcuts run:
            // once for a held Enter, and again when Enter is pressed anew.
            auto* shell = new listkit::FormShell("Form", 600);
            auto* own = new QPushButton("Add Unit");
            shell->addField(own);
            int presses = 0;
            connect(own, &QPushButton::clicked, shell, [&presses] { ++presses; });
            _forms->nav->push(shell);
            main()->activateWindow();
            QVERIFY(keyboardIn(main()));
            own->setFocus(Qt::TabFocusReason);
            const ulong t = later();
            sendKey(QEvent::KeyPress, Qt::Key_Return, t);
            QCOMPARE(presses, 1);
            const ulong up = holdAfterPress(Qt::Key_Return, t);
            QCOMPARE(presses, 1);
            typeKey(Qt::Key_Return, up + 150);
            QCOMPARE(presses, 2);
        } else if (scene == "product held") {
            // Sugar, held at Enter in the grid: one more Sugar; Enter anew, another.
            SalePosScreen* screen = openCounter();
            screen->productGrid()->setFocus(Qt::TabFocusReason);
            const auto sugar = [screen] {
                for (const DocumentItemUI& line : screen->items())
                    if (line.product->uuid == "p-sugar") return line.qty;
                return 0.0;
            };
            auto* products = static_cast<PosProductModel*>(screen->productGrid()->model());
            for (int i = 0; i < products->shownCount(); ++i)
                if (products->shownAt(i).uuid == "p-sugar") screen->productGrid()->setCurrentIndex(products->indexOfShown(i));
            QCOMPARE(products->productAt(screen->productGrid()->currentIndex())->uuid, QString("p-sugar"));
            QCOMPARE(sugar(), 1.0);
            const ulong t = later();
            sendKey(QEvent::KeyPress, Qt::Key_Return, t);
            QCOMPARE(sugar(), 2.0);
            const ulong up = holdAfterPress(Qt::Key_Return, t);
            QCOMPARE(sugar(), 2.0);
            typeKey(Qt::Key_Return, up + 150);
            QCOMPARE(sugar(), 3.0);
        } else if (scene == "escape held form" || scene == "escape held page") {
            // The first Escape goes back one page; its repeats act nowhere on the page it went
            // back to (a form's Escape is its shortcut, a page's the navigator's own key).
            // Pressed anew, it goes back again.
            const int depth = _forms->nav->depth();
            openPage();
            if (scene == "escape held form") {
                auto* form = new UnitFormScreen;
                _forms->nav->push(form);
                main()->activateWindow();
                QVERIFY(keyboardIn(main()));
                form->findChild<QLineEdit*>()->setFocus(Qt::TabFocusReason);
            } else {
                openPage();
            }
            QCOMPARE(_forms->nav->depth(), depth + 2);
            const ulong t = later();
            sendKey(QEvent::KeyPress, Qt::Key_Escape, t);
            QTRY_COMPARE(_forms->nav->depth(), depth + 1);
            const ulong up = holdAfterPress(Qt::Key_Escape, t, {}, path == int(KeyPath::BridgeAhead) ? 500 : kInterval + 100);
            handOnCopies();
            QCOMPARE(_forms->nav->depth(), depth + 1);
            typeKey(Qt::Key_Escape, up + kInterval);
            handOnCopies();
            QTRY_COMPARE(_forms->nav->depth(), depth);
        } else if (scene == "space held dialog" || scene == "space held page") {
            // The button is pressed once, as the key goes up (the first repeat's release, when the
            // window system leaves it unmarked); nothing of the key reaches what it opened.
            PlainPage* page = openPage();
            auto* open = new QPushButton("Open");
            page->layout()->addWidget(open);
            open->show();
            int opened = 0;
            QPointer<QLineEdit> field;
            connect(open, &QPushButton::clicked, page, [&, this] {
                ++opened;
                if (scene == "space held dialog") {
                    auto* dialog = new QDialog(page);
                    field = new QLineEdit(dialog);
                    dialog->open();
                    field->setFocus();
                } else {
                    PlainPage* next = openPage();
                    field = next->field;
                    field->clear();
                    field->setFocus();
                }
            });
            open->setFocus(Qt::TabFocusReason);
            const ulong t = later();
            sendKey(QEvent::KeyPress, Qt::Key_Space, t, " ");
            const ulong up = holdAfterPress(Qt::Key_Space, t, " ", path == int(KeyPath::BridgeAhead) ? 500 : kInterval + 100);
            handOnCopies();
            settle();
            QCOMPARE(opened, 1);
            QVERIFY(field);
            QCOMPARE(field->text(), QString());
            // Typed anew, the key reaches what opened.
            QTRY_COMPARE(QApplication::focusWidget(), field.data());
            typeKey(Qt::Key_Space, up + kInterval, " ");
            handOnCopies();
            QCOMPARE(field->text(), QString(" "));
        } else if (scene == "tabs quick") {
            // Each press is a press of its own, however soon after the last release it comes.
            PlainPage* page = openPage();
            QList<QLineEdit*> fields;
            for (int i = 0; i < 4; ++i) {
                fields << new QLineEdit;
                page->layout()->addWidget(fields.last());
                fields.last()->show();
            }
            fields[0]->setFocus(Qt::TabFocusReason);
            ulong t = later();
            for (int i = 0; i < 3; ++i, t += 40) {
                sendKey(QEvent::KeyPress, Qt::Key_Tab, t);
                sendKey(QEvent::KeyRelease, Qt::Key_Tab, t + 20);
            }
            QCOMPARE(QApplication::focusWidget(), fields[3]);
        } else if (scene == "escapes quick") {
            // Two presses, the second soon after the first's release, each close a page: the
            // second is no repeat of the first, though it lands on the page the first went back
            // to. (Keys that carry no time of their own are parted by the clock alone, and
            // that soon they are taken for one key held.)
            const int depth = _forms->nav->depth();
            openPage();
            openPage();
            QCOMPARE(_forms->nav->depth(), depth + 2);
            const ulong t = later();
            sendKey(QEvent::KeyPress, Qt::Key_Escape, t);
            sendKey(QEvent::KeyRelease, Qt::Key_Escape, t + 20);
            sendKey(QEvent::KeyPress, Qt::Key_Escape, t + 40);
            sendKey(QEvent::KeyRelease, Qt::Key_Escape, t + 60);
            QTRY_COMPARE(_forms->nav->depth(),
                         path == int(KeyPath::Copies) ? depth + 1 : depth);
        } else if (scene == "text held") {
            // Each repeat is a new line, as the clerk holds Enter for.
            PlainPage* page = openPage();
            auto* note = new QPlainTextEdit;
            page->layout()->addWidget(note);
            note->show();
            note->setFocus(Qt::TabFocusReason);
            const ulong t = later();
            sendKey(QEvent::KeyPress, Qt::Key_Return, t, "\r");
            holdAfterPress(Qt::Key_Return, t);
            QCOMPARE(note->blockCount(), 5);
        } else if (scene == "cart delete" || scene == "cart hold") {
            // The cart's only line goes under the keyboard: the keyboard goes to Search / Scan,
            // where the letter typed next starts a new search.
            SalePosScreen* screen = openCounter();
            screen->chooseCustomer(CustomerKind::toModel(*CustomerKind::findByUuid("c-meena")));
            screen->chooseBranch(BranchKind::toModel(*BranchKind::findByUuid("b-main")));
            screen->removeItem(1);
            screen->searchField()->setText("Sugar");
            screen->cartView()->setCurrentIndex(screen->cartView()->model()->index(0, 0));
            screen->cartView()->setFocus(Qt::TabFocusReason);
            typeKey(scene == "cart delete" ? Qt::Key_Delete : Qt::Key_F8, later());
            QVERIFY(screen->items().isEmpty());
            QCOMPARE(QApplication::focusWidget(), screen->searchField());
            typeKey(Qt::Key_R, later(), "r");
            QCOMPARE(screen->searchField()->text(), QString("r"));
        } else if (scene == "sheet delete") {
            // Narrow, the cart is a sheet over the counter: emptied under the keyboard, it closes
            // and the keyboard goes to Search / Scan beneath it.
            main()->resize(600, 700);
            SalePosScreen* screen = openCounter();
            screen->chooseCustomer(CustomerKind::toModel(*CustomerKind::findByUuid("c-meena")));
            screen->chooseBranch(BranchKind::toModel(*BranchKind::findByUuid("b-main")));
            screen->removeItem(1);
            screen->searchField()->setText("Sugar");
            QTRY_VERIFY(screen->cartButton()->isVisible());
            screen->cartButton()->setFocus(Qt::TabFocusReason);
            typeKey(Qt::Key_Return, later());
            QPointer<QDialog> sheet = screen->cartSheet();
            QVERIFY(sheet);
            QVERIFY(keyboardIn(sheet));
            auto* view = sheet->findChild<PosCartView*>();
            QVERIFY(view);
            view->setCurrentIndex(view->model()->index(0, 0));
            view->setFocus(Qt::TabFocusReason);
            typeKey(Qt::Key_Delete, later());
            QVERIFY(screen->items().isEmpty());
            QTRY_VERIFY(!sheet || !sheet->isVisible());
            QTRY_COMPARE(QApplication::focusWidget(), screen->searchField());
            typeKey(Qt::Key_R, later(), "r");
            QCOMPARE(screen->searchField()->text(), QString("r"));
        } else if (scene == "lines delete") {
            // The form's only line goes under the keyboard: the keyboard goes to Add Item, where
            // Enter opens the next line.
            FormWorld::signIn("staff", {"sales.manage"}, 1);
            auto* form = _forms->open(new SaleFormScreen);
            main()->activateWindow();
            QVERIFY(keyboardIn(main()));
            form->addLine(lineOfProduct(ProductKind::toModel(*ProductKind::findByUuid("p-sugar"))));
            settleEvents();
            form->linesView()->setCurrentIndex(form->linesView()->model()->index(0, 0));
            form->linesView()->setFocus(Qt::TabFocusReason);
            typeKey(Qt::Key_Delete, later());
            QVERIFY(form->items().isEmpty());
            QCOMPARE(QApplication::focusWidget(), form->addItemButton());
            typeKey(Qt::Key_Return, later());
            QTRY_VERIFY(shown<saleswidgets::LineItemDialog>());
        } else if (scene == "discount enters") {
            // The first Enter asks "Payment Details"; the second, at once, does not answer it.
            storeSupplier("s-hill", "Hill Mills", 21);
            FormWorld::signIn("staff", {"purchases.manage"}, 1);
            auto* form = _forms->open(new PurchaseFormScreen);
            main()->activateWindow();
            QVERIFY(keyboardIn(main()));
            form->chooseSupplier(SupplierKind::toModel(*SupplierKind::findByUuid("s-hill")));
            DocumentItemUI rice = lineOfProduct(ProductKind::toModel(*ProductKind::findByUuid("p-rice")));
            rice.qty = 4;
            rice.calculate();
            form->addLine(rice);
            QLineEdit* discount = form->totalsCard()->discountField();
            discount->setFocus(Qt::TabFocusReason);
            discount->setText("10");
            const ulong t = later();
            typeKey(Qt::Key_Return, t);
            QTRY_VERIFY(shown<saleswidgets::PaymentDetailsDialog>());
            typeKey(Qt::Key_Return, t + 100);
            QVERIFY(shown<saleswidgets::PaymentDetailsDialog>());
            QCOMPARE(PurchaseKind::box().count(), 0);
        } else if (scene == "unit rows") {
            // Box, Tin and Bag: a double click on Box's remove button removes Box only; a click
            // on Tin's later removes Tin.
            storedUnit("u-box", "Box", 21);
            storedUnit("u-tin", "Tin", 22);
            storedUnit("u-bag", "Bag", 23);
            auto* form = new ProductFormScreen;
            _forms->nav->push(form);
            main()->activateWindow();
            QVERIFY(keyboardIn(main()));
            QTRY_VERIFY(!form->shell()->isLoading());
            QTRY_VERIFY(form->multiUnitPicker()->comboBox()->findText("Bag") >= 0);
            for (const char* name : {"Box", "Tin", "Bag"}) {
                const int index = form->multiUnitPicker()->comboBox()->findText(name);
                QVERIFY(index >= 0);
                form->multiUnitPicker()->comboBox()->setCurrentIndex(index);
                emit form->multiUnitPicker()->comboBox()->activated(index);
                form->addMultiUnit();
            }
            settleEvents();
            const auto removeButton = [form](const QString& unit) -> QToolButton* {
                for (QToolButton* b : form->findChildren<QToolButton*>())
                    if (b->isVisible() && b->accessibleName() == "Remove " + unit) return b;
                return nullptr;
            };
            const auto kept = [form] {
                QStringList names;
                for (const ProductMultiUnit& m : form->multiUnits()) names << m.unit->name;
                return names;
            };
            QCOMPARE(kept(), (QStringList{"Box", "Tin", "Bag"}));
            QVERIFY(removeButton("Box"));
            for (QScrollArea* area : form->findChildren<QScrollArea*>())
                if (area->isAncestorOf(removeButton("Box"))) area->ensureWidgetVisible(removeButton("Bag"));
            settleEvents();
            QVERIFY(main()->rect().contains(main()->mapFromGlobal(centreOf(removeButton("Bag")))));
            const QPoint at = centreOf(removeButton("Box"));
            const ulong t = later();
            clickAt(at, t, main());
            clickAt(at, t + 100, main());
            QCOMPARE(kept(), (QStringList{"Tin", "Bag"}));
            QVERIFY(removeButton("Tin"));
            clickAt(centreOf(removeButton("Tin")), later(), main());
            QCOMPARE(kept(), QStringList{"Bag"});
        } else if (scene == "lost release") {
            // OK of a small dialog over the text field: clicked, then pressed again at once,
            // on the field beneath, with a release that never comes.
            PlainPage* page = openPage();
            auto* dialog = new QDialog(page);
            auto* ok = new QPushButton("OK", dialog);
            connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
            dialog->setFixedSize(ok->sizeHint());
            dialog->move(page->field->mapToGlobal(QPoint(page->field->width() / 2, 0)));
            dialog->show();
            QVERIFY(keyboardIn(dialog));
            const QPoint at = centreOf(ok);
            QVERIFY(page->field->rect().contains(page->field->mapFromGlobal(at)));
            const ulong t = later();
            clickAt(at, t, main());
            QTRY_VERIFY(!dialog->isVisible());
            pressAt(at, t + 80, main());
            // A drag across the field, long after.
            const int y = page->field->height() / 2;
            const QPoint from = page->field->mapToGlobal(QPoint(4, y));
            const QPoint to = page->field->mapToGlobal(QPoint(page->field->width() - 4, y));
            const ulong d = later();
            pressAt(from, d, main());
            moveTo(to, d + 50, main(), Qt::LeftButton);
            releaseAt(to, d + 100, main());
            QCOMPARE(page->field->selectedText(), QString("hello world"));
        } else {
            QFAIL("unknown scene");
        }
    }

    // Enter and the keypad's Enter press a focused button on any screen, as Space does.
    void enterPressesAFocusedButtonOnEveryScreen_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("path");
        for (KeyPath path : {KeyPath::Times, KeyPath::Copies, KeyPath::Bridge}) {
            const QString times = pathName(path);
            QTest::newRow(qPrintable("Enter on a list's Back" + times)) << "back" << int(Qt::Key_Return) << int(path);
            QTest::newRow(qPrintable("the keypad's Enter on a list's Add" + times)) << "add" << int(Qt::Key_Enter) << int(path);
        }
    }
    void enterPressesAFocusedButtonOnEveryScreen() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, path);
        usePath(KeyPath(path));
        storedUnit("u-box", "Box", 21);
        auto* list = new UnitListScreen;
        _forms->nav->push(list);
        main()->activateWindow();
        QVERIFY(keyboardIn(main()));
        QAbstractButton* pressed = list->addButton();
        if (button == "back") pressed = list->findChild<widgets::AppBar*>()->backButton();
        QVERIFY(pressed && pressed->isVisible());
        pressed->setFocus(Qt::TabFocusReason);
        typeKey(key, later());
        if (button == "back") {
            QCOMPARE(_forms->nav->depth(), 1);
        } else {
            QCOMPARE(_forms->nav->depth(), 3);
            QVERIFY(qobject_cast<UnitFormScreen*>(_forms->nav->currentPage()));
        }
    }

    // A scanner's text, a key each few milliseconds, then Enter, with the bridge on: it holds the
    // copies of the keys typed before the Enter when the window system's Enter comes. The form's
    // Enter acts after them, and saves what was typed, whole.
    void keysTypedBeforeAnEnterReachTheirFieldFirst_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("typed");
        QTest::newRow("a supplier's name") << "supplier" << "Scanfast Alpha 0";
        QTest::newRow("a customer's phone") << "customer" << "9123456780";
    }
    void keysTypedBeforeAnEnterReachTheirFieldFirst() {
        QFETCH(QString, form);
        QFETCH(QString, typed);
        usePath(KeyPath::Bridge);
        QLineEdit* field = nullptr;
        if (form == "supplier") {
            auto* page = new SupplierFormScreen;
            _forms->nav->push(page);
            field = page->nameField()->lineEdit();
        } else {
            auto* page = new CustomerFormScreen;
            _forms->nav->push(page);
            page->nameField()->lineEdit()->setText("Asha Stores");
            field = page->phoneField()->lineEdit();
        }
        const int depth = _forms->nav->depth();
        main()->activateWindow();
        QVERIFY(keyboardIn(main()));
        field->setFocus(Qt::TabFocusReason);
        copiesHeld = true;
        ulong t = later();
        for (const QChar c : typed) {
            const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : c == ' ' ? Qt::Key_Space : Qt::Key_A + (c.toUpper().unicode() - 'A');
            sendKey(QEvent::KeyPress, key, t, c);
            sendKey(QEvent::KeyRelease, key, t + 2, c);
            t += 5;
        }
        sendKey(QEvent::KeyPress, Qt::Key_Return, t);
        sendKey(QEvent::KeyRelease, Qt::Key_Return, t + 2);
        copiesHeld = false;
        handOnCopies();
        QTRY_COMPARE(_forms->nav->depth(), depth - 1);
        if (form == "supplier") {
            QCOMPARE(SupplierKind::storedCount(), 1u);
            QCOMPARE(SupplierKind::liveNewestFirst(QString()).front().name, typed);
        } else {
            QCOMPARE(CustomerKind::storedCount(), 2u); // with Meena Stores
            const CustomerEntity saved = CustomerKind::liveNewestFirst(QString()).front();
            QCOMPARE(saved.name, QString("Asha Stores"));
            QCOMPARE(saved.phone, typed);
        }
    }

    // With no window manager to hand it back, the keyboard returns to the window a dialog was
    // opened over, on the widget that had it, once the dialog is answered.
    // A dialog that the program closes itself (a wait that ended) while the clerk has turned to
    // another program leaves that program the keyboard.
    void aDialogClosedWhileAnotherProgramHasTheKeyboardLeavesIt() {
        PlainPage* page = openPage();
        page->field->setFocus(Qt::TabFocusReason);
        auto* dialog = new QDialog(page);
        dialog->open();
        QVERIFY(keyboardIn(dialog));
        testsupport::windowSystemActivates(nullptr);
        settleEvents();
        QVERIFY(!QGuiApplication::focusWindow());
        dialog->accept();
        settleEvents();
        QCOMPARE(QGuiApplication::focusWindow(), nullptr);
        QCOMPARE(QApplication::activeWindow(), nullptr);
    }

    // Dialogs over dialogs: the keyboard goes back to where it was before the first opened, or
    // to the question still asking.
    void theKeyboardComesBackAfterDialogsOverDialogs_data() {
        QTest::addColumn<QString>("scene");
        QTest::newRow("an answer that closes the dialog beneath too") << "closed together";
        QTest::newRow("the dialog beneath hidden by the program as the second shows") << "hidden beneath";
        QTest::newRow("a second dialog opened over a question, answered") << "over a question";
    }
    void theKeyboardComesBackAfterDialogsOverDialogs() {
        QFETCH(QString, scene);
        PlainPage* page = openPage();
        page->field->setFocus(Qt::TabFocusReason);
        auto* first = new QDialog(page);
        first->setWindowTitle("First");
        first->open();
        QVERIFY(keyboardIn(first));
        auto* second = new QDialog(scene == "over a question" ? static_cast<QWidget*>(page) : first);
        second->setWindowTitle("Second");
        if (scene == "closed together") connect(second, &QDialog::accepted, first, &QDialog::accept);
        if (scene == "hidden beneath") first->hide();
        second->open();
        QVERIFY(keyboardIn(second));
        second->accept();
        if (scene == "over a question") {
            QVERIFY(keyboardIn(first));
            first->accept();
        }
        QVERIFY2(keyboardOn(main(), page->field), qPrintable(whereTheKeyboardIs()));
    }

    void theKeyboardComesBackAfterADialog_data() {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Add Item, a line added by Enter") << "add item";
        QTest::newRow("Edit Item, the line changed by Enter") << "edit item";
        QTest::newRow("a list's delete question, answered by Enter") << "delete";
        QTest::newRow("the counter's cart sheet, closed by Escape") << "cart sheet";
        QTest::newRow("Select Customer by F2 > New Customer, both closed by Escape") << "new customer cancelled";
        QTest::newRow("Select Customer by its button > New Customer, the customer saved") << "new customer saved";
    }
    void theKeyboardComesBackAfterADialog() {
        QFETCH(QString, dialog);
        QWidget* opener = nullptr;
        if (dialog == "delete") {
            storedUnit("u-box", "Box", 21);
            storedUnit("u-tin", "Tin", 22);
            auto* list = new UnitListScreen;
            _forms->nav->push(list);
            main()->activateWindow();
            QVERIFY(keyboardIn(main()));
            QTRY_COMPARE(list->itemView()->model()->rowCount(), 3); // with the products' Piece
            opener = list->itemView();
            list->itemView()->setCurrentIndex(list->itemView()->model()->index(0, 0));
            opener->setFocus(Qt::TabFocusReason);
            typeKey(Qt::Key_Delete, later());
            QPointer<QDialog> question = list->findChild<QDialog*>("ConfirmDeleteDialog");
            QVERIFY(question);
            QVERIFY(keyboardIn(question));
            letTheGuardPass(question);
            question->findChild<QPushButton*>("ConfirmDeleteButton")->setFocus(Qt::TabFocusReason);
            typeKey(Qt::Key_Return, later());
            QTRY_VERIFY(!question || !question->isVisible());
            QTRY_COMPARE(list->itemView()->model()->rowCount(), 2);
        } else if (dialog == "cart sheet") {
            // Narrow, the counter keeps its cart in a sheet that its cart button opens.
            main()->resize(600, 700);
            SalePosScreen* screen = openCounter();
            QTRY_VERIFY(screen->cartButton()->isVisible());
            opener = screen->cartButton();
            opener->setFocus(Qt::TabFocusReason);
            typeKey(Qt::Key_Return, later());
            QPointer<QDialog> sheet = screen->cartSheet();
            QVERIFY(sheet);
            QVERIFY(keyboardIn(sheet));
            typeKey(Qt::Key_Escape, later());
            QTRY_VERIFY(!sheet || !sheet->isVisible());
        } else if (dialog.startsWith("new customer")) {
            // The picker hides while the form it opened shows, and shows again when the form is
            // cancelled; a customer saved there is chosen and closes it.
            SalePosScreen* screen = openCounter(true);
            const bool saved = dialog == "new customer saved";
            opener = saved ? static_cast<QWidget*>(screen->customerButton()) : screen->searchField();
            opener->setFocus(Qt::TabFocusReason);
            typeKey(saved ? Qt::Key_Return : Qt::Key_F2, later());
            QPointer<CustomerPickerDialog> picker = shown<CustomerPickerDialog>();
            QVERIFY(picker);
            QVERIFY(keyboardIn(picker));
            picker->newCustomerButton()->setFocus(Qt::TabFocusReason);
            typeKey(Qt::Key_Return, later());
            QTRY_VERIFY(qobject_cast<CustomerFormScreen*>(_forms->nav->currentPage()));
            auto* form = static_cast<CustomerFormScreen*>(_forms->nav->currentPage());
            QVERIFY(keyboardIn(main()));
            if (saved) {
                form->nameField()->lineEdit()->setText("Asha Stores");
                form->phoneField()->lineEdit()->setText("9123456780");
                form->phoneField()->lineEdit()->setFocus(Qt::TabFocusReason);
                typeKey(Qt::Key_Return, later());
                QTRY_VERIFY(!picker || !picker->isVisible());
                QTRY_COMPARE(screen->selectedCustomer()->name, QString("Asha Stores"));
            } else {
                typeKey(Qt::Key_Escape, later());
                QTRY_VERIFY(picker && picker->isVisible());
                QVERIFY(keyboardIn(picker));
                typeKey(Qt::Key_Escape, later());
                QTRY_VERIFY(!picker || !picker->isVisible());
            }
        } else {
            FormWorld::signIn("staff", {"sales.manage"}, 1);
            auto* form = _forms->open(new SaleFormScreen);
            main()->activateWindow();
            QVERIFY(keyboardIn(main()));
            if (dialog == "edit item") {
                form->addLine(lineOfProduct(ProductKind::toModel(*ProductKind::findByUuid("p-sugar"))));
                settleEvents();
                opener = form->linesView();
                form->linesView()->setCurrentIndex(form->linesView()->model()->index(0, 0));
            } else {
                opener = form->addItemButton();
            }
            opener->setFocus(Qt::TabFocusReason);
            typeKey(Qt::Key_Return, later());
            QTRY_VERIFY(shown<saleswidgets::LineItemDialog>());
            QPointer<saleswidgets::LineItemDialog> line = shown<saleswidgets::LineItemDialog>();
            QVERIFY(keyboardIn(line));
            if (dialog == "add item") line->chooseProduct(ProductKind::toModel(*ProductKind::findByUuid("p-rice")));
            line->qtyField()->lineEdit()->setFocus(Qt::TabFocusReason);
            line->qtyField()->lineEdit()->setText("3");
            typeKey(Qt::Key_Return, later());
            QTRY_VERIFY(!line || !line->isVisible());
            QCOMPARE(form->items().size(), 1);
            QCOMPARE(form->items().first().qty, 3.0);
        }
        QVERIFY2(keyboardOn(main(), opener), qPrintable(whereTheKeyboardIs()));
    }
};

QTEST_MAIN(TestStrayClicks)
#include "tst_stray_clicks.moc"
