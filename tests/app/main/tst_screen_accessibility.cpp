// Every screen as a screen reader and a reader with weak sight meet it: each route of the
// program opened by a signed-in administrator with a few records in the store, the add form
// of every list, and the dialogs the screens open. Read through the accessibility tree, no
// shown control may lack a name or a control role, and no icon may be announced by its font
// ligature; a drop-down gives its label and its entry through what Linux's bridge publishes.
// Seen in a grab of the window, in both themes, wide and narrow, every shown text reads at
// 4.5:1 or more on what is painted under it.
#include "app/features/form_test_support.h"
#include "core/listkit/date_picking.h"
#include "core/listkit/list_screen.h"
#include "core/widgets/dialog_result.h"
#include "features/reports/widgets/date_range_dialog.h"
#include "features/sales/screens/cart_line_dialog.h"
#include "features/sales/screens/counter_payment_dialog.h"
#include "features/sales/widgets/bill_dialogs.h"
#include "features/sales/widgets/line_item_dialog.h"
#include "core/widgets/spinner.h"
#include "main/route_table.h"
#include "support/route_permissions.h"
#include "core/theme/app_theme.h"
#include "support/accessibility_audit.h"
#include "support/accessibility_events.h"
#include "support/contrast_audit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include <functional>

namespace {

// True once the page shows no spinner (what it loads has arrived or failed).
bool settled(QWidget* page) {
    for (auto* spinner : page->findChildren<Spinner*>())
        if (spinner->isVisible()) return false;
    return true;
}

// A dialog of the program, open over its screen's page as the screen opens it (open(), never
// exec()); `finish` takes its answer once it is closed.
struct OpenDialog {
    QPointer<QDialog> dialog;
    std::function<void()> finish;
};

OpenDialog running(QDialog* dialog) {
    auto answering = std::make_shared<QCoro::Task<std::optional<int>>>(widgets::runDialog(dialog));
    return {dialog, [answering] { testsupport::awaitTask(std::move(*answering)); }};
}

Unit unitNamed(qint64 id, const QString& name) {
    Unit u;
    u.id = id;
    u.uuid = QStringLiteral("unit-%1").arg(id);
    u.name = name;
    u.status = true;
    return u;
}

// A line of Rice: 2 pieces at 40, less 5; Rice is also sold by the box of 12.
DocumentItemUI riceLine() {
    Product rice;
    rice.id = 61;
    rice.uuid = QStringLiteral("p1");
    rice.status = true;
    rice.salePrice = 40;
    rice.purchasePrice = 32;
    rice.unitId = 51;
    rice.unit = unitNamed(51, QStringLiteral("Piece"));
    rice.translations = jsonio::Translations{{QStringLiteral("en"), QStringLiteral("Rice")}};
    rice.multiUnits.append(ProductMultiUnit{52, unitNamed(52, QStringLiteral("Box")), 12, 450.0, 380.0});
    DocumentItemUI line;
    line.product = rice;
    line.productId = 61;
    line.unitId = 51;
    line.unitName = QStringLiteral("Piece");
    line.qty = 2;
    line.price = 40;
    line.discount = 5;
    line.calculate();
    return line;
}

QList<AccountHead> heads() {
    QList<AccountHead> all;
    for (const auto& [id, name] : {std::pair{41, "Cash"}, std::pair{42, "Bank"}}) {
        AccountHead h;
        h.id = id;
        h.uuid = QStringLiteral("h%1").arg(id);
        h.name = QString::fromLatin1(name);
        h.type = QStringLiteral("asset");
        h.status = true;
        all << h;
    }
    return all;
}

// Each dialog of the program, the route whose screen opens it, and how it opens.
struct DialogCase {
    const char* name;
    const char* route;
    std::function<OpenDialog(QWidget* page)> open;
};

const std::vector<DialogCase>& dialogCases() {
    using saleswidgets::LineItemDialog;
    using saleswidgets::LineRules;
    static const LineRules purchase{PriceSide::purchase, true, true};
    static const std::vector<DialogCase> cases{
        {"date range", "/shop/report/sales", [](QWidget* page) { return running(new reports::DateRangeDialog(page)); }},
        {"date", "/shop/sales",
         [](QWidget* page) {
             auto asking = std::make_shared<QCoro::Task<QDate>>(listkit::askDate(page, QDate(2024, 3, 5)));
             return OpenDialog{page->findChild<QDialog*>(QStringLiteral("DateDialog")),
                               [asking] { testsupport::awaitTask(std::move(*asking)); }};
         }},
        {"counter payment", "/shop/billing",
         [](QWidget* page) { return running(new CounterPaymentDialog(heads(), std::nullopt, 150.0, true, page)); }},
        {"estimate counter payment", "/shop/estimate-pos",
         [](QWidget* page) { return running(new CounterPaymentDialog(heads(), std::nullopt, 150.0, false, page)); }},
        {"cart line", "/shop/billing", [](QWidget* page) { return running(new CartLineDialog(riceLine(), QStringLiteral("en"), page)); }},
        {"sale add line", "/shop/sales",
         [](QWidget* page) {
             return running(new LineItemDialog(LineItemDialog::storeSearch(QStringLiteral("en")), QStringLiteral("en"), page));
         }},
        {"sale edit line", "/shop/sales",
         [](QWidget* page) { return running(new LineItemDialog(riceLine(), QStringLiteral("en"), page)); }},
        {"estimate add line", "/shop/estimates",
         [](QWidget* page) {
             return running(new LineItemDialog(LineItemDialog::storeSearch(QStringLiteral("en")), QStringLiteral("en"), page));
         }},
        {"purchase add line", "/shop/purchases",
         [](QWidget* page) {
             return running(
                 new LineItemDialog(LineItemDialog::storeSearch(QStringLiteral("en")), QStringLiteral("en"), page, purchase));
         }},
        {"purchase edit line", "/shop/purchases",
         [](QWidget* page) { return running(new LineItemDialog(riceLine(), QStringLiteral("en"), page, purchase)); }},
        {"payment details", "/shop/sales",
         [](QWidget* page) {
             return running(new saleswidgets::PaymentDetailsDialog(heads(), std::nullopt, 150.0, page));
         }},
    };
    return cases;
}

// A press a screen refuses: in the add form of the route's list, or else in one of
// dialogCases(); what is typed or chosen first (input by name, text), the button pressed, the
// reasons shown, and the input typed into after.
struct RefusalCase {
    const char* name;
    const char* route;
    const char* dialog;
    std::vector<std::pair<QString, QString>> typed;
    QString press;
    QStringList reasons;
    QString typedOn;
};

const std::vector<RefusalCase>& refusalCases() {
    static const std::vector<RefusalCase> cases{
        {"customer, empty", "/pos/customers", nullptr, {}, "Save", {"Name is required", "Phone number is required"}, "Customer Name"},
        {"customer, name only", "/pos/customers", nullptr, {{"Customer Name", "Meena"}}, "Save", {"Phone number is required"}, "Phone Number"},
        {"receipt, no amount", "/shop/receipts", nullptr, {}, "Save", {"Enter amount"}, "Amount"},
        {"counter payment, too large", "/shop/billing", "counter payment", {{"Account Head", "Cash"}, {"Paid Amount", "1e15"}}, "Confirm",
         {"Amount is too large"}, "Paid Amount"},
        {"add item, no product", "/shop/sales", "sale add line", {}, "Add", {"Choose a product"}, "Search Product"},
        {"edit item, no number", "/shop/sales", "sale edit line", {{"Qty", "nan"}}, "Update", {"Enter a valid number"}, "Qty"},
        {"cart line, no number", "/shop/billing", "cart line", {{"Qty", "nan"}}, "Update", {"Enter a valid number"}, "Qty"},
        // Said as it was typed already; typed on, it stays too large.
        {"edit item, too large", "/shop/sales", "sale edit line", {{"Price", "1e15"}}, "Update", {"Amount is too large"}, "Price"},
        {"cart line, too large", "/shop/billing", "cart line", {{"Price", "1e15"}}, "Update", {"Amount is too large"}, "Price"},
    };
    return cases;
}

// A screen, or the add form of the route's list, that cannot read what it shows: the local
// store closed, or the server refusing every report; what it shows in place of it.
struct LoadFailureCase {
    const char* name;
    const char* route;
    bool addForm;
    bool storeClosed;
    QString shown; // the text, or how it begins when the store's reason follows
};

const std::vector<LoadFailureCase>& loadFailureCases() {
    static const std::vector<LoadFailureCase> cases{
        {"customer list", "/pos/customers", false, true, "Failed to load customers"},
        {"sale list", "/shop/sales", false, true, "Failed to load sales"},
        {"user form's branches", "/shop/users", true, true, "Failed to load branches: "},
        {"sales report", "/shop/report/sales", false, false, "Failed to load report"},
        {"profit report", "/shop/report/profit", false, false, "Failed to load report"},
    };
    return cases;
}

template <typename W>
W* shownNamed(QWidget* root, const QString& name) {
    for (W* w : root->findChildren<W*>())
        if (w->isVisible() && w->accessibleName() == name) return w;
    return nullptr;
}

} // namespace

class TestScreenAccessibility : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::ServerFixture> _server;
    std::unique_ptr<formtests::FormWorld> _world;

    // The route's screen, settled; then, for a list, its add form.
    void visitScreens(const QString& route, const std::function<void(const QString& where, QWidget* page)>& visit) {
        const auto visitTop = [this, &visit](const QString& where) {
            QWidget* page = _world->nav->currentPage();
            [[maybe_unused]] const bool done = QTest::qWaitFor([page] { return settled(page); }, 3000);
            visit(where, page);
        };
        _world->nav->pushNamed(route);
        visitTop(QString());
        if (auto* list = _world->nav->currentPage()->findChild<listkit::ListScreen*>(); list && list->addButton()) {
            QWidget* listPage = _world->nav->currentPage();
            list->addButton()->click();
            if (_world->nav->currentPage() != listPage) visitTop(QStringLiteral("add form: "));
        }
    }

    static void routeRows() {
        QTest::addColumn<QString>("route");
        for (const auto& route : appmain::routeTable()) {
            const QString name = QString::fromUtf8(route.name);
            if (name != QLatin1String("/")) QTest::newRow(route.name) << name; // the splash only moves on
        }
    }

private slots:
    void init() {
        _server = std::make_unique<testsupport::ServerFixture>();
        _world = std::make_unique<formtests::FormWorld>(1280);
        // The program's own routes under the page that stands for the one below.
        _world->nav = std::make_unique<navigation::Navigator>(appmain::routeTable());
        _world->nav->resize(1280, 720);
        _world->nav->push(new QWidget);
        _world->nav->show();
        formtests::FormWorld::signIn(QStringLiteral("super_admin"), testsupport::everyPermission(), std::nullopt);
        formtests::storeCustomer(QStringLiteral("c1"), QStringLiteral("Meena Stores"), 11);
        formtests::storeSupplier(QStringLiteral("s1"), QStringLiteral("Nandi Traders"), 21);
        formtests::storeBranch(QStringLiteral("b1"), QStringLiteral("Main Road"), 31);
        formtests::storeHead(QStringLiteral("h1"), QStringLiteral("Rent"), 41, QStringLiteral("expense"));
    }
    void cleanup() {
        AppTheme::apply(AppTheme::lightTheme());
        _world.reset();
        _server.reset();
    }

    void everyControlIsNamed_data() { routeRows(); }
    void everyControlIsNamed() {
        QFETCH(QString, route);
        QStringList faults;
        visitScreens(route, [&faults](const QString& where, QWidget* page) {
            for (const QString& fault : testsupport::accessibilityFaults(page)) faults << where + fault;
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A drop-down read as Linux's accessibility bridge publishes it (the name, the relations, the
    // states and the Text interface; a value text is not published) gives both its label and
    // the entry chosen, whether the program or the keys chose it, and a change of the entry is
    // announced with the new entry.
    void dropDownsGiveLabelAndEntry_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("label");
        const std::pair<const char*, const char*> rows[] = {
            {"/shop/products", "Base Unit"},     {"/shop/products", "Category"}, {"/shop/payments", "Account Head"},
            {"/shop/payments", "Supplier"},      {"/shop/receipts", "Account Head"},
            {"/shop/receipts", "Customer"}, // editable: its typed text is the entry
            {"/shop/sales", "Branch"},           {"/shop/users", "Role"},        {"/shop/users", "Branch"}};
        for (const auto& [route, label] : rows)
            QTest::addRow("%s %s", route, label) << QString::fromLatin1(route) << QString::fromLatin1(label);
    }
    void dropDownsGiveLabelAndEntry() {
        QFETCH(QString, route);
        QFETCH(QString, label);
        // A shop's administrator, who chooses the branch of a bill; two of everything to choose.
        formtests::FormWorld::signIn(QStringLiteral("shop_admin"), testsupport::everyPermission(), std::nullopt);
        formtests::storedUnit(QStringLiteral("u1"), QStringLiteral("Piece"), 51);
        formtests::storedUnit(QStringLiteral("u2"), QStringLiteral("Box"), 52);
        formtests::storeProduct(QStringLiteral("p1"), QStringLiteral("Rice"), 10, 61, 1, false, QStringLiteral("c-Grains"));
        formtests::storeProduct(QStringLiteral("p2"), QStringLiteral("Soap"), 10, 62, 1, false, QStringLiteral("c-Toiletries"));
        formtests::storeCustomer(QStringLiteral("c2"), QStringLiteral("Ravi Traders"), 12);
        formtests::storeSupplier(QStringLiteral("s2"), QStringLiteral("Ganga Agencies"), 22);
        formtests::storeBranch(QStringLiteral("b2"), QStringLiteral("Market Street"), 32);
        for (const QString type : {QStringLiteral("expense"), QStringLiteral("income"), QStringLiteral("asset")}) {
            formtests::storeHead(QStringLiteral("h-a-") + type, QStringLiteral("Cash ") + type, 42, type);
            formtests::storeHead(QStringLiteral("h-b-") + type, QStringLiteral("Bank ") + type, 43, type);
        }
        QComboBox* combo = nullptr;
        visitScreens(route, [&](const QString&, QWidget* page) { // the form's, where a list opens one
            for (auto* c : page->findChildren<QComboBox*>())
                if (c->isVisible() && c->accessibleName() == label) combo = c;
        });
        QVERIFY2(combo, "no drop-down of that label shows");
        formtests::settle(); // the form's first focus is placed after it shows
        QVERIFY2(combo->count() >= 2, qPrintable(QStringLiteral("%1 entries").arg(combo->count())));

        const auto published = [combo, &label](const QString& entry) -> QString {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(combo);
            if (!iface) return QStringLiteral("no interface");
            QStringList labels{iface->text(QAccessible::Name)};
            for (const auto& [other, relation] : iface->relations(QAccessible::Label)) labels << other->text(QAccessible::Name);
            QStringList entries;
            if (QAccessibleTextInterface* text = iface->textInterface()) entries << text->text(0, text->characterCount());
            for (int i = 0; i < iface->childCount(); ++i)
                if (QAccessibleInterface* popup = iface->child(i))
                    for (int j = 0; j < popup->childCount(); ++j)
                        if (QAccessibleInterface* list = popup->child(j); list && list->tableInterface())
                            for (QAccessibleInterface* cell : list->tableInterface()->selectedCells())
                                entries << cell->text(QAccessible::Name);
            QString faults;
            if (!labels.contains(label)) faults += QStringLiteral("label not published (%1); ").arg(labels.join(", "));
            if (!entries.contains(entry)) faults += QStringLiteral("entry \"%1\" not published (%2)").arg(entry, entries.join(", "));
            return faults;
        };

        const testsupport::AccessibilityEvents announced;
        // The program chooses, then the keys do.
        const int first = combo->currentIndex() == 0 ? 1 : 0;
        combo->setCurrentIndex(first);
        QCOMPARE(published(combo->currentText()), QString());
        QVERIFY2(announced.announced(combo, combo->currentText()), "no change announced");
        combo->activateWindow();
        combo->setFocus();
        QTRY_VERIFY2(combo->hasFocus() || (combo->lineEdit() && combo->lineEdit()->hasFocus()),
                     qPrintable(QStringLiteral("the focus is on \"%1\"")
                                    .arg(QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName() : QString())));
        const bool down = first + 1 < combo->count();
        QTest::keyClick(QApplication::focusWidget(), down ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(combo->currentIndex(), down ? first + 1 : first - 1);
        QCOMPARE(published(combo->currentText()), QString());
        QVERIFY2(announced.announced(combo, combo->currentText()), "no change announced");
        // What is typed into an editable one is its entry.
        if (combo->isEditable()) {
            combo->lineEdit()->clear();
            QTest::keyClicks(combo->lineEdit(), QStringLiteral("Rav"));
            QCOMPARE(published(QStringLiteral("Rav")), QString());
            QVERIFY2(announced.announced(combo, QStringLiteral("Rav")), "typing not announced");
        }
    }

    // The dialogs the screens open: named for a screen reader, and every text, the calendar's
    // days among them, read at 4.5:1 in both themes, wide and narrow.
    void everyDialogIsReadable_data() {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        for (int i = 0; i < int(dialogCases().size()); ++i)
            for (const bool dark : {false, true})
                for (const int width : {1280, 600})
                    QTest::addRow("%s %s %d", dialogCases()[i].name, dark ? "dark" : "light", width) << i << dark << width;
    }
    void everyDialogIsReadable() {
        QFETCH(int, dialog);
        QFETCH(bool, dark);
        QFETCH(int, width);
        const DialogCase& which = dialogCases()[dialog];
        formtests::FormWorld::signIn(QStringLiteral("shop_admin"), testsupport::everyPermission(), std::nullopt);
        formtests::storeProduct(QStringLiteral("p1"), QStringLiteral("Rice"), 40, 61, 1, true);
        AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        _world->nav->resize(width, 720);
        _world->nav->pushNamed(QString::fromLatin1(which.route));
        QWidget* page = _world->nav->currentPage();
        [[maybe_unused]] const bool loaded = QTest::qWaitFor([page] { return settled(page); }, 3000);
        OpenDialog opened = which.open(page);
        QVERIFY2(opened.dialog, "the dialog did not open");
        QVERIFY(QTest::qWaitForWindowExposed(opened.dialog));
        QCoreApplication::processEvents();
        const QString folder = qEnvironmentVariable("MONDREL_GRAB");
        if (!folder.isEmpty())
            opened.dialog->grab().save(QStringLiteral("%1/dialog-%2-%3-%4.png")
                                           .arg(folder, QString::fromLatin1(which.name).replace(QLatin1Char(' '), QLatin1Char('_')),
                                                dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                           .arg(width));
        QStringList faults = testsupport::accessibilityFaults(opened.dialog);
        const testsupport::ContrastAudit audit = testsupport::contrastAudit(opened.dialog);
        faults << audit.faults;
        opened.dialog->reject();
        opened.finish();
        AppTheme::apply(AppTheme::lightTheme());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(audit.texts > 0);
    }

    // Each press refused is spoken with its reasons as they show, again at the next press with
    // the same reasons; typing on after speaks nothing.
    void everyRefusalIsSpokenAtEachPress_data() {
        QTest::addColumn<int>("refusal");
        for (int i = 0; i < int(refusalCases().size()); ++i) QTest::newRow(refusalCases()[i].name) << i;
    }
    void everyRefusalIsSpokenAtEachPress() {
        QFETCH(int, refusal);
        const RefusalCase& which = refusalCases()[refusal];
        formtests::FormWorld::signIn(QStringLiteral("shop_admin"), testsupport::everyPermission(), std::nullopt);
        _world->nav->pushNamed(QString::fromLatin1(which.route));
        QWidget* page = _world->nav->currentPage();
        [[maybe_unused]] const bool loaded = QTest::qWaitFor([page] { return settled(page); }, 3000);
        OpenDialog opened;
        QWidget* screen = nullptr;
        if (which.dialog) {
            for (const DialogCase& d : dialogCases())
                if (qstrcmp(d.name, which.dialog) == 0) opened = d.open(page);
            QVERIFY(opened.dialog);
            QVERIFY(QTest::qWaitForWindowExposed(opened.dialog));
            screen = opened.dialog;
        } else {
            auto* list = qobject_cast<listkit::ListScreen*>(page);
            if (!list) list = page->findChild<listkit::ListScreen*>();
            QVERIFY(list && list->addButton());
            list->addButton()->click();
            screen = _world->nav->currentPage();
            QVERIFY(screen != page);
        }
        QCoreApplication::processEvents(); // a form's first focus is placed after it shows
        for (const auto& [input, text] : which.typed) {
            if (auto* combo = shownNamed<QComboBox>(screen, input)) {
                combo->setCurrentIndex(combo->findText(text));
                continue;
            }
            auto* field = shownNamed<QLineEdit>(screen, input);
            QVERIFY2(field, qPrintable(input));
            field->setText(text);
        }
        QCoreApplication::processEvents(); // the press comes after the typing
        auto* button = shownNamed<QAbstractButton>(screen, which.press);
        QVERIFY(button);
        const testsupport::AccessibilityEvents events;
        button->click();
        QCoreApplication::processEvents(); // the next press comes at a later turn
        QCOMPARE(events.alerts(), which.reasons);
        button->click();
        QCoreApplication::processEvents();
        QCOMPARE(events.alerts(), which.reasons + which.reasons);
        auto* typedOn = shownNamed<QLineEdit>(screen, which.typedOn);
        QVERIFY(typedOn);
        QTest::keyClick(typedOn, Qt::Key_5);
        QCoreApplication::processEvents();
        QCOMPARE(events.alerts(), which.reasons + which.reasons);
        if (opened.dialog) {
            opened.dialog->reject();
            opened.finish();
        }
    }

    // What a screen cannot read is spoken as it shows its failure, once while it is drawn
    // again alike.
    void everyLoadFailureIsSpokenAsItShows_data() {
        QTest::addColumn<int>("failure");
        for (int i = 0; i < int(loadFailureCases().size()); ++i) QTest::newRow(loadFailureCases()[i].name) << i;
    }
    void everyLoadFailureIsSpokenAsItShows() {
        QFETCH(int, failure);
        const LoadFailureCase& which = loadFailureCases()[failure];
        if (which.storeClosed) ObjectBoxStore::close();
        else _server->server.setFault("GET", "/reports/*", testsupport::FakeFault{500});
        const testsupport::AccessibilityEvents events;
        _world->nav->pushNamed(QString::fromLatin1(which.route));
        QWidget* page = _world->nav->currentPage();
        QVERIFY(QTest::qWaitFor([page] { return settled(page); }, 3000));
        qsizetype before = 0; // what the list said, for a form's failure
        if (which.addForm) {
            before = events.alerts().size();
            auto* list = page->findChild<listkit::ListScreen*>();
            QVERIFY(list && list->addButton());
            list->addButton()->click();
            page = _world->nav->currentPage();
            QVERIFY(QTest::qWaitFor([page] { return settled(page); }, 3000));
        }
        QCoreApplication::processEvents(); // drawn again as what it watches settles
        const QStringList alerts = events.alerts().mid(before);
        QVERIFY2(alerts.size() == 1 && alerts.first().startsWith(which.shown), qPrintable(alerts.join(" | ")));
    }

    // Texts are measured on the screens as built, so that a text added later is measured too.
    void everyTextReadsOnItsGround_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        for (const auto& route : appmain::routeTable()) {
            const QString name = QString::fromUtf8(route.name);
            if (name == QLatin1String("/")) continue;
            for (const bool dark : {false, true})
                for (const int width : {1280, 600})
                    QTest::addRow("%s %s %d", route.name, dark ? "dark" : "light", width) << name << dark << width;
        }
    }
    void everyTextReadsOnItsGround() {
        QFETCH(QString, route);
        QFETCH(bool, dark);
        QFETCH(int, width);
        // A shop's administrator, whose dashboard has the Sync card.
        formtests::FormWorld::signIn(QStringLiteral("shop_admin"), testsupport::everyPermission(), std::nullopt);
        AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        _world->nav->resize(width, 720);
        QStringList faults;
        int texts = 0;
        // MONDREL_GRAB names a folder for a picture of each screen, to look at.
        const QString folder = qEnvironmentVariable("MONDREL_GRAB");
        visitScreens(route, [&](const QString& where, QWidget* page) {
            if (!folder.isEmpty())
                page->window()->grab().save(QStringLiteral("%1/%2%3-%4-%5.png")
                                                .arg(folder, QString(route).replace(QLatin1Char('/'), QLatin1Char('_')),
                                                     where.isEmpty() ? QString() : QStringLiteral("-add"),
                                                     dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                                .arg(width));
            const testsupport::ContrastAudit audit = testsupport::contrastAudit(page);
            texts += audit.texts;
            for (const QString& fault : audit.faults) faults << where + fault;
        });
        AppTheme::apply(AppTheme::lightTheme());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(texts > 0);
    }
};

QTEST_MAIN(TestScreenAccessibility)
#include "tst_screen_accessibility.moc"
