// The list-screen kit on its own: number reading for forms, the grid or tiles by window width,
// the form's width, names per language (kept, cleared, fallback), the sync button and
// header, and the list screen's delete and paging paths over a fake binding.
#include <QtTest>

#include "core/listkit/confirm_dialog.h"
#include "core/listkit/date_picking.h"
#include "core/listkit/document_list_screen.h"
#include "core/listkit/form_field.h"
#include "core/listkit/busy_pieces.h"
#include "core/listkit/form_shell.h"
#include "core/listkit/item_delegate.h"
#include "core/listkit/item_view.h"
#include "core/listkit/language_tabs.h"
#include "core/listkit/list_picker.h"
#include "core/listkit/list_screen.h"
#include "core/listkit/sync_badge_button.h"
#include "core/listkit/sync_header.h"
#include "core/navigation/navigator.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "support/accessibility_events.h"
#include "support/test_environment.h"

#include <QAccessible>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>

using namespace listkit;

namespace {

// The uuid is the key that deletions are recorded under, and the name is what the model shows.
// Both come from the row number at creation, so a row that has moved still tells which item it
// was.
struct Thing {
    QString uuid;
    QString name;
};

// Leaves the content area blank, because the tests here look at geometry, buttons and signals and
// not at pixels. Card shapes, button rectangles and event handling all come from ItemDelegate
// itself.
class PlainDelegate : public ItemDelegate {
public:
    using ItemDelegate::ItemDelegate;

protected:
    void paintContent(QPainter*, const QRect&, const QModelIndex&, const QStyleOptionViewItem&) const override {}
};

// A list without a server: its items are set by the test, delete and loadMore can fail.
class FakeBinding : public ListBinding {
public:
    // The lambda tells the generic model how to get an item's display name. The model lives inside
    // the binding, so it is gone once the screen that owns the binding is destroyed.
    ItemListModel<Thing> model_{[](const Thing& t) { return t.name; }};
    // While set, remove() returns this text as the failure and records nothing. Empty means that
    // the deletion succeeds.
    std::optional<QString> deleteFailure;
    // Keys of successful deletions in the order they came. Keys are kept instead of rows so that a
    // test can tell which item went even after the rows have shifted.
    QStringList deleted;
    int loadMoreCalls = 0;
    std::optional<QString> failure;   // the list's read failed with it

    // Only two phases are possible here: error while failure is set, data otherwise. Loading is
    // never reported, so a screen over this binding goes straight to its rows or its error text.
    Phase phase() const override { return failure ? Phase::error : Phase::data; }
    QString errorMessage() const override { return failure.value_or(QString()); }
    QAbstractItemModel* model() override { return &model_; }
    int count() const override { return int(model_.items().size()); }
    // No sync state exists for this fake, which is why the tests that build a screen over it also
    // set showSyncButton to false.
    const SyncableList* syncList() const override { return nullptr; }
    std::function<void()> changed; // the screen's redraw
    // Keeps one callback, so a later watch replaces an earlier one. Tests call it by hand to make
    // the screen draw again after they change failure.
    void watch(QObject*, std::function<void()> onChange) override { changed = std::move(onChange); }
    void search(const QString&) override {}
    // Finishes without suspending and runs the redraw callback on the way. The phase stays as the
    // test set it, so a refresh during a failure meets the same failure again.
    QCoro::Task<void> refresh() override {
        if (changed) changed(); // read again, as it was
        co_return;
    }
    // The co_return after the throw is never reached, but it makes the function a coroutine. The
    // exception is therefore held in the returned task and comes out where that is awaited.
    // Without it the throw would go straight through the caller. The counter goes up first, so a
    // failed call is still counted.
    QCoro::Task<void> loadMore() override {
        ++loadMoreCalls;
        throw std::runtime_error("page 2 failed");
        co_return;
    }
    QString itemKey(int row) const override { return model_.item(row).uuid; }
    // Takes the key by value because a coroutine may outlive the caller's argument. An empty
    // result means success; a text is the reason that the user is shown.
    QCoro::Task<std::optional<QString>> remove(QString key) override {
        if (!deleteFailure) deleted << key;
        co_return deleteFailure;
    }
    QString itemName(int row, const QString&) const override { return model_.item(row).name; }
    void setLanguage(const QString&) override {}
};

// Builds n items numbered from 0: things(3) gives u0, u1 and u2, named "Thing 0" to "Thing 2".
// Zero gives an empty list.
QList<Thing> things(int n) {
    QList<Thing> out;
    for (int i = 0; i < n; ++i) out.append({QStringLiteral("u%1").arg(i), QStringLiteral("Thing %1").arg(i)});
    return out;
}

} // namespace

class TestListKit : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> _env;

    // A list screen over `binding` with plain cards and tiles, shown 1000 px wide.
    static ListScreen* showPlainList(navigation::Navigator& nav, const ListDescriptor& d, FakeBinding* binding) {
        // The delegates are made without a parent here and passed on as raw pointers, card first
        // and tile second, the same order that setDelegates takes.
        auto* screen = new ListScreen(
            d, [binding](QObject*) { return std::unique_ptr<ListBinding>(binding); },
            new PlainDelegate(ItemDelegate::Shape::card), new PlainDelegate(ItemDelegate::Shape::tile), {});
        nav.push(screen);
        nav.resize(1000, 700);
        nav.show();
        return screen;
    }

private slots:
    // Qt Test calls this once before the first test. The environment is held in a member so that
    // it stays up through all the tests instead of ending with this function.
    void initTestCase() { _env = std::make_unique<testsupport::TestEnvironment>(); }

    // Two results are kept apart: whether the text is acceptable, and whether it holds a number.
    // Blank text is valid without a value, so an optional form field can be left empty, while
    // "12,5" is invalid and has no value either.
    void readsNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value"); // NaN: no number
        const double none = qQNaN();
        QTest::newRow("empty") << "" << true << none;
        QTest::newRow("blanks") << "   " << true << none;
        QTest::newRow("blanks around") << " 12.5 " << true << 12.5;
        QTest::newRow("sign and exponent") << "-1.5e2" << true << -150.0;
        QTest::newRow("no leading digit") << ".5" << true << 0.5;
        QTest::newRow("decimal comma") << "12,5" << false << none;
        QTest::newRow("letters") << "twelve" << false << none;
        QTest::newRow("a point alone") << "." << false << none;
        QTest::newRow("infinity") << "inf" << false << none;
    }
    void readsNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const NumberRead read = readNumber(text);
        QCOMPARE(read.valid, valid);
        // NaN in the table stands for "no number", and it must be tested with qIsNaN because NaN
        // is not equal even to itself. For "   " the column is NaN, so has_value() must be false
        // although valid is true.
        QCOMPARE(read.value.has_value(), !qIsNaN(value));
        // The value is compared only when there is one, since reading an empty optional is
        // undefined. For "-1.5e2" this checks -1.5 times 100, which is -150.
        if (read.value) QCOMPARE(*read.value, value);
    }

    // A date field opens the "Date" dialog on a click on its text or on its calendar icon
    // ("Choose date"), on Enter and on Space, and takes the day chosen there.
    void dateFieldOpensTheCalendar_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("text clicked") << "text";
        QTest::newRow("calendar icon clicked") << "icon";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("Space") << "space";
    }
    void dateFieldOpensTheCalendar() {
        QFETCH(QString, way);
        QWidget page;
        auto* field = new QLineEdit(&page);
        auto* layout = new QVBoxLayout(&page);
        layout->addWidget(field);
        QDate day(2026, 12, 1);
        // The field gets a getter and a setter in place of a date of its own, so the day stays
        // with the caller. Here both work on the local variable, which lets the last line see what
        // the dialog handed back.
        openCalendarOn(field, [&day] { return day; }, [&day](QDate d) { day = d; });
        page.resize(300, 80);
        page.show();
        // Keyboard focus needs an active window, so the wait comes before setFocus and the key
        // presses.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        field->setFocus();
        if (way == "icon") {
            QToolButton* icon = nullptr;
            // The icon is an action inside the line edit, for which Qt makes a tool button as a
            // child. It is found by the action's text because the button has no name to look for.
            for (auto* b : field->findChildren<QToolButton*>())
                if (b->defaultAction() && b->defaultAction()->text() == "Choose date") icon = b;
            QVERIFY(icon);
            QTest::mouseClick(icon, Qt::LeftButton, {}, icon->rect().center());
        } else if (way == "text") {
            // Clicks near the left edge, at half height, to land on the text and stay away from
            // the icon.
            QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(10, field->height() / 2));
        } else {
            QTest::keyClick(field, way == "enter" ? Qt::Key_Return : Qt::Key_Space);
        }
        QDialog* dialog = nullptr;
        // The lookup is repeated until the dialog exists and is visible. The null check comes
        // first in the condition, so isVisible() is never called on a dialog that is not there
        // yet.
        QTRY_VERIFY((dialog = page.findChild<QDialog*>("DateDialog")) && dialog->isVisible());
        auto* calendar = dialog->findChild<QCalendarWidget*>();
        // Selecting a day is not enough by itself: the dialog must be accepted before the day is
        // expected to move from 1 to 24 December.
        calendar->setSelectedDate(QDate(2026, 12, 24));
        dialog->accept();
        QTRY_COMPARE(day, QDate(2026, 12, 24));
    }

    // The rows sit on both sides of the limit, so moving it by one pixel or changing the
    // comparison to "greater than" fails one of them.
    void gridFromDesktopWidthElseTiles_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("grid");
        QTest::newRow("1023: tiles") << 1023 << false;
        QTest::newRow("1024: grid") << 1024 << true;
        QTest::newRow("1280: grid") << 1280 << true;
    }
    void gridFromDesktopWidthElseTiles() {
        QFETCH(int, width);
        QFETCH(bool, grid);
        QWidget window;
        window.resize(width, 700);
        auto* view = new ItemView(&window);
        // The view is given the window's full width, so the width in the table is the one that
        // decides the layout whether the view or its window is measured.
        view->setGeometry(0, 0, width, 700);
        ItemListModel<Thing> model([](const Thing& t) { return t.name; });
        // Seven items fill two rows of three and start a third. Index 3 is then the first item of
        // the second row, which the grid check relies on.
        model.setItems(things(7));
        view->setModel(&model);
        view->setDelegates(new PlainDelegate(ItemDelegate::Shape::card), new PlainDelegate(ItemDelegate::Shape::tile));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Asks for the layout explicitly and then lets pending events run, so that the rectangles
        // read below belong to the final size.
        view->relayout();
        QCoreApplication::processEvents();
        QCOMPARE(view->isGrid(), grid);
        const QRect first = view->visualRect(model.index(0));
        const QRect second = view->visualRect(model.index(1));
        const QRect fourth = view->visualRect(model.index(3));
        if (grid) {
            QCOMPARE(second.top(), first.top());                      // three a row
            QCOMPARE(view->visualRect(model.index(2)).top(), first.top());
            QVERIFY(fourth.top() > first.top());
            // The cell that visualRect gives is not the drawn card, so the card's own rectangle is
            // asked of the delegate. Gap and aspect are checked on what the user sees.
            const QRect card = view->cardDelegate()->cardRect(first);
            // The distance between two left edges less one card's width is the gap. With cards 300
            // wide, for example, the second must start 316 to the right of the first.
            QCOMPARE(second.left() - first.left() - card.width(), ItemView::gridSpacing); // 16 apart
            // The cast to qreal keeps this from being an integer division, which would drop the
            // fraction. The tolerance of 0.05 absorbs the rounding of width and height to whole
            // pixels.
            QVERIFY(qAbs(qreal(card.width()) / card.height() - ItemView::cardAspect) < 0.05);
        } else {
            QVERIFY(second.top() > first.top()); // one a row
            const QRect a = view->tileDelegate()->cardRect(first);
            const QRect b = view->tileDelegate()->cardRect(second);
            // QRect::bottom() is the last row inside the rectangle, top + height - 1, hence the
            // extra 1. A tile at 0 with height 80 has bottom 79; the next at 92 gives 92 - 79 - 1
            // = 12.
            QCOMPARE(b.top() - a.bottom() - 1, ItemView::tileSpacing); // 12 apart
        }
    }

    // The cap is the width given to the constructor and applies from 700 px on. At 699 the same
    // 520 is passed and must have no effect, which shows that the window's width decides and not
    // the cap.
    void formColumnIsNarrowFromSevenHundred_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<bool>("capped");
        QTest::newRow("699: full width") << 699 << 520 << false;
        QTest::newRow("700: 520") << 700 << 520 << true;
        QTest::newRow("1280: 600") << 1280 << 600 << true;
    }
    void formColumnIsNarrowFromSevenHundred() {
        QFETCH(int, width);
        QFETCH(int, maxWidth);
        QFETCH(bool, capped);
        FormShell shell(QStringLiteral("Add Unit"), maxWidth);
        shell.addField(FormField::text(QStringLiteral("Unit Code *")));
        shell.resize(width, 600);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QCoreApplication::processEvents();
        // Below the limit the column may lose some width to margins, so up to 60 px less is
        // accepted: at 699 it must be wider than 639. From 700 the width must match the cap
        // exactly.
        if (capped) QCOMPARE(shell.column()->width(), maxWidth);
        else QVERIFY(shell.column()->width() > width - 60);
        // Both buttons equally wide; saving disables both.
        QVERIFY(qAbs(shell.cancelButton()->width() - shell.saveButton()->width()) <= 1);
        // Disabling both buttons keeps a second save or a cancel from starting while the first
        // save runs. The label is emptied to make room for the spinner.
        shell.setSaving(true);
        QVERIFY(!shell.cancelButton()->isEnabled());
        QVERIFY(!shell.saveButton()->isEnabled());
        QVERIFY(shell.saveButton()->text().isEmpty());
        // The spinner stands in the middle of the button, where its text was.
        QCoreApplication::processEvents();
        const auto* spinner = shell.saveButton()->findChild<Spinner*>();
        QVERIFY(spinner && spinner->isVisible());
        // Both centres are compared in the button's own coordinates, so the spinner's centre is
        // mapped there first. A Manhattan distance of 2 allows one pixel of rounding on each axis.
        const QPoint centre = spinner->mapTo(shell.saveButton(), spinner->rect().center());
        QVERIFY2((centre - shell.saveButton()->rect().center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("spinner centre %1,%2").arg(centre.x()).arg(centre.y())));
    }

    // Escape in a drop-down's open list closes the list and keeps the form with its input;
    // the next Escape cancels the form.
    void escapeInAnOpenDropDownClosesOnlyTheList() {
        FormShell shell(QStringLiteral("Add User"), 600);
        auto* role = new QComboBox;
        role->addItems({QStringLiteral("Staff"), QStringLiteral("Branch Admin")});
        shell.addField(new FormField(QStringLiteral("Role"), role));
        shell.showForm();
        shell.resize(800, 600);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        // Both signals are watched from before the first key, so a key press that leaks from the
        // open list to the form is caught at the point where it happens.
        QSignalSpy cancelled(&shell, &FormShell::cancelRequested);
        QSignalSpy saved(&shell, &FormShell::saveRequested);
        role->setFocus();
        role->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        QWidget* list = role->view();
        // The key goes to the popup's view, as it would while the list is open. Closing may take
        // an event loop turn, so the test waits for it before it checks that the form was not
        // cancelled.
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(cancelled.size(), 0);
        // Enter in the open list picks the entry and does not save.
        role->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        // The current entry is "Staff" at index 0, so one step down marks "Branch Admin" and
        // Return takes it. The same Return must not reach the form as a save.
        QTest::keyClick(role->view(), Qt::Key_Down);
        QTest::keyClick(role->view(), Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(role->currentText(), QString("Branch Admin"));
        QCOMPARE(saved.size(), 0);
        // With the list closed the drop-down has no use for Escape, so the key has to travel on to
        // the form and cancel it. The count of 1 also shows that the earlier Escape added nothing.
        QTest::keyClick(role, Qt::Key_Escape);
        QCOMPARE(cancelled.size(), 1);
    }

    // Enter on a focused button presses that button ("Cancel", a form's own "Add Unit"); in a
    // field it saves.
    void enterPressesTheFocusedButton() {
        FormShell shell(QStringLiteral("Add Product"), 600);
        // The name row is filled after the rows below it are made (as a language's name field
        // is, once the languages arrive): Tab still follows the rows as they stand.
        auto* nameRow = new QWidget;
        auto* nameRowLayout = new QVBoxLayout(nameRow);
        shell.addField(nameRow);
        auto* addUnit = new QPushButton(QStringLiteral("Add Unit"));
        shell.addField(addUnit);
        auto* name = FormField::text(QStringLiteral("Name"));
        nameRowLayout->addWidget(name);
        shell.showForm();
        shell.resize(800, 600);
        shell.show();
        // Focus checks through QApplication::focusWidget() need an active window, so the window is
        // activated and waited for before any focus is set.
        QApplication::setActiveWindow(&shell);
        QVERIFY(QTest::qWaitForWindowActive(&shell));
        QSignalSpy saved(&shell, &FormShell::saveRequested);
        QSignalSpy cancelled(&shell, &FormShell::cancelRequested);
        QSignalSpy added(addUnit, &QPushButton::clicked);
        addUnit->setFocus();
        QTest::keyClick(addUnit, Qt::Key_Return);
        QCOMPARE(added.size(), 1);
        shell.cancelButton()->setFocus();
        QTest::keyClick(shell.cancelButton(), Qt::Key_Return);
        QCOMPARE(cancelled.size(), 1);
        // Checked after both button presses, so that neither Return was also taken as a save. The
        // one save counted next then comes from the name field alone.
        QCOMPARE(saved.size(), 0);
        name->lineEdit()->setFocus();
        QTest::keyClick(name->lineEdit(), Qt::Key_Return);
        QCOMPARE(saved.size(), 1);

        // Tab goes through the rows and then to "Cancel" and "Save", as they stand.
        QTest::keyClick(name->lineEdit(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), addUnit);
        QTest::keyClick(addUnit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), shell.cancelButton());
        QTest::keyClick(shell.cancelButton(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), shell.saveButton());
    }

    // Four cases meet in one record: English is left alone, Malayalam is offered and emptied,
    // Kannada is offered but new, and Tamil is stored but not offered. The last must survive a
    // save, or editing a name would delete translations that the user never saw.
    void namesKeepUnshownLanguagesAndDropClearedOnes() {
        FormShell shell(QStringLiteral("Edit Category"), 520);
        // The tabs are a local object with the shell as parent, so they must be declared after it.
        // Locals are destroyed in reverse order, and the tabs then leave the shell before it
        // deletes its remaining children.
        LanguageTabs tabs(&shell, QStringLiteral("Category Name"),
                          jsonio::Translations{{"en", "Tea"}, {"ml", "ചായ"}, {"ta", "தேநீர்"}});
        tabs.setLanguages({{"en", "English"}, {"ml", "Malayalam"}, {"kn", "Kannada"}});
        QCOMPARE(shell.tabBar()->count(), 3);
        // The star marks the one required language. Kannada's label has none, so it may stay
        // empty.
        QCOMPARE(tabs.field("en")->label(), QString("Category Name (English) *"));
        QCOMPARE(tabs.field("kn")->label(), QString("Category Name (Kannada)"));
        // Empties a name that the record held. It must differ from a language that is not offered:
        // the first is the user's choice to remove the name, the second is no choice at all.
        tabs.field("ml")->lineEdit()->clear();
        tabs.field("kn")->lineEdit()->setText("  ಚಹಾ ");
        const jsonio::Translations names = tabs.names();
        QCOMPARE(names.value("en"), QString("Tea"));
        QVERIFY(!names.value("ml"));                        // cleared: removed
        QCOMPARE(names.value("kn"), QString("ಚಹಾ"));        // trimmed
        QCOMPARE(names.value("ta"), QString("தேநீர்"));     // not shown: kept
    }

    // Alone in a tall form the names card keeps its own height: the spare height goes below
    // the buttons, not into a gap between a name's label and its input.
    void namesCardKeepsItsHeightInATallForm() {
        FormShell shell(QStringLiteral("Add Category"), 520);
        auto* tabs = new LanguageTabs(&shell, QStringLiteral("Category Name"), {});
        tabs->setLanguages({{"en", "English"}, {"ml", "Malayalam"}});
        shell.addField(tabs);
        shell.showForm();
        shell.resize(1280, 720);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QCoreApplication::processEvents();
        // Comparing with the size hint catches a layout that stretches the card: 720 px is far
        // more than two buttons and one name need, so spare height is there to be handed out.
        QCOMPARE(tabs->height(), tabs->sizeHint().height());
    }

    void englishNameRequiredWhicheverTabShows() {
        FormShell shell(QStringLiteral("Add Category"), 520);
        LanguageTabs tabs(&shell, QStringLiteral("Category Name"), {});
        tabs.setLanguages({{"en", "English"}, {"ml", "Malayalam"}});
        // Leaves the Malayalam tab in front, so that the fault lies on a tab the user cannot see.
        // A failed validation must bring tab 0 forward, or saving would seem to do nothing.
        shell.tabBar()->setCurrentIndex(1);
        // Blanks count as no name. A check for an empty string alone would let this text pass.
        tabs.field("en")->lineEdit()->setText("   ");
        QVERIFY(!tabs.validate());
        QCOMPARE(tabs.field("en")->error(), QString("English name required"));
        QCOMPARE(shell.tabBar()->currentIndex(), 0);
        // Without English offered nothing is required.
        LanguageTabs other(&shell, QStringLiteral("Category Name"), {});
        // The rule holds only while English is among the languages offered, since otherwise the
        // user would have no field in which to meet it.
        other.setLanguages({{"ml", "Malayalam"}});
        QVERIFY(other.validate());
    }

    void fallbackOffersEnglishAndTheRecordsLanguages() {
        FormShell shell(QStringLiteral("Edit Product"), 600);
        LanguageTabs tabs(&shell, QStringLiteral("Product Name"), jsonio::Translations{{"ml", "അരി"}, {"kn", "ಅಕ್ಕಿ"}});
        // Used when the languages cannot be read. English comes first because it is the required
        // one, then the languages the record already has, so that its names can still be edited.
        tabs.setFallback();
        QStringList codes;
        for (const AppLanguage& l : tabs.languages()) codes << l.code;
        QCOMPARE(codes, QStringList({"en", "ml", "kn"}));
        QCOMPARE(tabs.noticeText(), LanguageTabs::kLanguagesUnavailable);
        // Once the languages do arrive they replace the fallback and its notice. Kannada is no
        // longer offered then, yet its name must still come back from names().
        tabs.setLanguages({{"en", "English"}, {"ml", "Malayalam"}});
        QVERIFY(tabs.noticeText().isEmpty());
        QCOMPARE(tabs.names().value("kn"), QString("ಅಕ್ಕಿ"));
    }

    // The badge text depends on the count alone and the tooltip on the syncing state alone, so the
    // count goes to 0 while syncing is still on and the badge must empty all the same.
    void syncButtonAndHeader() {
        SyncBadgeButton button;
        QVERIFY(button.badgeText().isEmpty());
        QCOMPARE(button.toolTip(), QString("Sync"));
        button.setCount(12);
        QCOMPARE(button.badgeText(), QString("12"));
        button.setCount(100000); // a busy store's count keeps within the badge
        QCOMPARE(button.badgeText(), QString("99+"));
        button.setSyncing(true);
        QCOMPARE(button.toolTip(), QString("Syncing..."));
        button.setCount(0);
        QVERIFY(button.badgeText().isEmpty());

        SyncHeader header(QStringLiteral("products"));
        header.showLastSync(QStringLiteral("Never synced"));
        QCOMPARE(header.text(), QString("Last sync: Never synced"));
        QVERIFY(!header.isShowingProgress());
        header.showSyncing(2, 5);
        QCOMPARE(header.text(), QString("Syncing 2 / 5 products"));
        QVERIFY(header.isShowingProgress());
        // A total of zero is shown as it is. The header must take it without dividing by it or
        // falling back to the last sync text.
        header.showSyncing(0, 0);
        QCOMPARE(header.text(), QString("Syncing 0 / 0 products"));
        // With an empty noun the text must end at the total, without a trailing space.
        SyncHeader bare{QString()};
        bare.showSyncing(2, 5);
        QCOMPARE(bare.text(), QString("Syncing 2 / 5"));
    }

    // A card that acts only through its buttons: a tap elsewhere on it does nothing, the edit
    // and delete buttons still act.
    void cardThatIgnoresATap() {
        ItemListModel<Thing> model{[](const Thing& t) { return t.name; }};
        model.setItems(things(1));
        PlainDelegate card(ItemDelegate::Shape::card);
        // Only the tap on the card's body is turned off. Both buttons are checked afterwards
        // because they go through the same editorEvent and could be lost with it.
        card.setTapEdits(false);
        QSignalSpy edits(&card, &ItemDelegate::editRequested);
        QSignalSpy deletes(&card, &ItemDelegate::deleteRequested);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 340, 100);
        // The button rectangles are worked out from the drawn card and not from the whole cell, so
        // the card's rectangle is needed before the tap points can be found.
        const QRect inside = card.cardRect(option.rect);
        const auto tap = [&](QPoint at) {
            // A mouse release alone is sent, because that is the event the delegate answers. No
            // view is involved, so the option and the index are passed by hand.
            QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            card.editorEvent(&release, &model, option, model.index(0));
        };
        tap(inside.topLeft() + QPoint(20, 20));
        QCOMPARE(edits.count(), 0);
        tap(ItemDelegate::editButtonRect(inside).center());
        QCOMPARE(edits.count(), 1);
        tap(ItemDelegate::deleteButtonRect(inside).center());
        QCOMPARE(deletes.count(), 1);
    }

    // A screen reader finds the items and the buttons painted on them, named, and pressing a
    // button does what a click on it does.
    void paintedButtonsAreInTheAccessibilityTree_data() {
        QTest::addColumn<bool>("menu");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("edit and delete") << false << QStringList{"Edit", "Delete"};
        QTest::newRow("menu") << true << QStringList{"Menu"};
    }
    void paintedButtonsAreInTheAccessibilityTree() {
        QFETCH(bool, menu);
        QFETCH(QStringList, buttons);
        ItemListModel<Thing> model{[](const Thing& t) { return t.name; }};
        model.setItems(things(3));
        ItemView view;
        auto* card = new PlainDelegate(ItemDelegate::Shape::card);
        auto* tile = new PlainDelegate(ItemDelegate::Shape::tile);
        card->setMenuButton(menu);
        tile->setMenuButton(menu);
        view.setDelegates(card, tile);
        view.setModel(&model);
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy deletes(&view, &ItemView::deleteRequested);
        QSignalSpy menus(&view, &ItemView::menuRequested);

        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 3);
        // The middle item is used so that a mix-up with the first or last row would show. Its
        // position must also come back through indexOfChild, since screen readers walk the tree in
        // both directions.
        QAccessibleInterface* item = list->child(1);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name), QString("Thing 1"));
        QCOMPARE(list->indexOfChild(item), 1);
        QStringList names;
        for (int i = 0; i < item->childCount(); ++i) {
            QCOMPARE(item->child(i)->role(), QAccessible::Button);
            // The buttons are painted and are no widgets, so their rectangles are computed. Lying
            // inside the item is what lets a screen reader's pointer find them.
            QVERIFY(item->rect().contains(item->child(i)->rect()));
            names << item->child(i)->text(QAccessible::Name);
        }
        QCOMPARE(names, buttons);
        // Presses the last button: index 1, "Delete", in the first row of the table, and index 0,
        // "Menu", in the second. The signal that follows must carry row 1, the item it was pressed
        // on.
        item->child(buttons.size() - 1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(menu ? menus.count() : deletes.count(), 1);
        QCOMPARE((menu ? menus : deletes).first().first().toInt(), 1);
    }

    // Shift+F10 and the menu key open the current item's menu, or the first item's when none
    // is current yet (no arrow key needed first).
    void menuKeyOpensAMenuWithoutAnArrowFirst_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    }
    void menuKeyOpensAMenuWithoutAnArrowFirst() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ItemListModel<Thing> model{[](const Thing& t) { return t.name; }};
        model.setItems(things(3));
        ItemView view;
        auto* card = new PlainDelegate(ItemDelegate::Shape::card);
        auto* tile = new PlainDelegate(ItemDelegate::Shape::tile);
        card->setMenuButton(true);
        tile->setMenuButton(true);
        view.setDelegates(card, tile);
        view.setModel(&model);
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Qt's item views may choose a current item by themselves when they get the focus.
        // Clearing it here makes sure that the first key press meets the case without one.
        view.setCurrentIndex({});
        QSignalSpy menus(&view, &ItemView::menuRequested);
        QTest::keyClick(&view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(menus.count(), 1);
        QCOMPARE(menus.first().first().toInt(), 0);
        view.setCurrentIndex(model.index(2));
        QTest::keyClick(&view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // last() is read because the spy still holds the first signal, which was for row 0.
        QCOMPARE(menus.last().first().toInt(), 2);
    }

    // Rows end above the add button where there is one, and reach the bottom where there is none.
    void rowsKeepRoomForTheAddButtonOnly_data() {
        QTest::addColumn<QString>("addLabel");
        QTest::newRow("with an add button") << QStringLiteral("Add Thing");
        QTest::newRow("without") << QString();
    }
    void rowsKeepRoomForTheAddButtonOnly() {
        QFETCH(QString, addLabel);
        navigation::Navigator nav({});
        auto* raw = new FakeBinding;
        // Forty items are more than fit in 700 px, so the rows do run to the end of the viewport.
        raw->model_.setItems(things(40));
        ListDescriptor d;
        d.title = "Things";
        d.addLabel = addLabel;
        d.showSyncButton = false;
        auto* screen = showPlainList(nav, d, raw);
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        QCoreApplication::processEvents();
        ItemView* view = screen->itemView();
        // The viewport's bottom edge is where rows stop being visible, in the view's coordinates.
        // It is mapped to the screen below, because the add button's geometry is not measured from
        // the view.
        const int rowsEnd = view->viewport()->geometry().bottom();
        if (auto* add = screen->findChild<QPushButton*>("AddButton"))
            QVERIFY(view->mapTo(screen, QPoint(0, rowsEnd)).y() < add->geometry().top());
        else
            QVERIFY(view->height() - rowsEnd <= 8);
    }

    // The clear button that the search field shows once text is typed is a named button, and
    // pressing it through the screen reader clears the search.
    void searchClearButtonIsNamed() {
        navigation::Navigator nav({});
        ListDescriptor d;
        d.title = "Things";
        d.searchHint = "Search thing";
        d.showSyncButton = false;
        auto* screen = showPlainList(nav, d, new FakeBinding);
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        QLineEdit* search = screen->searchField();
        // The clear button appears only with text in the field, so something must be typed before
        // the accessible children are searched.
        QTest::keyClicks(search, "ab");
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(search);
        QAccessibleInterface* clear = nullptr;
        // The field has more than one button inside it. Hidden ones and the one named "Search" are
        // passed over, which leaves the clear button whatever name it has; the name is then
        // checked separately, so a wrong one gives a clear message.
        for (int i = 0; i < field->childCount(); ++i)
            if (QAccessibleInterface* c = field->child(i); c->role() == QAccessible::Button && !c->state().invisible &&
                                                          c->text(QAccessible::Name) != "Search")
                clear = c;
        QVERIFY(clear);
        QCOMPARE(clear->text(QAccessible::Name), QString("Clear search"));
        clear->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(search->text(), QString());
    }

    // A drop-down keeps its label as its name once an entry is chosen; the entry is its value.
    // Labelled by a form field, by a caption whose buddy it is, or by its accessible name alone.
    void chosenDropDownKeepsItsLabel_data() {
        QTest::addColumn<QString>("labelling");
        QTest::addColumn<bool>("editable");
        QTest::newRow("form field") << "field" << false;
        QTest::newRow("editable, in a form field") << "field" << true;
        QTest::newRow("caption") << "caption" << false;
        QTest::newRow("accessible name") << "name" << false;
    }
    void chosenDropDownKeepsItsLabel() {
        QFETCH(QString, labelling);
        QFETCH(bool, editable);
        QWidget form;
        auto* column = new QVBoxLayout(&form);
        auto* combo = new QComboBox;
        combo->setEditable(editable);
        combo->addItems({"Cash", "Bank"});
        // Starts with nothing chosen, as a new form does. The label must be the name before and
        // after a choice, and the failure to guard against is the chosen entry taking its place.
        combo->setCurrentIndex(-1);
        if (labelling == "field") {
            column->addWidget(new FormField("Account Head", combo));
        } else if (labelling == "caption") {
            auto* caption = new QLabel("Account Head");
            caption->setBuddy(combo);
            column->addWidget(caption);
            column->addWidget(combo);
        } else {
            combo->setAccessibleName("Account Head");
            combo->setPlaceholderText("Account Head");
            column->addWidget(combo);
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(combo);
        QCOMPARE(read->role(), QAccessible::ComboBox);
        // Linux's bridge publishes no value text: the entry goes as the drop-down's text.
        QVERIFY(read->textInterface());
        // A function and not a stored string, because the text has to be read again after each
        // change.
        const auto entry = [read] { return read->textInterface()->text(0, read->textInterface()->characterCount()); };
        combo->setCurrentIndex(0);
        QCOMPARE(read->text(QAccessible::Name), QString("Account Head"));
        QCOMPARE(read->text(QAccessible::Value), QString("Cash"));
        QCOMPARE(entry(), QString("Cash"));
        combo->setCurrentIndex(1);
        QCOMPARE(read->text(QAccessible::Name), QString("Account Head"));
        QCOMPARE(read->text(QAccessible::Value), QString("Bank"));
        QCOMPARE(entry(), QString("Bank"));
        if (editable) {
            // Typed text that matches no entry leaves "Bank" as the last one chosen. What is read
            // out must follow the edit field and not the chosen entry.
            combo->lineEdit()->setText("Ba");
            QCOMPARE(entry(), QString("Ba"));
        }
    }

    // The item chosen stays shown and chosen while the list offered does not hold it (deleted
    // elsewhere, or a long list not read to its end yet), until the user chooses another.
    void pickerShowsTheChosenItemWhenNotOffered_data() {
        QTest::addColumn<QString>("how"); // how "b" came to be chosen
        QTest::newRow("chosen by the user") << "user";
        QTest::newRow("set by the form") << "form";
    }
    void pickerShowsTheChosenItemWhenNotOffered() {
        QFETCH(QString, how);
        ListPicker picker;
        QComboBox* combo = picker.comboBox();
        QSignalSpy chosen(&picker, &ListPicker::chosen);
        picker.setEntries({{"a", "Alpha"}, {"b", "Bravo"}});
        if (how == "user") {
            combo->setCurrentIndex(1);
            // QComboBox sends activated only when the user chooses, not on setCurrentIndex. It is
            // emitted by hand so that the picker takes this as the user's choice.
            emit combo->activated(1);
            QCOMPARE(chosen.size(), 1);
        } else {
            picker.setChosen(ListPicker::Entry{"b", "Bravo"});
        }
        // "b" is no longer in the list, and still it has to stay chosen. Dropping it would change
        // a record merely because the list was read again.
        picker.setEntries({{"a", "Alpha"}}); // read again without it
        QCOMPARE(combo->currentText(), QString("Bravo"));
        QCOMPARE(picker.chosenKey(), std::optional<QString>("b"));
        emit combo->activated(combo->currentIndex()); // the entry shown, chosen again: no other item
        QCOMPARE(picker.chosenKey(), std::optional<QString>("b"));
        // Now the list holds "b" itself, at index 2. The entry kept for it must give way to this
        // one, so the count is 3 and not 4, and the new name is shown.
        picker.setEntries({{"a", "Alpha"}, {"c", "Charlie"}, {"b", "Bravo (renamed)"}}); // read to its end
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentIndex(), 2);
        QCOMPARE(combo->currentText(), QString("Bravo (renamed)"));
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        // After "a" is chosen nothing needs "b" any more. A count of 1 shows that the kept entry
        // goes with the choice and does not pile up.
        picker.setEntries({{"a", "Alpha"}});
        QCOMPARE(combo->count(), 1);
        QCOMPARE(picker.chosenKey(), std::optional<QString>("a"));
    }

    // A seeded walk of lists read again (any part of them, in any order, renamed), the user's
    // choices and the form's own, checked at every step against a model of the item chosen:
    // the picker keeps it, shows it by the name the list gives it (else the one it had) and
    // offers each item once.
    void pickerAgainstAModel_data() {
        QTest::addColumn<quint32>("seed");
        // The seeds are fixed, so a failure can be run again step for step. The seed is in the
        // row's name and in every failure message.
        for (quint32 seed : {5u, 808u, 31337u}) QTest::addRow("seed %u", seed) << seed;
    }
    void pickerAgainstAModel() {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        ListPicker picker;
        QComboBox* combo = picker.comboBox();
        const QStringList keys{"a", "b", "c", "d", "e"};
        // Holds the key and the text that the picker should show. Each step changes it by the
        // simplest rule that fits, and the picker is compared with it afterwards.
        std::optional<ListPicker::Entry> chosen; // the model
        QList<ListPicker::Entry> offered;
        for (int step = 0; step < 300; ++step) {
            QString did;
            switch (random.bounded(3)) {
            case 0: {
                offered.clear();
                // Each key is kept with a chance of two in three and inserted at a random place
                // from 0 to the current size, which gives any order. The digit from 0 to 2 changes
                // the name between reads: "a" may be "A0" once and "A2" the next time.
                for (const QString& key : keys)
                    if (random.bounded(3) != 0)
                        offered.insert(int(random.bounded(offered.size() + 1)),
                                       {key, key.toUpper() + QString::number(random.bounded(3))});
                did = "read again";
                picker.setEntries(offered);
                // A chosen item that the new list holds takes the list's name. If it is not there,
                // the model keeps the old text, as the picker must.
                for (const ListPicker::Entry& e : offered)
                    if (chosen && e.key == chosen->key) chosen->text = e.text;
                break;
            }
            case 1: {
                // An empty drop-down gives the user nothing to choose. The continue belongs to the
                // outer loop, so this step ends without any checks.
                if (combo->count() == 0) continue;
                const int entry = int(random.bounded(combo->count()));
                did = QString("user chose entry %1").arg(entry);
                combo->setCurrentIndex(entry);
                emit combo->activated(entry);
                // The entry after the offered ones is the kept item. With two items offered and a
                // third one chosen, entry 2 is that item, and choosing it again changes nothing in
                // the model.
                if (entry < offered.size()) chosen = offered.at(entry);
                break;
            }
            case 2:
                if (random.bounded(2) == 0) {
                    did = "form chose none";
                    chosen.reset();
                } else {
                    const QString key = keys.at(int(random.bounded(keys.size())));
                    did = "form chose " + key;
                    // The form may know an item by an older name. That text stands only while the
                    // item is not offered; the loop after it puts the list's name in its place.
                    chosen = ListPicker::Entry{key, "Held " + key};
                    for (const ListPicker::Entry& e : offered)
                        if (e.key == key) chosen->text = e.text;
                }
                picker.setChosen(chosen);
                break;
            }
            const QString where = QString("seed %1, step %2: %3").arg(seed).arg(step).arg(did);
            QVERIFY2(picker.chosenKey() == (chosen ? std::optional(chosen->key) : std::nullopt), qPrintable(where));
            QStringList shownKeys;
            for (int i = 0; i < combo->count(); ++i) shownKeys << combo->itemData(i).toString();
            QVERIFY2(shownKeys.removeDuplicates() == 0, qPrintable(where + ": an item offered twice"));
            bool listed = false;
            for (const ListPicker::Entry& e : offered) listed |= chosen && e.key == chosen->key;
            // The drop-down holds what is offered, plus one entry for a chosen item that the list
            // lacks. With three offered and the chosen one absent that makes 4, otherwise 3.
            QVERIFY2(combo->count() == offered.size() + (chosen && !listed ? 1 : 0), qPrintable(where));
            if (chosen) {
                QVERIFY2(combo->currentText() == chosen->text, qPrintable(where + ": shows " + combo->currentText()));
                QVERIFY2(combo->currentData().toString() == chosen->key, qPrintable(where));
            } else {
                // With nothing chosen no entry may be current, or the first one would look like a
                // choice that nobody made.
                QVERIFY2(combo->currentIndex() == -1, qPrintable(where));
            }
        }
    }

    void deleteAsksThenReportsAFailureInASnackBar() {
        navigation::Navigator nav({});
        auto* raw = new FakeBinding;
        raw->model_.setItems(things(3));
        ListDescriptor d;
        d.title = "Things";
        d.deleteTitle = "Delete Thing";
        d.showSyncButton = false;
        auto* screen = showPlainList(nav, d, raw);
        QVERIFY(QTest::qWaitForWindowExposed(&nav));

        // Looked up again at every use, since the dialog closes and a new one is made for the next
        // question. A stored pointer would be left dangling.
        const auto dialog = [&] { return screen->findChild<QDialog*>("ConfirmDeleteDialog"); };
        // Returns while the question is still open, so the test can press the dialog's buttons
        // itself.
        screen->confirmAndDelete(1);
        QVERIFY(dialog());
        QCOMPARE(dialog()->findChild<QLabel*>("ConfirmDeleteMessage")->text(),
                 QString("Are you sure you want to delete \"Thing 1\"?"));
        dialog()->findChild<QPushButton*>("ConfirmDeleteCancel")->click();
        QTRY_VERIFY(!dialog());
        QVERIFY(raw->deleted.isEmpty());

        // The rows change while the question is open: the item asked about is deleted.
        screen->confirmAndDelete(1);
        // The rows become u1 and u2, so row 1 is now u2. Expecting u1 to be deleted proves that
        // the key was taken when the question was asked and not when it was answered.
        raw->model_.setItems(things(3).mid(1));
        dialog()->findChild<QPushButton*>("ConfirmDeleteButton")->click();
        QTRY_COMPARE(raw->deleted, QStringList({"u1"}));

        // From here on remove() fails, so the snack bar has to carry the reason it returned. The
        // rows are left as they are.
        raw->deleteFailure = "store not open";
        screen->confirmAndDelete(0);
        dialog()->findChild<QPushButton*>("ConfirmDeleteButton")->click();
        QTRY_VERIFY(widgets::currentSnackBar(screen));
        QCOMPARE(widgets::currentSnackBar(screen)->text(), QString("Delete failed: store not open"));

        // A failing loadMore started by scrolling stays inside the screen.
        raw->model_.setItems(things(300));
        QCoreApplication::processEvents();
        QScrollBar* bar = screen->itemView()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_VERIFY(raw->loadMoreCalls > 0);
    }
    // A list whose read failed shows its own text; a store found damaged is said under it,
    // with its folder.
    void aListThatCannotBeReadSaysWhy_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        const QString damaged = "The store in /home/shop/.local/share/mondrel/objectbox is damaged (MDB_CORRUPTED: Located "
                                "page was wrong type); its files are kept as they are";
        QTest::newRow("damaged store") << damaged << "Failed to load things\n" + damaged;
        QTest::newRow("another failure") << "Cannot begin a read transaction: Bad file descriptor" << "Failed to load things";
    }
    void aListThatCannotBeReadSaysWhy() {
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        navigation::Navigator nav({});
        auto* raw = new FakeBinding;
        // Set before the screen is made, so the failure is already there at its first read and no
        // redraw is needed.
        raw->failure = failure;
        ListDescriptor d;
        d.title = "Things";
        d.errorText = "Failed to load things";
        d.showSyncButton = false;
        auto* screen = showPlainList(nav, d, raw);
        QCOMPARE(screen->messageText(), shown);
    }

    // A failure shown in place of what a screen or a form reads (a list, the lists a form
    // waits for, a drop-down's entries, the languages) is spoken as it comes, and not again as
    // it is drawn again alike; gone and come again, it is spoken again.
    void aFailureIsSpokenAsItComes_data() {
        QTest::addColumn<QString>("place");
        for (const char* place : {"list", "form's lists", "drop-down", "languages"}) QTest::newRow(place) << place;
    }
    void aFailureIsSpokenAsItComes() {
        QFETCH(QString, place);
        navigation::Navigator nav({});
        FormShell shell(QStringLiteral("Add Product"), 600);
        // Gives four different widgets one switch, so the same sequence of checks runs over each.
        // The lambdas hold raw pointers to objects owned by the shell or the screen, which outlive
        // every call here.
        std::function<void(bool)> fail; // shows the failure, or what stands when it is gone
        QString text;
        if (place == "list") {
            auto* raw = new FakeBinding;
            ListDescriptor d;
            d.title = "Things";
            d.errorText = text = "Failed to load things";
            d.showSyncButton = false;
            showPlainList(nav, d, raw);
            // The callback is the one the screen registers through watch, so it can be called only
            // after the screen exists. The phase is changed first, because the redraw reads it.
            fail = [raw](bool failed) {
                raw->failure = failed ? std::optional<QString>("store not open") : std::nullopt;
                raw->changed();
            };
        } else if (place == "form's lists") {
            auto* page = new WaitingPage(&shell);
            text = "Customer load error";
            fail = [page, text](bool failed) { failed ? page->showError(text) : page->showLoading(); };
        } else if (place == "drop-down") {
            auto* picker = new ListPicker(&shell);
            text = "Failed to load categories";
            fail = [picker, text](bool failed) { failed ? picker->showFailure(text) : picker->showLoading(); };
        } else {
            auto* tabs = new LanguageTabs(&shell, QStringLiteral("Product Name"), {});
            text = LanguageTabs::kLanguagesUnavailable;
            fail = [tabs](bool failed) { failed ? tabs->setFallback() : tabs->setLanguages({{"en", "English"}}); };
        }
        shell.show();
        // Made after the widgets are shown, so that anything spoken while they were set up stays
        // out of the counts.
        const testsupport::AccessibilityEvents events;
        fail(true);
        QCOMPARE(events.alerts(), QStringList{text});
        // Lets queued redraws run, so that a repeat that comes a moment late would be counted too.
        QCoreApplication::processEvents();
        fail(true); // drawn again
        QCOMPARE(events.alerts(), QStringList{text});
        // Taking the failure away has to reset what was last spoken. Otherwise the next failure
        // with the same text would pass for a redraw and stay silent, and the list would hold one
        // entry instead of two.
        fail(false);
        QCoreApplication::processEvents();
        fail(true);
        QCOMPARE(events.alerts(), (QStringList{text, text}));
    }

    // A refresh that meets the failure shown says it again, once.
    void aRefreshThatFailsAgainSaysSo() {
        navigation::Navigator nav({});
        auto* raw = new FakeBinding;
        raw->failure = "store not open";
        ListDescriptor d;
        d.title = "Things";
        d.errorText = "Failed to load things";
        d.showSyncButton = false;
        auto* screen = showPlainList(nav, d, raw);
        QCoreApplication::processEvents();
        // Recording starts after the first failure has been shown and spoken, so the one alert
        // expected comes from the refresh.
        const testsupport::AccessibilityEvents events;
        // Runs the event loop until the task is done. The fake redraws with the same failure,
        // which a plain redraw would pass over in silence; since the user asked for this read, the
        // answer must be spoken.
        QCoro::waitFor(screen->refresh());
        QCOMPARE(events.alerts(), QStringList{"Failed to load things"});
    }

    // A document whose record cannot be read (a damaged store) neither opens its form nor its
    // preview: the tap and the menu entry say why in a snack bar instead of doing nothing.
    void aDocumentThatCannotBeReadSaysWhy() {
        navigation::Navigator nav({});
        auto* raw = new FakeBinding;
        raw->model_.setItems(things(1));
        const QString damaged = "The store in /data/objectbox is damaged";
        DocumentListScreen::Parts parts;
        parts.descriptor.title = "Things";
        parts.descriptor.showSyncButton = false;
        parts.binding = [raw](QObject*) { return std::unique_ptr<ListBinding>(raw); };
        parts.card = new PlainDelegate(ItemDelegate::Shape::card);
        parts.tile = new PlainDelegate(ItemDelegate::Shape::tile);
        // Throws where the form would be made, before there is a widget to push. The screen has to
        // catch this and leave the navigator on the current page.
        parts.form = [damaged](ListBinding&, int) -> QWidget* { throw std::runtime_error(damaged.toStdString()); };
        // Describes the document with a preview action only. Making the menu succeeds, and the
        // exception comes when the entry is triggered, so the two failures take different paths to
        // the snack bar.
        parts.actions = [damaged](ListBinding&, int) {
            DocumentActions a;
            a.key = "u0";
            a.preview = [damaged](QWidget*) { throw std::runtime_error(damaged.toStdString()); };
            return std::optional<DocumentActions>(a);
        };
        auto* screen = new DocumentListScreen(std::move(parts));
        nav.push(screen);
        nav.resize(1000, 700);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));

        emit screen->itemView()->editRequested(0);
        QTRY_VERIFY(widgets::currentSnackBar(screen));
        QCOMPARE(widgets::currentSnackBar(screen)->text(), "Error: " + damaged);
        // The cast makes both sides the same type, which QCOMPARE needs. The page must still be
        // the list, so no half-made form was pushed.
        QCOMPARE(nav.currentPage(), static_cast<QWidget*>(screen));
        // Both failures give the same text. If the first snack bar stayed, it would satisfy the
        // checks after the menu entry even when that entry did nothing.
        delete widgets::currentSnackBar(screen);

        // The caller owns the menu that makeMenu returns, hence the unique_ptr. It is never
        // opened; triggering its action is enough.
        std::unique_ptr<QMenu> menu(screen->makeMenu(0));
        menu->actions().at(0)->trigger(); // "Preview & Print"
        QTRY_VERIFY(widgets::currentSnackBar(screen));
        QCOMPARE(widgets::currentSnackBar(screen)->text(), "Error: " + damaged);
        QCOMPARE(nav.currentPage(), static_cast<QWidget*>(screen));
    }
};

// Provides main with a QApplication, which widgets need, and runs the private slots as tests, once
// for each row of the matching _data slot. The moc file is included after it because the class
// with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestListKit)
#include "tst_list_kit.moc"
