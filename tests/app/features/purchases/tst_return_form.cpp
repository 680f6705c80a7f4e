// The return form shared by sale and purchase returns: the documents offered a page at a time
// and searched by number and party, only the one picked read whole (one deleted meanwhile
// said, at the pick or at Save), the line discount pro-rated to what is returned (also when an
// edit lowers a quantity), returned-before read from every stored live return of the
// document and counted against the line each returned line was made on (its product, unit,
// price and discount), the cap at the balance, a second Save editing the return it stored,
// and failures said in a snack bar.
#include <QtTest>

#include "core/navigation/navigator.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>

#include "core/format/formats.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/widgets/snack_bar.h"
#include "features/customers/customer_repository_mobile.h"
#include "features/supplier/supplier_repository_mobile.h"
#include "features/purchase_return/purchase_return_lines.h"
#include "features/purchase_return/purchase_return_repository_mobile.h"
#include "features/purchase_return/screens/purchase_return_form_screen.h"
#include "features/purchases/purchase_repository_mobile.h"
#include "features/sales_return/sale_return_lines.h"
#include "features/sales/sale_repository_mobile.h"
#include "features/sales_return/sale_return_repository_mobile.h"
#include "features/sales_return/screens/sale_return_form_screen.h"
#include "support/accessibility_events.h"
#include "support/await_task.h"
#include "support/fake_secure_storage.h"
#include "support/test_environment.h"

using testsupport::awaitTask;

namespace {

Product product(const QString& uuid, std::optional<qint64> id) {
    Product p;
    p.uuid = uuid;
    p.id = id;
    p.translations.insert(QStringLiteral("en"), QStringLiteral("Rice"));
    return p;
}

DocumentLine line(const std::optional<Product>& p, std::optional<qint64> unit, double qty, double price, double discount) {
    DocumentLine l;
    l.product = p;
    l.unitId = unit;
    l.quantity = qty;
    l.price = price;
    l.discount = discount;
    l.conversionFactor = 1;
    l.total = qty * price - discount;
    return l;
}

void storeProduct(const QString& uuid, qint64 serverId, const QString& name = QStringLiteral("Rice")) {
    ProductEntity e;
    e.uuid = uuid;
    e.serverId = serverId;
    e.translationsJson = QStringLiteral(R"({"en":"%1"})").arg(name);
    e.synced = true;
    e.updatedAt = 1;
    ProductKind::put(e);
}

Product namedProduct(const QString& name, qint64 id) {
    Product p = product(name.toLower(), id);
    p.translations.insert(QStringLiteral("en"), name);
    return p;
}

// A line written "<product> <quantity> <price> <discount> <unit>", the unit a server id, else
// the name of a unit made here (it has a uuid and no server id yet). The product is stored.
DocumentLine lineOf(const QString& text) {
    const QStringList f = text.split(' ');
    static const QStringList products{"Sugar", "Rice", "Tea"};
    const qint64 id = products.indexOf(f[0]) + 1;
    storeProduct(f[0].toLower(), id, f[0]);
    bool serverUnit = false;
    const qint64 unit = f[4].toLongLong(&serverUnit);
    DocumentLine l = line(namedProduct(f[0], id), serverUnit ? std::optional<qint64>(unit) : std::nullopt, f[1].toDouble(),
                          f[2].toDouble(), f[3].toDouble());
    if (!serverUnit) {
        l.unitName = f[4];
        l.unitUuid = QStringLiteral("unit-") + f[4];
    }
    return l;
}

QString snackText(const QWidget* w) {
    const QLabel* bar = widgets::currentSnackBar(w);
    return bar ? bar->text() : QString();
}

// A backend whose reads and writes fail as told.
struct FailingBackend : ReturnFormBackend {
    bool tallyFails = false;
    Pages sources(QString) override {
        return [](int) { return QList<ReturnSource>{ReturnSource{"doc-1", QString("PUR-B1-00001"), "Nandi", {}}}; };
    }
    std::optional<ReturnSource> source(const QString&) override {
        return ReturnSource{"doc-1", QString("PUR-B1-00001"), "Nandi", {line(product("p", 1), 1, 5, 10, 0)}};
    }
    ReturnedBefore returnedBefore(const QString&) override {
        if (tallyFails) throw std::runtime_error("disk unreadable");
        return {};
    }
    std::optional<ReturnSource> editedSource() const override { return std::nullopt; }
    std::optional<QString> editedNumber() const override { return std::nullopt; }
    QList<DocumentLine> editedLines() const override { return {}; }
    double editedTotal() const override { return 0; }
    QCoro::Task<void> save(QString, QString, QList<DocumentLine>, double) override {
        throw std::runtime_error("ObjectBoxStore not initialized");
        co_return;
    }
    QWidget* preview() const override { return nullptr; }
};

void type(QLineEdit* field, const QString& text) {
    field->clear();
    QTest::keyClicks(field, text);
}

// The parties documents are made out to: document i to parties[i % 3].
const QStringList parties{"Asha Traders", "Дмитрий Опт", "Ravi 007"};

// `count` documents of one kind (sales, else purchases), stored oldest first, so that the
// newest, listed first, is the last: document i numbered "<prefix>-00000i" (five digits), with
// one line of 4 rice at 10. Gives their uuids in the order stored.
QStringList storeDocuments(bool sales, int count) {
    storeProduct("rice", 1);
    QStringList uuids;
    for (int i = 0; i < count; ++i) {
        const QString party = parties[i % parties.size()];
        const QString partyUuid = QStringLiteral("party-%1").arg(i % parties.size());
        const QString number = QStringLiteral("%1-%2").arg(sales ? "INV-B1" : "PUR-B1").arg(i, 5, 10, QLatin1Char('0'));
        uuids << QStringLiteral("doc-%1").arg(i);
        if (sales) {
            if (i < parties.size()) CustomerRepository().createLocal(Customer{.uuid = partyUuid, .name = party});
            Sale s;
            s.uuid = uuids.last();
            s.invoiceNo = number;
            s.customer = Customer{.uuid = partyUuid, .name = party};
            s.items = {line(product("rice", 1), 1, 4, 10, 0)};
            SaleRepository().createLocal(s);
        } else {
            if (i < parties.size()) SupplierRepository().createLocal(Supplier{.uuid = partyUuid, .name = party});
            Purchase p;
            p.uuid = uuids.last();
            p.invoiceNo = number;
            p.supplier = Supplier{.uuid = partyUuid, .name = party};
            p.items = {line(product("rice", 1), 1, 4, 10, 0)};
            PurchaseRepository().createLocal(p);
        }
    }
    return uuids;
}

std::unique_ptr<ReturnFormScreen> newReturnForm(bool sales) {
    if (sales) return std::make_unique<SaleReturnFormScreen>();
    return std::make_unique<PurchaseReturnFormScreen>();
}

// The picker's entries read so far, as the picker shows them.
QStringList offered(const ReturnFormScreen& form) {
    QStringList texts;
    for (int i = 0; i < form.picker()->count(); ++i) texts << form.picker()->itemText(i);
    return texts;
}

// Reads every entry the picker offers, as scrolling to the end would.
void readAll(ReturnFormScreen& form) {
    QAbstractItemModel* model = form.picker()->model();
    while (model->canFetchMore({})) model->fetchMore({});
}

// The texts of a line of the form: its sold (purchased), returned and balance figures.
QStringList lineFigures(const ReturnFormScreen& form) {
    QStringList texts;
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&form)) continue; // a row taken away, deleted at the loop's next turn
        for (const char* word : {"Sold: ", "Purchased: ", "Returned: ", "Balance: "})
            if (label->text().startsWith(QLatin1String(word))) texts << label->text();
    }
    return texts;
}

// The texts of the form's labels that start with `word`, in the order of the lines.
QStringList labelsStarting(const ReturnFormScreen& form, const QString& word) {
    QStringList texts;
    for (const QLabel* label : form.findChildren<QLabel*>())
        if (label->isVisibleTo(&form) && label->text().startsWith(word)) texts << label->text();
    return texts;
}

// Each line of the form as it shows it: "<sold> <returned> <balance>".
QStringList rowFigures(const ReturnFormScreen& form) {
    const QStringList labels = lineFigures(form);
    QStringList rows;
    for (qsizetype i = 0; i + 2 < labels.size(); i += 3) {
        QStringList row;
        for (qsizetype k = i; k < i + 3; ++k) row << labels[k].section(": ", 1);
        rows << row.join(' ');
    }
    return rows;
}

// Types the quantities of `typed` ("2 0 1": one a line, 0 for none; "*": every balance) in the
// form's lines.
void typeQuantities(ReturnFormScreen& form, const QString& typed) {
    const QStringList quantities = typed.split(' ', Qt::SkipEmptyParts);
    for (int row = 0; row < form.items().size(); ++row) {
        const QString quantity =
            typed == "*" ? formats::numberText(form.items()[row].balance) : quantities.value(row, QStringLiteral("0"));
        if (quantity.toDouble() > 0) type(form.quantityField(row), quantity);
    }
}

// The returns of one document held in memory, shared by the forms written against it: each
// form's backend stores into a return of its own, and its save completes at once, without
// suspending, as a store write that is over by the time it is awaited does.
struct MemoryReturns {
    QList<DocumentLine> document;
    struct Stored {
        QString uuid;
        QList<DocumentLine> items;
        bool deleted = false;
    };
    QList<Stored> returns;
    int saves = 0;

    // What the returns other than `except` took back of line `row`, in thousandths.
    qint64 taken(qsizetype row, const QString& except = {}) const {
        qint64 sum = 0;
        for (const Stored& r : returns)
            if (r.uuid != except)
                for (const DocumentLine& l : r.items)
                    if (l.product->uuid == document[row].product->uuid) sum += Quantity::of(l.quantity).thousandths();
        return sum;
    }
};

struct MemoryBackend : ReturnFormBackend {
    std::shared_ptr<MemoryReturns> store;
    QString own; // the return this form stored, once it has
    explicit MemoryBackend(std::shared_ptr<MemoryReturns> s) : store(std::move(s)) {}
    Pages sources(QString) override {
        return [done = false](int) mutable {
            return std::exchange(done, true) ? QList<ReturnSource>{}
                                             : QList<ReturnSource>{ReturnSource{"doc-1", QString("INV-B1-00001"), "Asha", {}}};
        };
    }
    std::optional<ReturnSource> source(const QString&) override {
        return ReturnSource{"doc-1", QString("INV-B1-00001"), "Asha", store->document};
    }
    ReturnedBefore returnedBefore(const QString& uuid) override {
        QList<MemoryReturns::Stored> others = store->returns;
        others.removeIf([this](const MemoryReturns::Stored& r) { return r.uuid == own; });
        return ReturnedBefore::of(others, uuid, [](const MemoryReturns::Stored&) { return QStringLiteral("doc-1"); });
    }
    std::optional<ReturnSource> editedSource() const override { return std::nullopt; }
    std::optional<QString> editedNumber() const override { return std::nullopt; }
    QList<DocumentLine> editedLines() const override { return {}; }
    double editedTotal() const override { return 0; }
    QCoro::Task<void> save(QString, QString, QList<DocumentLine> lines, double) override {
        ++store->saves;
        if (own.isEmpty()) {
            own = QUuid::createUuid().toString(QUuid::WithoutBraces);
            store->returns.append({own, {}});
        }
        for (MemoryReturns::Stored& r : store->returns)
            if (r.uuid == own) r.items = std::move(lines);
        co_return;
    }
    QWidget* preview() const override { return nullptr; }
};

// A shown, active form of the memory returns, with its backend.
std::pair<std::unique_ptr<ReturnFormScreen>, MemoryBackend*> memoryReturnForm(const std::shared_ptr<MemoryReturns>& store) {
    auto backend = std::make_unique<MemoryBackend>(store);
    MemoryBackend* raw = backend.get();
    auto form = std::make_unique<ReturnFormScreen>(
        ReturnFormTexts{"Sales Return", "Search Invoice / Customer", "Select Sale", "Sold", "Select sale"}, std::move(backend));
    form->resize(480, 720);
    form->show();
    if (!QTest::qWaitForWindowActive(form.get())) qWarning("the return form did not become active");
    return {std::move(form), raw};
}

std::shared_ptr<MemoryReturns> threeLineSale() {
    auto store = std::make_shared<MemoryReturns>();
    const auto named = [](const QString& uuid, qint64 id, const QString& name) {
        Product p = product(uuid, id);
        p.translations.insert(QStringLiteral("en"), name);
        return p;
    };
    store->document = {line(named("rice", 1, "Rice"), 1, 8, 10, 0), line(named("dal", 2, "Dal"), 1, 3, 25, 5),
                       line(named("oil", 3, "Oil"), 1, 2.5, 120, 0)};
    return store;
}

} // namespace

class TestReturnForm : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;

private slots:
    void initTestCase() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
    }
    void init() {
        awaitTask(ObjectBoxStore::init());
        state::Preferences::clear();
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
    }
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    // The line total is qty × price less the discount's share of qty: discount × qty ÷ the
    // quantity it belongs to.
    void prorating_data() {
        QTest::addColumn<double>("sold");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("returned");
        QTest::addColumn<double>("total");
        QTest::newRow("all returned: whole discount") << 10.0 << 10.0 << 10.0 << 90.0;
        QTest::newRow("part returned: its share") << 10.0 << 10.0 << 1.0 << 9.0;
        QTest::newRow("twice 2 of 10 priced 10 less 5") << 10.0 << 5.0 << 2.0 << 19.0;
        QTest::newRow("nothing returned: nothing off") << 10.0 << 10.0 << 0.0 << 0.0;
        QTest::newRow("no discount") << 3.0 << 0.0 << 2.0 << 20.0;
    }
    void prorating() {
        QFETCH(double, sold);
        QFETCH(double, discount);
        QFETCH(double, returned);
        QFETCH(double, total);
        QList<ReturnItemUI> lines = returnLinesFor({line(product("p", 1), 1, sold, 10, discount)}, {});
        QVERIFY(!setReturnQuantity(lines[0], QString::number(returned)));
        const double refund = refundTotal(lines);
        QCOMPARE(lines[0].total, returned > 0 ? total : returned * 10);
        QCOMPARE(refund, returned > 0 ? total : 0.0);
        if (returned > 0) {
            QCOMPARE(lines[0].toModel().total, total);
            // Edited later, lowered to half: the stored line's discount is shared again.
            QList<ReturnItemUI> edit = returnLinesForEdit(QList<DocumentLine>{lines[0].toModel()});
            QVERIFY(!setReturnQuantity(edit[0], QString::number(returned / 2)));
            QCOMPARE(refundTotal(edit), total / 2);
        }
    }

    // Returned before meets the document line of the same product (its uuid, else its server
    // id) and unit (its uuid, else its server id): a unit made here is told from another made
    // here, and is the same unit once it has a server id. Lines without a product, deleted
    // returns and another purchase's returns count against none.
    void tallyKeys() {
        PurchaseReturn earlier;
        Purchase ref;
        ref.uuid = "pur-1";
        earlier.purchase = ref;
        const auto onUnitMadeHere = [](DocumentLine l, std::optional<qint64> id, const QString& uuid) {
            l.unitId = id;
            l.unitUuid = uuid;
            return l;
        };
        earlier.items = {line(product("rice", 1), 1, 2, 0, 0), line(product("", 7), 1, 3, 0, 0),
                         line(product("", std::nullopt), 1, 9, 0, 0), line(product("rice", 1), 2, 1, 0, 0),
                         onUnitMadeHere(line(product("tea", 3), {}, 1, 0, 0), std::nullopt, "unit-box")};
        PurchaseReturn other = earlier;
        ref.uuid = "pur-2";
        other.purchase = ref;
        PurchaseReturn deleted = earlier;
        deleted.deleted = true;
        const ReturnedBefore before = ReturnedBefore::of(QList<PurchaseReturn>{earlier, other, deleted}, "pur-1");
        const QList<ReturnItemUI> lines = returnLinesFor(
            {line(product("rice", 99), 1, 5, 0, 0), line(product("rice", 1), 2, 5, 0, 0), line(product("", 7), 1, 5, 0, 0),
             line(product("", std::nullopt), 1, 5, 0, 0), line(product("wheat", 1), 1, 5, 0, 0),
             onUnitMadeHere(line(product("tea", 3), {}, 5, 0, 0), std::nullopt, "unit-case"),
             onUnitMadeHere(line(product("tea", 3), {}, 5, 0, 0), 40, "unit-box")},
            before);
        QList<double> returned;
        for (const ReturnItemUI& l : lines) returned << l.returnedBefore;
        // By uuid whatever the id; another unit; no uuid: the server id; no product; another
        // product; another unit made here; the unit made here, since synchronised.
        QCOMPARE(returned, (QList<double>{2, 1, 3, 0, 0, 0, 1}));
    }

    // What was returned before of a product in a unit fills the document's lines of its price,
    // and what is left of it the other lines in their order, each taking up to its quantity:
    // the balances add up to what remains, no line shows more returned than it sold, and
    // returning every balance refunds what the lines cost less what the earlier returns
    // refunded.
    void returnedBeforeSharedOverLines_data() {
        QTest::addColumn<QList<double>>("earlier"); // quantity, price; ...
        QTest::addColumn<QStringList>("figures");   // sold, returned, balance of each line
        QTest::addColumn<double>("refund");         // every balance returned
        QTest::newRow("4 returned at 10")
            << QList<double>{4, 10} << QStringList{"5.0 4.0 1.0", "3.0 0.0 3.0"} << 46.0;
        QTest::newRow("5 at 10 and 1 at 12")
            << QList<double>{5, 10, 1, 12} << QStringList{"5.0 5.0 0.0", "3.0 1.0 2.0"} << 24.0;
        QTest::newRow("4 at 11, a price no line has")
            << QList<double>{4, 11} << QStringList{"5.0 4.0 1.0", "3.0 0.0 3.0"} << 42.0;
        QTest::newRow("more than the document holds")
            << QList<double>{9, 10} << QStringList{"5.0 5.0 0.0", "3.0 3.0 0.0"} << 0.0;
    }
    void returnedBeforeSharedOverLines() {
        QFETCH(QList<double>, earlier);
        QFETCH(QStringList, figures);
        QFETCH(double, refund);
        SaleReturn before;
        before.sale = Sale{.uuid = "sale-1"};
        for (qsizetype i = 0; i + 1 < earlier.size(); i += 2)
            before.items.append(line(product("sugar", 1), 1, earlier[i], earlier[i + 1], 0));
        QList<ReturnItemUI> lines =
            returnLinesFor({line(product("sugar", 1), 1, 5, 10, 0), line(product("sugar", 1), 1, 3, 12, 0)},
                           ReturnedBefore::of(QList<SaleReturn>{before}, "sale-1"));
        QStringList shown;
        for (ReturnItemUI& l : lines) {
            shown << QStringList{formats::numberText(l.documentQuantity()), formats::numberText(l.returnedBefore),
                                 formats::numberText(l.balance)}.join(' ');
            QVERIFY(!setReturnQuantity(l, formats::numberText(l.balance)));
        }
        QCOMPARE(shown, figures);
        QCOMPARE(refundTotal(lines), refund);
    }

    // A typed quantity goes with the line it was typed on when the document is read again: by
    // the line's own id, else (the document written again, its lines with new ids) by its
    // product, unit, price and discount. A line gone is given back, its quantity carried to
    // no other line.
    void carryFollowsTheTypedLine_data() {
        QTest::addColumn<int>("typedOn");        // the row typed on (2 of it)
        QTest::addColumn<QList<qint64>>("after"); // the lines then, by id: 1 is 5 at 10, 2 is 3 at 12
        QTest::addColumn<bool>("newIds");         // the document written again: its lines' ids new
        QTest::addColumn<QList<double>>("carried");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("its line gone, another of the product left") << 0 << QList<qint64>{2} << false
                                                                    << QList<double>{0} << true;
        QTest::newRow("lines swapped") << 0 << QList<qint64>{2, 1} << false << QList<double>{0, 2} << false;
        QTest::newRow("written again") << 1 << QList<qint64>{1, 2} << true << QList<double>{0, 2} << false;
        QTest::newRow("written again without it") << 0 << QList<qint64>{2} << true << QList<double>{0} << true;
    }
    void carryFollowsTheTypedLine() {
        QFETCH(int, typedOn);
        QFETCH(QList<qint64>, after);
        QFETCH(bool, newIds);
        QFETCH(QList<double>, carried);
        QFETCH(bool, dropped);
        const auto documentLine = [newIds](qint64 id) {
            DocumentLine l = id == 1 ? line(product("sugar", 1), 1, 5, 10, 0) : line(product("sugar", 1), 1, 3, 12, 0);
            l.id = newIds ? id + 100 : id;
            return l;
        };
        QList<ReturnItemUI> typed = returnLinesFor({documentLine(1), documentLine(2)}, {});
        if (newIds)
            for (ReturnItemUI& l : typed) *l.lineId -= 100;
        QVERIFY(!setReturnQuantity(typed[typedOn], "2"));
        QList<DocumentLine> now;
        for (qint64 id : after) now.append(documentLine(id));
        QList<ReturnItemUI> lines = returnLinesFor(now, {});
        const CarriedReturnQuantities result = carryReturnQuantities(typed, lines);
        QList<double> quantities;
        for (const ReturnItemUI& l : lines) quantities << l.qty;
        QCOMPARE(quantities, carried);
        QCOMPARE(result.dropped.size(), dropped ? 1 : 0);
        if (dropped) QCOMPARE(result.dropped[0].price, 10.0);
        QVERIFY(!result.lowered);
    }

    // Opened over more documents than a page holds, the picker offers the newest page (entries
    // without lines); scrolling its list to the end reads the next page, moving down onto the
    // last entry the next, and so on to the end.
    void pickerPages_data() {
        QTest::addColumn<bool>("sales");
        QTest::newRow("sales") << true;
        QTest::newRow("purchases") << false;
    }
    void pickerPages() {
        QFETCH(bool, sales);
        const int page = ReturnFormScreen::pageSize;
        storeDocuments(sales, 2 * page + 7);
        const auto form = newReturnForm(sales);
        form->resize(480, 720);
        form->show();
        QComboBox* picker = form->picker();
        QCOMPARE(picker->count(), page);
        const QString newest = QStringLiteral("%1-%2 - %3").arg(sales ? "INV-B1" : "PUR-B1").arg(2 * page + 6, 5, 10, QLatin1Char('0')).arg(parties[(2 * page + 6) % 3]);
        QCOMPARE(picker->itemText(0), newest);
        QCOMPARE(picker->itemData(0).toString(), QStringLiteral("doc-%1").arg(2 * page + 6));
        QVERIFY(form->entries()->shownAt(0).items.isEmpty());
        QCOMPARE(picker->currentIndex(), -1);

        picker->showPopup();
        QAbstractItemView* list = picker->view();
        QCOMPARE(picker->count(), page); // the open list's first screen needs no more
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QCOMPARE(picker->count(), 2 * page);
        list->setCurrentIndex(list->model()->index(2 * page - 2, 0));
        QTest::keyClick(list, Qt::Key_Down);
        QTRY_COMPARE(picker->count(), 2 * page + 7);
        QVERIFY(!picker->model()->canFetchMore({}));
        QCOMPARE(picker->itemText(2 * page + 6), QStringLiteral("%1-00000 - Asha Traders").arg(sales ? "INV-B1" : "PUR-B1"));
        picker->hidePopup();
    }

    // The search field draws its search icon in front, as every search field does, and the
    // picker is announced by its hint with the document chosen as its value.
    void searchIconAndPickerName() {
        storeDocuments(true, 2);
        SaleReturnFormScreen form;
        QAction* icon = nullptr;
        for (QAction* action : form.searchField()->actions())
            if (action->text() == "Search") icon = action;
        QVERIFY(icon);
        const QImage drawn = icon->icon().pixmap(20, 20).toImage();
        bool inked = false;
        for (int y = 0; y < drawn.height() && !inked; ++y)
            for (int x = 0; x < drawn.width() && !inked; ++x) inked = qAlpha(drawn.pixel(x, y)) > 0;
        QVERIFY2(inked, "the search icon draws nothing");

        form.picker()->setCurrentIndex(0);
        QAccessibleInterface* picker = QAccessible::queryAccessibleInterface(form.picker());
        QCOMPARE(picker->role(), QAccessible::ComboBox);
        QCOMPARE(picker->text(QAccessible::Name), QString("Select Sale"));
        QCOMPARE(picker->text(QAccessible::Value), form.picker()->itemText(0));
    }

    // The search keeps the documents whose number or party name, in lower case, contains the
    // text typed in lower case, newest first, read a page at a time like the whole list.
    void search_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("numbers"); // of the documents offered, newest first
        const auto numbers = [](std::initializer_list<int> list) {
            QStringList out;
            for (int i : list) out << QStringLiteral("INV-B1-%1").arg(i, 5, 10, QLatin1Char('0'));
            return out;
        };
        QTest::newRow("number") << "INV-B1-0011" << numbers({119, 118, 117, 116, 115, 114, 113, 112, 111, 110});
        QTest::newRow("number in lower case") << "b1-0007" << numbers({79, 78, 77, 76, 75, 74, 73, 72, 71, 70});
        QTest::newRow("party") << "ravi" << [&] {
            QStringList out;
            for (int i = 119; i >= 0; --i)
                if (i % 3 == 2) out << QStringLiteral("INV-B1-%1").arg(i, 5, 10, QLatin1Char('0'));
            return out;
        }();
        QTest::newRow("party in another script, upper case") << "ДМИТРИЙ" << [&] {
            QStringList out;
            for (int i = 119; i >= 0; --i)
                if (i % 3 == 1) out << QStringLiteral("INV-B1-%1").arg(i, 5, 10, QLatin1Char('0'));
            return out;
        }();
        QTest::newRow("number or party") << "007" << [&] {
            QStringList out;
            for (int i = 119; i >= 0; --i)
                if ((i >= 70 && i < 80) || i == 7 || i % 3 == 2) out << QStringLiteral("INV-B1-%1").arg(i, 5, 10, QLatin1Char('0'));
            return out;
        }();
        QTest::newRow("nothing matches") << "zz" << QStringList{};
    }
    void search() {
        QFETCH(QString, typed);
        QFETCH(QStringList, numbers);
        storeDocuments(true, 120);
        SaleReturnFormScreen form;
        form.searchField()->setText(typed); // key clicks take Latin-1 only
        QCOMPARE(form.picker()->count(), std::min<int>(numbers.size(), ReturnFormScreen::pageSize));
        readAll(form);
        QStringList shown = offered(form);
        for (QString& text : shown) text = text.section(" - ", 0, 0);
        QCOMPARE(shown, numbers);
        form.searchField()->clear();
        QCOMPARE(form.picker()->count(), ReturnFormScreen::pageSize); // empty text keeps all
    }

    // A document moved to another party between two keystrokes is found by its new party's
    // name, newest first, and no longer by its old one.
    void searchFollowsPartyChange() {
        const QStringList uuids = storeDocuments(true, 6);
        SaleReturnFormScreen form;
        const auto numbersShown = [&form] {
            QStringList shown = offered(form);
            for (QString& text : shown) text = text.section(" - ", 0, 0);
            return shown;
        };
        form.searchField()->setText("ravi");
        QCOMPARE(numbersShown(), QStringList({"INV-B1-00005", "INV-B1-00002"}));
        std::optional<Sale> moved = SaleRepository().modelOf(uuids[3]);
        QVERIFY(moved);
        moved->customer = Customer{.uuid = "party-2", .name = parties[2]};
        SaleRepository().updateLocal(*moved);
        form.searchField()->setText("ravi 0");
        QCOMPARE(numbersShown(), QStringList({"INV-B1-00003", "INV-B1-00005", "INV-B1-00002"}));
        form.searchField()->setText("asha");
        QCOMPARE(numbersShown(), QStringList({"INV-B1-00000"}));
    }

    // A document beyond the first page, picked, is read whole: its lines, what an earlier
    // return took and the balance.
    void pickBeyondFirstPage() {
        const QStringList uuids = storeDocuments(true, 120);
        SaleReturn earlier;
        earlier.uuid = "sr-1";
        earlier.sale = SaleRepository().modelOf(uuids[20]);
        earlier.items = {line(product("rice", 1), 1, 1, 10, 0)};
        SaleReturnRepository().createLocal(earlier);

        SaleReturnFormScreen form;
        readAll(form);
        const int row = form.picker()->findData(uuids[20]);
        QCOMPARE(row, 99);
        QCOMPARE(form.picker()->itemText(row), QString("INV-B1-00020 - Ravi 007"));
        emit form.picker()->activated(row);
        QCOMPARE(form.picker()->currentIndex(), row);
        QVERIFY(form.numberField()->text().startsWith("RET-INV-B1-00020-"));
        QCOMPARE(form.items().size(), 1);
        QCOMPARE(form.items()[0].returnedBefore, 1.0);
        QCOMPARE(form.items()[0].balance, 3.0);
        QCOMPARE(form.items()[0].price, 10.0);
        type(form.quantityField(0), "3");
        QCOMPARE(form.refund(), 30.0);
    }

    // The picker goes on showing the document picked while a search is typed, matched or not:
    // the return is stored against the document the picker shows.
    void searchKeepsThePickShown() {
        const QStringList uuids = storeDocuments(true, 30);
        SaleReturnFormScreen form;
        emit form.picker()->activated(form.picker()->findData(uuids[24]));
        type(form.quantityField(0), "2");
        const QString picked = "INV-B1-00024 - Asha Traders";
        for (const QString& typed : {"zz", "INV-B1-0001", "asha", ""}) {
            form.searchField()->setText(typed);
            QCOMPARE(form.picker()->currentText(), picked);
            QCOMPARE(offered(form).count(picked), 1);
        }
        form.searchField()->setText("INV-B1-0001");
        readAll(form);
        QStringList shown = offered(form);
        for (QString& text : shown) text = text.section(" - ", 0, 0);
        QCOMPARE(shown, (QStringList{"INV-B1-00024", "INV-B1-00019", "INV-B1-00018", "INV-B1-00017", "INV-B1-00016",
                                      "INV-B1-00015", "INV-B1-00014", "INV-B1-00013", "INV-B1-00012", "INV-B1-00011",
                                      "INV-B1-00010"}));
        QCOMPARE(form.items()[0].qty, 2.0); // nothing typed is lost
        awaitTask(form.save());
        QCOMPARE(SaleReturnRepository().returnsOfSale(uuids[24]).size(), 1);
    }

    // A document deleted after the picker listed it: picking it says so, loads nothing, and
    // the picker no longer offers it.
    void pickDeleted_data() {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("message");
        QTest::newRow("sale") << true << "The sale was deleted; select another";
        QTest::newRow("purchase") << false << "The purchase was deleted; select another";
    }
    void pickDeleted() {
        QFETCH(bool, sales);
        QFETCH(QString, message);
        const QStringList uuids = storeDocuments(sales, 3);
        const auto form = newReturnForm(sales);
        QCOMPARE(form->picker()->count(), 3);
        if (sales) SaleRepository().deleteLocal(uuids[1]);
        else PurchaseRepository().deleteLocal(uuids[1]);
        emit form->picker()->activated(form->picker()->findData(uuids[1]));
        QCOMPARE(snackText(form.get()), message);
        QVERIFY(form->items().isEmpty());
        QCOMPARE(form->picker()->currentIndex(), -1);
        QCOMPARE(form->picker()->findData(uuids[1]), -1);
        QCOMPARE(form->picker()->count(), 2);
    }

    // A document deleted after it was picked (as a synchronisation deletes it): Save reads it
    // again and refuses, says so, stores nothing and lets it go; another one picked is saved.
    void saveDeleted_data() { pickDeleted_data(); }
    void saveDeleted() {
        QFETCH(bool, sales);
        QFETCH(QString, message);
        const QStringList uuids = storeDocuments(sales, 3);
        const auto form = newReturnForm(sales);
        form->resize(480, 720);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->pick(uuids[1]);
        type(form->quantityField(0), "2");
        if (sales) SaleRepository().deleteLocal(uuids[1]);
        else PurchaseRepository().deleteLocal(uuids[1]);
        const auto storedReturns = [sales] {
            return sales ? SaleReturnRepository().getUnsyncedCount() : PurchaseReturnRepository().getUnsyncedCount();
        };
        QTest::keyClick(form->quantityField(0), Qt::Key_Return); // Save from the line
        QCOMPARE(storedReturns(), 0);
        QCOMPARE(snackText(form.get()), message);
        QVERIFY(form->items().isEmpty());
        QCOMPARE(form->picker()->currentIndex(), -1);
        QCOMPARE(form->picker()->findData(uuids[1]), -1);
        QCOMPARE(form->picker()->count(), 2);
        QCOMPARE(form->saveButton()->text(), QString("Save Return"));
        QVERIFY(form->saveButton()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), form->picker()); // to select another

        form->pick(uuids[0]);
        type(form->quantityField(0), "1");
        awaitTask(form->save());
        QCOMPARE(storedReturns(), 1);
        QCOMPARE(sales ? SaleReturnRepository().returnsOfSale(uuids[0]).size()
                       : PurchaseReturnRepository().returnsOfPurchase(uuids[0]).size(),
                 1);
    }

    // The document changed between the pick and Save (a synchronisation edited it, or stored
    // another return of it): Save measures the return against the document as stored then. A
    // quantity above the new balance is lowered to it with the cap's message, the lines are
    // shown from the document and nothing is stored; the next Save stores what is shown. A
    // quantity whose line is gone (another product, or another price, in its place) is
    // dropped, its line named, and nothing is stored. A quantity still within the balance is
    // stored at once, at the document's figures.
    void saveMeasuresTheDocumentAsStoredThen_data() {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refused"); // the message of the first Save; empty: it stores
        QTest::addColumn<double>("qty");       // the line's quantity after the first Save
        QTest::addColumn<QStringList>("figures");
        for (const bool sales : {true, false}) {
            const char* kind = sales ? "sale" : "purchase";
            const QString sold = sales ? "Sold: " : "Purchased: ";
            QTest::addRow("%s: its line lowered to 1", kind)
                << sales << "lowered" << "Only 1.0 allowed" << 1.0
                << QStringList{sold + "1.0", "Returned: 0.0", "Balance: 1.0"};
            QTest::addRow("%s: 3 returned meanwhile", kind)
                << sales << "returned" << "Only 1.0 allowed" << 1.0
                << QStringList{sold + "4.0", "Returned: 3.0", "Balance: 1.0"};
            QTest::addRow("%s: its line raised to 6", kind)
                << sales << "raised" << "" << 4.0 << QStringList{sold + "6.0", "Returned: 0.0", "Balance: 6.0"};
            const QString gone = QStringLiteral("Rice at ₹10.00 is no longer in the %1").arg(kind);
            QTest::addRow("%s: its line of rice replaced by dal", kind)
                << sales << "replaced" << gone << 0.0 << QStringList{sold + "4.0", "Returned: 0.0", "Balance: 4.0"};
            QTest::addRow("%s: its line replaced by rice at 12", kind)
                << sales << "repriced" << gone << 0.0 << QStringList{sold + "4.0", "Returned: 0.0", "Balance: 4.0"};
        }
    }
    void saveMeasuresTheDocumentAsStoredThen() {
        QFETCH(bool, sales);
        QFETCH(QString, change);
        QFETCH(QString, refused);
        QFETCH(double, qty);
        QFETCH(QStringList, figures);
        const QString uuid = storeDocuments(sales, 1).first();
        storeProduct("dal", 2);
        const auto form = newReturnForm(sales);
        form->pick(uuid);
        type(form->quantityField(0), "4");
        QCOMPARE(form->refund(), 40.0);

        const auto changed = [&](QList<DocumentLine> lines) {
            if (change == "lowered") lines = {line(product("rice", 1), 1, 1, 10, 0)};
            if (change == "raised") lines = {line(product("rice", 1), 1, 6, 10, 0)};
            if (change == "replaced") lines = {line(product("dal", 2), 1, 4, 10, 0)};
            if (change == "repriced") lines = {line(product("rice", 1), 1, 4, 12, 0)};
            return lines;
        };
        const DocumentLine earlier = line(product("rice", 1), 1, 3, 10, 0);
        if (sales) {
            Sale sale = *SaleRepository().modelOf(uuid);
            sale.items = changed(sale.items);
            SaleRepository().updateLocal(sale);
            if (change == "returned") SaleReturnRepository().createLocal(SaleReturn{.uuid = "earlier", .sale = sale, .items = {earlier}});
        } else {
            Purchase purchase = *PurchaseRepository().modelOf(uuid);
            purchase.items = changed(purchase.items);
            PurchaseRepository().updateLocal(purchase);
            if (change == "returned")
                PurchaseReturnRepository().createLocal(PurchaseReturn{.uuid = "earlier", .purchase = purchase, .items = {earlier}});
        }
        // The returns stored by the form: their quantities and totals.
        const auto stored = [&] {
            QList<QPair<double, double>> found;
            const auto add = [&found](const auto& returns) {
                for (const auto& r : returns)
                    if (r.uuid != "earlier") found.append({r.items.value(0).quantity, r.total});
            };
            if (sales) add(SaleReturnRepository().returnsOfSale(uuid));
            else add(PurchaseReturnRepository().returnsOfPurchase(uuid));
            return found;
        };

        awaitTask(form->save());
        QCOMPARE(form->items()[0].qty, qty);
        QCOMPARE(lineFigures(*form), figures);
        if (!refused.isEmpty()) {
            QCOMPARE(snackText(form.get()), refused);
            QVERIFY(stored().isEmpty());
            QCOMPARE(form->saveButton()->text(), QString("Save Return"));
            QCOMPARE(form->quantityField(0)->text(), qty > 0 ? formats::numberText(qty) : QString());
            awaitTask(form->save());
        }
        if (qty > 0) {
            QCOMPARE(stored(), (QList<QPair<double, double>>{{qty, qty * 10}}));
            QCOMPARE(form->saveButton()->text(), QString("Update Return"));
        } else {
            QCOMPARE(snackText(form.get()), QString("Enter return qty"));
            QVERIFY(stored().isEmpty());
        }
        QCOMPARE(lineFigures(*form), figures);
    }

    // A purchase of 10 less 10 discount of which a stored return took 4 with 4 of the discount
    // (a deleted one and another purchase's do not count): the balance is 6, more is capped
    // with a message; Save stores the pro-rated refund, and Save again edits that return
    // instead of adding one.
    void purchaseReturnSavedTwice() {
        storeProduct("rice", 1);
        Purchase p;
        p.uuid = "pur-1";
        p.invoiceNo = "PUR-B1-00001";
        p.items = {line(product("rice", 1), 1, 10, 10, 10)};
        PurchaseRepository().createLocal(p);
        Purchase other = p;
        other.uuid = "pur-2";
        other.invoiceNo = "PUR-B1-00002";
        PurchaseRepository().createLocal(other);
        PurchaseReturnRepository returns;
        for (auto [source, qty, deleted] : {std::tuple{p, 4.0, false}, std::tuple{p, 3.0, true}, std::tuple{other, 5.0, false}}) {
            PurchaseReturn r;
            r.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            r.purchase = source;
            r.items = {line(product("rice", 1), 1, qty, 10, qty)}; // with its share of the discount
            returns.createLocal(r);
            if (deleted) returns.deleteLocal(r.uuid);
        }

        PurchaseReturnFormScreen form;
        form.resize(480, 720);
        QCOMPARE(form.picker()->count(), 2); // every live purchase
        type(form.searchField(), "00002");
        QCOMPARE(form.picker()->count(), 1);
        form.searchField()->clear();
        QTest::mouseClick(form.saveButton(), Qt::LeftButton);
        QCOMPARE(snackText(&form), QString("Select purchase"));
        form.pick("pur-1");
        QVERIFY(form.numberField()->text().startsWith("RET-PUR-B1-00001-"));
        QCOMPARE(form.items().size(), 1);
        QCOMPARE(form.items()[0].returnedBefore, 4.0);
        QCOMPARE(form.items()[0].balance, 6.0);
        awaitTask(form.save());
        QCOMPARE(snackText(&form), QString("Enter return qty"));

        type(form.quantityField(0), "7");
        QCOMPARE(snackText(&form), QString("Only 6.0 allowed"));
        // The capped quantity stands selected: a further key replaces it, never "6.00".
        QCOMPARE(form.quantityField(0)->selectedText(), QString("6.0"));
        QCOMPARE(form.items()[0].qty, 6.0);
        QCOMPARE(form.refund(), 54.0);
        awaitTask(form.save());
        QCOMPARE(form.saveButton()->text(), QString("Update Return"));
        QList<PurchaseReturn> stored = returns.returnsOfPurchase("pur-1");
        QCOMPARE(stored.size(), 2);
        const auto saved = std::find_if(stored.begin(), stored.end(), [](const PurchaseReturn& r) { return r.total == 54; });
        QVERIFY(saved != stored.end());
        QCOMPARE(saved->items[0].discount, 6.0);
        QCOMPARE(saved->paidAmount, 54.0);
        QVERIFY(!saved->accountHead && !saved->notes);
        const QString savedUuid = saved->uuid; // `stored` is read again below
        // Balances count the other returns only: the stored 6 is this return's own.
        QCOMPARE(form.items()[0].balance, 6.0);
        QCOMPARE(form.items()[0].qty, 6.0);

        type(form.quantityField(0), "2");
        awaitTask(form.save());
        stored = returns.returnsOfPurchase("pur-1");
        QCOMPARE(stored.size(), 2);
        const auto edited = std::find_if(stored.begin(), stored.end(), [&](const PurchaseReturn& r) { return r.uuid == savedUuid; });
        QCOMPARE(edited->total, 18.0);
        QCOMPARE(edited->items[0].quantity, 2.0);
    }

    // Editing a stored sale return: lowering a quantity shares the stored discount again.
    void saleReturnEditLowers() {
        storeProduct("rice", 1);
        Sale sale;
        sale.uuid = "sale-1";
        sale.invoiceNo = "INV-B1-00001";
        sale.items = {line(product("rice", 1), 1, 8, 10, 8)};
        SaleRepository().createLocal(sale);
        SaleReturn r;
        r.uuid = "sr-1";
        r.sale = sale;
        r.invoiceNo = "RET-INV-B1-00001-1";
        r.items = {line(product("rice", 1), 1, 4, 10, 4)};
        r.total = 36;
        SaleReturnRepository().createLocal(r);

        SaleReturnFormScreen form(SaleReturnRepository().returnsOfSale("sale-1").first());
        QVERIFY(form.isEdit());
        QVERIFY(!form.picker()->isEnabled());
        QCOMPARE(form.picker()->currentText(), QString("INV-B1-00001 - "));
        QCOMPARE(form.saveButton()->text(), QString("Update Return"));
        QCOMPARE(form.refund(), 36.0);
        QCOMPARE(labelsStarting(form, "Discount: "), QStringList{"Discount: ₹4.0"}); // the stored line's
        type(form.quantityField(0), "5");
        QCOMPARE(snackText(&form), QString("Only 4.0 allowed"));
        type(form.quantityField(0), "2");
        QCOMPARE(form.refund(), 18.0);
        awaitTask(form.save());
        const QList<SaleReturn> stored = SaleReturnRepository().returnsOfSale("sale-1");
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].total, 18.0);
        QCOMPARE(stored[0].items[0].discount, 2.0);
        QCOMPARE(stored[0].invoiceNo, QString("RET-INV-B1-00001-1"));
    }

    // A line returned in parts through the form, each part in a form of its own, typed and
    // saved: the figures read as typed, every part is taken, and the refunds add up to the
    // line's total; then nothing is left to return. Sales and purchases alike.
    void partsThroughTheForm_data() {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<QList<double>>("parts");
        QTest::addColumn<QStringList>("returned"); // before each part and after the last
        QTest::addColumn<QStringList>("balances");
        QTest::addColumn<QList<double>>("refunds");
        for (const bool sales : {true, false}) {
            const char* kind = sales ? "sale" : "purchase";
            QTest::addRow("%s: 0.1 × 5 of 0.5", kind)
                << sales << 0.5 << 3.99 << QList<double>{0.1, 0.1, 0.1, 0.1, 0.1}
                << QStringList{"0.0", "0.1", "0.2", "0.3", "0.4", "0.5"} << QStringList{"0.5", "0.4", "0.3", "0.2", "0.1", "0.0"}
                << QList<double>{0.4, 0.4, 0.4, 0.4, 0.4};
            QTest::addRow("%s: 0.3 × 3 of 0.9 kg at 12.35", kind)
                << sales << 0.9 << 12.35 << QList<double>{0.3, 0.3, 0.3} << QStringList{"0.0", "0.3", "0.6", "0.9"}
                << QStringList{"0.9", "0.6", "0.3", "0.0"}
                << QList<double>{3.71, 3.7, 3.71};
        }
    }
    void partsThroughTheForm() {
        QFETCH(bool, sales);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(QList<double>, parts);
        QFETCH(QStringList, returned);
        QFETCH(QStringList, balances);
        QFETCH(QList<double>, refunds);
        storeProduct("rice", 1);
        if (sales) {
            Sale sale;
            sale.uuid = "doc-1";
            sale.items = {line(product("rice", 1), 1, quantity, price, 0)};
            SaleRepository().createLocal(sale);
        } else {
            Purchase purchase;
            purchase.uuid = "doc-1";
            purchase.items = {line(product("rice", 1), 1, quantity, price, 0)};
            PurchaseRepository().createLocal(purchase);
        }
        const QString sold = QStringLiteral("%1: %2").arg(sales ? "Sold" : "Purchased", formats::numberText(quantity));
        QList<double> refunded;
        Money total;
        for (qsizetype step = 0; step <= parts.size(); ++step) {
            const auto form = newReturnForm(sales);
            form->pick("doc-1");
            QCOMPARE(lineFigures(*form), (QStringList{sold, "Returned: " + returned[step], "Balance: " + balances[step]}));
            if (step == parts.size()) {
                QVERIFY(!form->quantityField(0)->isEnabled());
                break;
            }
            type(form->quantityField(0), formats::numberText(parts[step]));
            QCOMPARE(snackText(form.get()), QString());
            QCOMPARE(form->items()[0].qty, parts[step]);
            awaitTask(form->save());
            refunded << form->refund();
            total += Money::of(form->refund());
        }
        QCOMPARE(refunded, refunds);
        QCOMPARE(total, Money::of(price).times(quantity));
    }

    // A sale with one product on several lines, a first return typed and saved, then a second
    // return (or the first opened for editing): each earlier returned line counts against the
    // line it was made on, found by its product, its unit (its server id, else the uuid of a
    // unit made here), price and discount share; what matches no such line is shared over the
    // lines of the product and unit. A quantity typed on one of two identical lines stays on it when Save
    // reads the sale written again; an edit is measured against the line it was made on.
    void returnsCountAgainstTheirLine_data() {
        QTest::addColumn<QStringList>("sale");    // its lines (see lineOf)
        QTest::addColumn<QString>("first");       // the first return's quantities (see typeQuantities)
        QTest::addColumn<bool>("editFirst");      // then that return opened for editing, else a new return
        QTest::addColumn<QString>("typed");       // the quantities then typed ("": none)
        QTest::addColumn<bool>("rewritten");      // the sale written again (its lines with new ids) before Save
        QTest::addColumn<QStringList>("figures"); // each line as the form then shows it: sold, returned, balance
        QTest::addColumn<QStringList>("stored");  // what Save stored: each line, then the refund
        QTest::addColumn<QStringList>("after");   // each line as a new return shows it afterwards
        QTest::newRow("sugar at 40 and 48, the 48 returned, then every balance")
            << QStringList{"Sugar 5 40 0 1", "Sugar 3 48 6 1"} << "0 3" << false << "*" << false
            << QStringList{"5.0 0.0 5.0", "3.0 3.0 0.0"} << QStringList{"5.0 at 40.00 less 0.00 = 200.00", "refund 200.00"}
            << QStringList{"5.0 5.0 0.0", "3.0 3.0 0.0"};
        QTest::newRow("rice at 60 and 50, 2 and 1 returned, then every balance")
            << QStringList{"Rice 3 60 0 1", "Rice 2 50 10 1"} << "2 1" << false << "*" << false
            << QStringList{"3.0 2.0 1.0", "2.0 1.0 1.0"}
            << QStringList{"1.0 at 60.00 less 0.00 = 60.00", "1.0 at 50.00 less 5.00 = 45.00", "refund 105.00"}
            << QStringList{"3.0 3.0 0.0", "2.0 2.0 0.0"};
        QTest::newRow("a case and a box made here, the box returned, then every balance")
            << QStringList{"Tea 1 800 0 Case", "Tea 1 90 0 Box"} << "0 1" << false << "*" << false
            << QStringList{"1.0 0.0 1.0", "1.0 1.0 0.0"} << QStringList{"1.0 at 800.00 less 0.00 = 800.00", "refund 800.00"}
            << QStringList{"1.0 1.0 0.0", "1.0 1.0 0.0"};
        QTest::newRow("a bag and a box made here at one price, the box returned")
            << QStringList{"Tea 1 90 0 Bag", "Tea 1 90 0 Box"} << "0 1" << false << "*" << false
            << QStringList{"1.0 0.0 1.0", "1.0 1.0 0.0"} << QStringList{"1.0 at 90.00 less 0.00 = 90.00", "refund 90.00"}
            << QStringList{"1.0 1.0 0.0", "1.0 1.0 0.0"};
        QTest::newRow("two lines of 5 at 10, 4 returned, 3 typed on the second, the sale written again")
            << QStringList{"Sugar 5 10 0 1", "Sugar 5 10 0 1"} << "4 0" << false << "0 3" << true
            << QStringList{"5.0 4.0 1.0", "5.0 0.0 5.0"} << QStringList{"3.0 at 10.00 less 0.00 = 30.00", "refund 30.00"}
            << QStringList{"5.0 5.0 0.0", "5.0 2.0 3.0"};
        QTest::newRow("the 12 line returned, edited and saved unchanged")
            << QStringList{"Sugar 5 10 0 1", "Sugar 3 12 6 1"} << "0 3" << true << "" << false << QStringList{"3.0 0.0 3.0"}
            << QStringList{"3.0 at 12.00 less 6.00 = 30.00", "refund 30.00"} << QStringList{"5.0 0.0 5.0", "3.0 3.0 0.0"};
        QTest::newRow("the 12 line returned, edited and lowered to 2")
            << QStringList{"Sugar 5 10 0 1", "Sugar 3 12 6 1"} << "0 3" << true << "2" << false << QStringList{"3.0 0.0 3.0"}
            << QStringList{"2.0 at 12.00 less 4.00 = 20.00", "refund 20.00"} << QStringList{"5.0 0.0 5.0", "3.0 2.0 1.0"};
        // Two lines at one price told apart by their discount: each return counts against its
        // own, so the refunds add up to the sale (120, 380), in either order.
        QTest::newRow("sugar at 40 less 10 and less 30, the second returned, then every balance")
            << QStringList{"Sugar 2 40 10 1", "Sugar 2 40 30 1"} << "0 2" << false << "*" << false
            << QStringList{"2.0 0.0 2.0", "2.0 2.0 0.0"} << QStringList{"2.0 at 40.00 less 10.00 = 70.00", "refund 70.00"}
            << QStringList{"2.0 2.0 0.0", "2.0 2.0 0.0"};
        QTest::newRow("sugar at 100 less 20 and less 0, the second returned, then every balance")
            << QStringList{"Sugar 2 100 20 1", "Sugar 2 100 0 1"} << "0 2" << false << "*" << false
            << QStringList{"2.0 0.0 2.0", "2.0 2.0 0.0"} << QStringList{"2.0 at 100.00 less 20.00 = 180.00", "refund 180.00"}
            << QStringList{"2.0 2.0 0.0", "2.0 2.0 0.0"};
        QTest::newRow("sugar at 100 less 0 and less 20, the second returned, then every balance")
            << QStringList{"Sugar 2 100 0 1", "Sugar 2 100 20 1"} << "0 2" << false << "*" << false
            << QStringList{"2.0 0.0 2.0", "2.0 2.0 0.0"} << QStringList{"2.0 at 100.00 less 0.00 = 200.00", "refund 200.00"}
            << QStringList{"2.0 2.0 0.0", "2.0 2.0 0.0"};
        QTest::newRow("sugar at 40 less 10 and less 30, the second returned, edited and lowered to 1")
            << QStringList{"Sugar 2 40 10 1", "Sugar 2 40 30 1"} << "0 2" << true << "1" << false
            << QStringList{"2.0 0.0 2.0"} << QStringList{"1.0 at 40.00 less 15.00 = 25.00", "refund 25.00"}
            << QStringList{"2.0 0.0 2.0", "2.0 1.0 1.0"};
    }
    void returnsCountAgainstTheirLine() {
        QFETCH(QStringList, sale);
        QFETCH(QString, first);
        QFETCH(bool, editFirst);
        QFETCH(QString, typed);
        QFETCH(bool, rewritten);
        QFETCH(QStringList, figures);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, after);
        Sale s;
        s.uuid = "sale-1";
        s.invoiceNo = "INV-B1-00001";
        for (const QString& text : sale) s.items.append(lineOf(text));
        SaleRepository().createLocal(s);
        QString firstUuid;
        {
            SaleReturnFormScreen form;
            form.pick("sale-1");
            typeQuantities(form, first);
            awaitTask(form.save());
            const QList<SaleReturn> returns = SaleReturnRepository().returnsOfSale("sale-1");
            QCOMPARE(returns.size(), 1);
            firstUuid = returns[0].uuid;
        }
        const auto form = editFirst ? std::make_unique<SaleReturnFormScreen>(SaleReturnRepository().returnsOfSale("sale-1")[0])
                                    : std::make_unique<SaleReturnFormScreen>();
        if (!editFirst) form->pick("sale-1");
        QCOMPARE(rowFigures(*form), figures);
        typeQuantities(*form, typed);
        if (rewritten) SaleRepository().updateLocal(*SaleRepository().modelOf("sale-1"));
        awaitTask(form->save());
        QCOMPARE(snackText(form.get()), QString());
        QStringList saved;
        for (const SaleReturn& r : SaleReturnRepository().returnsOfSale("sale-1")) {
            if ((r.uuid == firstUuid) != editFirst) continue;
            for (const DocumentLine& l : r.items)
                saved << QStringLiteral("%1 at %2 less %3 = %4")
                             .arg(formats::numberText(l.quantity), Money::of(l.price).text(), Money::of(l.discount).text(),
                                  Money::of(l.total).text());
            saved << QStringLiteral("refund ") + Money::of(r.total).text();
        }
        QCOMPARE(saved, stored);
        SaleReturnFormScreen next;
        next.pick("sale-1");
        QCOMPARE(rowFigures(next), after);
    }

    // 1 kg at 2.01 returned as 0.5 and 0.5 (1.01 and 1.00): the second, opened to edit, shows
    // what it holds; "Update Return" with nothing changed, and again with 0.5 typed, stores
    // 1.00, so the two refund the line's 2.01.
    void editCountsTheOtherReturns() {
        storeProduct("rice", 1);
        Sale sale;
        sale.uuid = "sale-1";
        sale.invoiceNo = "INV-B1-00001";
        sale.items = {line(product("rice", 1), 1, 1, 2.01, 0)};
        SaleRepository().createLocal(sale);
        for (double expected : {1.01, 1.0}) {
            SaleReturnFormScreen form;
            form.pick("sale-1");
            type(form.quantityField(0), "0.5");
            QCOMPARE(form.refund(), expected);
            awaitTask(form.save());
        }
        const auto second = [] {
            for (const SaleReturn& r : SaleReturnRepository().returnsOfSale("sale-1"))
                if (r.total == 1.0) return r;
            return SaleReturn{};
        };
        QVERIFY(!second().uuid.isEmpty());
        SaleReturnFormScreen form(second());
        QCOMPARE(lineFigures(form), (QStringList{"Sold: 0.5", "Returned: 0.0", "Balance: 0.5"}));
        QCOMPARE(form.refund(), 1.0);
        for (const QString typed : {QString(), QString("0.5")}) {
            if (!typed.isEmpty()) type(form.quantityField(0), typed);
            QCOMPARE(form.refund(), 1.0);
            awaitTask(form.save());
            const SaleReturn stored = second();
            QCOMPARE(stored.total, 1.0);
            QCOMPARE(stored.items[0].total, 1.0);
        }
        Money refunded;
        for (const SaleReturn& r : SaleReturnRepository().returnsOfSale("sale-1")) refunded += Money::of(r.total);
        QCOMPARE(refunded, Money::of(2.01));
    }

    // A document returned through the form in one return or in several, each a form of its own:
    // each return's refund is what its lines store, none is below 0.00, and lines alike are
    // worth what the document's lines are, each rounded to the paisa as the document rounds it.
    // Where the document's discount was raised after a return, what is left comes back at 0.00.
    void refundsMatchTheDocument_data() {
        QTest::addColumn<QStringList>("document"); // its lines (see lineOf)
        QTest::addColumn<QStringList>("steps");    // quantities typed in a new return, or "discount <amount>" of each line
        QTest::addColumn<QStringList>("refunds");  // of each return
        const QStringList halfAt201{"Sugar 0.5 2.01 0 1", "Sugar 0.5 2.01 0 1"};
        QTest::newRow("0.5 at 2.01 twice, at once") << halfAt201 << QStringList{"*"} << QStringList{"2.02"};
        QTest::newRow("0.5 at 2.01 twice, a line at a time")
            << halfAt201 << QStringList{"0.5 0", "*"} << QStringList{"1.01", "1.01"};
        QTest::newRow("0.5 at 2.01 twice, the second line first")
            << halfAt201 << QStringList{"0 0.5", "*"} << QStringList{"1.01", "1.01"};
        QTest::newRow("0.5 at 2.01 twice, in quarters")
            << halfAt201 << QStringList{"0.25 0.25", "*"} << QStringList{"1.01", "1.01"};
        QTest::newRow("0.1 at 0.04 twice, worth nothing")
            << QStringList{"Sugar 0.1 0.04 0 1", "Sugar 0.1 0.04 0 1"} << QStringList{"*"} << QStringList{"0.00"};
        QTest::newRow("0.1 at 0.05 three times")
            << QStringList{"Sugar 0.1 0.05 0 1", "Sugar 0.1 0.05 0 1", "Sugar 0.1 0.05 0 1"} << QStringList{"*"}
            << QStringList{"0.03"};
        QTest::newRow("0.5 at 2.01 less 0.33, 0.34 and 0.33")
            << QStringList{"Sugar 0.5 2.01 0.33 1", "Sugar 0.5 2.01 0.34 1", "Sugar 0.5 2.01 0.33 1"} << QStringList{"*"}
            << QStringList{"2.03"};
        QTest::newRow("2 at 100 less 10, one returned, the discount raised to 150")
            << QStringList{"Sugar 2 100 10 1"} << QStringList{"1", "discount 150", "*"} << QStringList{"95.00", "0.00"};
    }
    void refundsMatchTheDocument() {
        QFETCH(QStringList, document);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, refunds);
        const auto store = std::make_shared<MemoryReturns>();
        for (const QString& text : document) store->document.append(lineOf(text));
        QStringList refunded;
        for (const QString& step : steps) {
            if (step.startsWith("discount ")) {
                for (DocumentLine& l : store->document) {
                    l.discount = step.section(' ', 1).toDouble();
                    l.total = (Money::of(l.price).times(l.quantity) - Money::of(l.discount)).toDouble();
                }
                continue;
            }
            auto [form, backend] = memoryReturnForm(store);
            form->pick("doc-1");
            typeQuantities(*form, step);
            awaitTask(form->save());
            QCOMPARE(snackText(form.get()), QString());
            Money stored;
            for (const DocumentLine& l : store->returns.last().items) {
                QVERIFY2(Money::of(l.total) >= Money(), qPrintable(step + ": a line refunds below 0"));
                stored += Money::of(l.total);
            }
            QCOMPARE(Money::of(form->refund()), stored);
            refunded << stored.text();
        }
        QCOMPARE(refunded, refunds);
    }

    // Enter in a quantity field or the number field, or a click on Save, saves once; the save
    // completes at once and the rows are rebuilt within that key press or click. The widget
    // handling it outlives its event, the rows then show the stored return's balances, focus
    // stays where it was (on the new row's field for a quantity field), and the next Enter
    // updates the same return.
    void enterSavesOnce_data() {
        QTest::addColumn<QString>("trigger");
        for (const char* trigger : {"quantity field", "number field", "Save button"}) QTest::newRow(trigger) << QString(trigger);
    }
    void enterSavesOnce() {
        QFETCH(QString, trigger);
        const auto store = threeLineSale();
        store->returns.append({"earlier", {line(product("dal", 2), 1, 1, 25, 0)}});
        auto [form, backend] = memoryReturnForm(store);
        form->pick("doc-1");
        type(form->quantityField(1), "2"); // dal: 3 sold, 1 returned before
        QPointer<QLineEdit> typedIn = form->quantityField(1);
        QWidget* target = trigger == "quantity field" ? static_cast<QWidget*>(form->quantityField(1))
                          : trigger == "number field" ? static_cast<QWidget*>(form->numberField())
                                                      : static_cast<QWidget*>(form->saveButton());
        target->setFocus();
        QPointer<QWidget> handling(target);
        if (trigger == "Save button") QTest::mouseClick(target, Qt::LeftButton);
        else QTest::keyClick(target, Qt::Key_Return);
        QVERIFY(handling);
        QCOMPARE(store->saves, 1);
        QCOMPARE(store->returns.size(), 2);
        QCOMPARE(store->returns[1].items.size(), 1);
        QCOMPARE(store->returns[1].items[0].quantity, 2.0);

        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!typedIn); // the row taken away is gone at the loop's turn
        QCOMPARE(lineFigures(*form), (QStringList{"Sold: 8.0", "Returned: 0.0", "Balance: 8.0", "Sold: 3.0", "Returned: 1.0",
                                                 "Balance: 2.0", "Sold: 2.5", "Returned: 0.0", "Balance: 2.5"}));
        QCOMPARE(form->quantityField(1)->text(), QString("2.0"));
        QCOMPARE(QApplication::focusWidget(), trigger == "quantity field" ? form->quantityField(1) : target);
        QCOMPARE(form->saveButton()->text(), QString("Update Return"));

        type(form->quantityField(0), "1");
        QTest::keyClick(form->quantityField(0), Qt::Key_Return);
        QCOMPARE(store->saves, 2);
        QCOMPARE(store->returns.size(), 2);
        QCOMPARE(store->returns[1].items.size(), 2);
    }

    // On a sale of many lines, the field Enter saved from keeps the focus and stays in sight
    // once the rows are rebuilt, and again when the preview that covered the form is closed.
    void savedFieldStaysInSight() {
        auto store = std::make_shared<MemoryReturns>();
        for (int i = 0; i < 24; ++i) {
            Product p = product(QStringLiteral("p%1").arg(i), i + 1);
            p.translations.insert(QStringLiteral("en"), QStringLiteral("Item %1").arg(i));
            store->document.append(line(p, 1, 2, 10, 0));
        }
        navigation::Navigator nav(std::vector<navigation::RouteDefinition>{});
        nav.resize(480, 720);
        auto* form = new ReturnFormScreen({"Sales Return", "Search Invoice / Customer", "Select Sale", "Sold", "Select sale"},
                                          std::make_unique<MemoryBackend>(store));
        nav.push(form);
        nav.show();
        QVERIFY(QTest::qWaitForWindowActive(&nav));
        form->pick("doc-1");
        const auto inSight = [](QWidget* w) {
            QWidget* viewport = w->parentWidget();
            while (viewport && viewport->objectName() != QLatin1String("qt_scrollarea_viewport")) viewport = viewport->parentWidget();
            return viewport && viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
        };
        for (const int row : {20, 3}) {
            const QString where = QStringLiteral("row %1").arg(row);
            form->quantityField(row)->setFocus();
            type(form->quantityField(row), "1");
            QTest::keyClick(form->quantityField(row), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), form->quantityField(row));
            QVERIFY2(inSight(form->quantityField(row)), qPrintable(where));
            nav.push(new QLineEdit); // the preview
            QCoreApplication::processEvents();
            nav.pop();
            QCoreApplication::processEvents();
            QCOMPARE(QApplication::focusWidget(), form->quantityField(row));
            QVERIFY2(inSight(form->quantityField(row)), qPrintable(where + QStringLiteral(", the preview closed")));
        }
    }

    // The form opens on its search: the field the navigator gives focus to when it shows the
    // page. Tab then runs down the page in the order it shows, and from the button back round
    // to the search, never stopping on the area that scrolls the lines.
    void firstFocusAndTabOrder() {
        const auto store = threeLineSale();
        {
            ReturnFormScreen unshown({"Sales Return", "Search Invoice / Customer", "Select Sale", "Sold", "Select sale"},
                                     std::make_unique<MemoryBackend>(store));
            QCOMPARE(unshown.focusWidget(), unshown.searchField());
        }
        auto [form, backend] = memoryReturnForm(store);
        form->pick("doc-1");
        form->searchField()->setFocus();
        QStringList stops;
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops << QApplication::focusWidget()->accessibleName();
        }
        QCOMPARE(stops, (QStringList{"Select Sale", "Return Invoice", "Qty Rice", "Qty Dal", "Qty Oil", "Save Return",
                                     "Search Invoice / Customer"}));
    }

    // A quantity field is named by its product; where several lines show the product's name,
    // by its price too, and where that is shared as well, by its line's place in the form.
    void quantityFieldsTellTheirLinesApart() {
        auto store = std::make_shared<MemoryReturns>();
        store->document = {line(namedProduct("Sugar", 1), 1, 5, 40, 0), line(namedProduct("Rice", 2), 1, 2, 60, 0),
                           line(namedProduct("Sugar", 1), 1, 3, 48, 6), line(namedProduct("Sugar", 1), 1, 1, 40, 0)};
        auto [form, backend] = memoryReturnForm(store);
        form->pick("doc-1");
        QStringList names;
        for (int row = 0; row < form->items().size(); ++row)
            names << QAccessible::queryAccessibleInterface(form->quantityField(row))->text(QAccessible::Name);
        QCOMPARE(names, (QStringList{"Qty Sugar at ₹40.00, line 1", "Qty Rice", "Qty Sugar at ₹48.00",
                                     "Qty Sugar at ₹40.00, line 4"}));
    }

    // Each line shows its discount, as a bill's lines do, so that two lines of one product at
    // one price are told apart on screen as well as by their fields' names.
    void linesShowTheirDiscount() {
        auto store = std::make_shared<MemoryReturns>();
        store->document = {lineOf("Sugar 2 40 10 1"), lineOf("Sugar 2 40 30 1"), lineOf("Rice 1 60.5 0 1")};
        auto [form, backend] = memoryReturnForm(store);
        form->pick("doc-1");
        QCOMPARE(labelsStarting(*form, "Discount: "), (QStringList{"Discount: ₹10.0", "Discount: ₹30.0", "Discount: ₹0.0"}));
        QCOMPARE(labelsStarting(*form, "Price: "), (QStringList{"Price: ₹40.0", "Price: ₹40.0", "Price: ₹60.5"}));
    }

    // A seeded walk of the keys a clerk presses through return forms of one three-line sale:
    // digits and a point, Backspace, Tab and Shift+Tab, Enter in whatever has focus, a click
    // on Save, now and then the event loop's turn, and now and then a new form. After every
    // step the forms are checked against the returns held: the widget that handled a key
    // outlives it, Enter saves once when a quantity is typed, a save stores what the rows hold,
    // no line is returned past what was sold, and each row's balance is what was sold less
    // the other returns.
    void keysAgainstAModel_data() {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {1u, 58u, 2026u}) QTest::addRow("seed %u", seed) << seed;
    }
    void keysAgainstAModel() {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const auto store = threeLineSale();
        const auto thousandths = [](double q) { return Quantity::of(q).thousandths(); };
        auto [form, backend] = memoryReturnForm(store);
        form->pick("doc-1");
        form->quantityField(0)->setFocus();
        for (int step = 0; step < 400; ++step) {
            const QString where = QStringLiteral("seed %1, step %2").arg(seed).arg(step);
            const int action = int(random.bounded(100));
            if (action >= 97) {
                form.reset(); // as the navigator drops it: the form goes with its coroutines done
                std::tie(form, backend) = memoryReturnForm(store);
                form->pick("doc-1");
                form->quantityField(0)->setFocus();
                continue;
            }
            if (action >= 90) {
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                continue;
            }
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(focus && form->isAncestorOf(focus), qPrintable(where));
            bool anyTyped = false;
            for (const ReturnItemUI& item : form->items()) anyTyped = anyTyped || item.qty > 0;
            // Enter saves from the number field, a quantity field and the button.
            const bool fieldSaves = focus == form->saveButton() || (qobject_cast<QLineEdit*>(focus) && focus != form->searchField());
            const bool saving = action >= 85 || (action >= 70 && fieldSaves);
            const int savesBefore = store->saves;
            QPointer<QWidget> handling(action >= 85 ? form->saveButton() : focus);
            if (action >= 85) QTest::mouseClick(form->saveButton(), Qt::LeftButton);
            else if (action >= 70) QTest::keyClick(focus, Qt::Key_Return);
            else if (action >= 55) QTest::keyClick(focus, Qt::Key_Tab, random.bounded(2) ? Qt::ShiftModifier : Qt::NoModifier);
            else if (action >= 45) QTest::keyClick(focus, Qt::Key_Backspace);
            else QTest::keyClicks(focus, QString(QStringLiteral("0123456789.").at(int(random.bounded(11)))));
            QVERIFY2(handling, qPrintable(where + ": the widget that handled the key was deleted in it"));

            QCOMPARE_LE(store->saves - savesBefore, 1);
            if (saving) QVERIFY2(store->saves - savesBefore == (anyTyped ? 1 : 0), qPrintable(where));
            if (store->saves > savesBefore) {
                // The stored return holds the rows' quantities.
                QList<qint64> rows, stored;
                for (const ReturnItemUI& item : form->items())
                    if (item.qty > 0) rows << thousandths(item.qty);
                for (const MemoryReturns::Stored& r : store->returns)
                    if (r.uuid == backend->own)
                        for (const DocumentLine& l : r.items) stored << thousandths(l.quantity);
                QVERIFY2(rows == stored, qPrintable(where));
            }
            QCOMPARE(form->items().size(), store->document.size());
            for (qsizetype row = 0; row < store->document.size(); ++row) {
                const ReturnItemUI& item = form->items()[row];
                const qint64 sold = thousandths(store->document[row].quantity);
                QVERIFY2(store->taken(row) <= sold, qPrintable(where + ": returned past what was sold"));
                QVERIFY2(thousandths(item.balance) == sold - store->taken(row, backend->own), qPrintable(where));
                QVERIFY2(thousandths(item.qty) <= thousandths(item.balance), qPrintable(where));
            }
        }
    }

    // Documents of one to four lines of one product at one or two prices and discounts, returned
    // in random parts by new returns and edits that lower a stored one, until everything is
    // back, worked out as the return form does. Prices with odd paise and quantities in tenths
    // give lines whose value falls between paise; discounts a paisa apart give lines at one
    // price told apart by that paisa alone. A stored return keeps a line's price and discount
    // share, not the line, and two shares a paisa apart can round alike: what must add up is
    // what is left at each price. The model counts in whole paise and tenths of its own. After
    // every return: the balances at each price add up to what the model says is left at it, no
    // line counts more returned than it sold, and every quantity up to a line's balance is
    // taken; at the end no refund is below 0 and the refunds add up to the document's lines,
    // each rounded to the paisa, to the paisa.
    void returnsAgainstAModel_data() {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {7u, 92u, 2026u}) QTest::addRow("seed %u", seed) << seed;
    }
    void returnsAgainstAModel() {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QList<qint64> soldTenths{1, 5, 10, 15, 20, 30};
        const QList<qint64> pricePaise{4, 5, 201, 4000, 4800};
        const QList<qint64> discountPaise{0, 33, 500, 1000};
        const auto pick = [&random](const QList<qint64>& from) { return from[random.bounded(qsizetype(from.size()))]; };
        const auto tenths = [](Quantity q) { return q.thousandths() / 100; }; // every quantity here is a multiple of 0.1
        // A line's value in paise: price × quantity, a half paisa rounded up.
        const auto valueOf = [](qint64 paise, qint64 tenths) { return (paise * tenths + 5) / 10; };
        for (int doc = 0; doc < 150; ++doc) {
            struct Sold {
                qint64 tenths, price, discount;
            };
            QList<Sold> sold;
            const qint64 firstPrice = pick(pricePaise);
            const qint64 prices[] = {firstPrice, random.bounded(2) ? pick(pricePaise) : firstPrice};
            const qint64 firstDiscount = pick(discountPaise);
            const qint64 discounts[] = {firstDiscount, random.bounded(2) ? firstDiscount + 1 : pick(discountPaise)};
            const int count = 1 + int(random.bounded(4));
            for (int i = 0; i < count; ++i) {
                Sold s{pick(soldTenths), prices[random.bounded(2)], discounts[random.bounded(2)]};
                s.discount = std::min(s.discount, valueOf(s.price, s.tenths)); // never above the line's value
                sold.append(s);
            }
            QList<DocumentLine> document;
            QString described; // the document, for a failure's message
            for (const Sold& s : sold) {
                document.append(line(product("sugar", 1), 1, double(s.tenths) / 10, double(s.price) / 100,
                                     double(s.discount) / 100));
                described += QStringLiteral(" %1 at %2 less %3;").arg(s.tenths).arg(s.price).arg(s.discount);
            }
            QHash<qint64, qint64> left; // what is left at each price, in tenths
            qint64 documentTotal = 0;   // in paise
            for (const Sold& s : sold) {
                left[s.price] += s.tenths;
                documentTotal += valueOf(s.price, s.tenths) - s.discount;
            }
            QList<MemoryReturns::Stored> returns;
            const auto before = [&](const QString& except) {
                QList<MemoryReturns::Stored> others = returns;
                others.removeIf([&](const MemoryReturns::Stored& r) { return r.uuid == except; });
                return ReturnedBefore::of(others, "doc", [](const MemoryReturns::Stored&) { return QStringLiteral("doc"); });
            };
            // Types `typed` tenths in `row` as a clerk would: taken as typed, with no message.
            const auto typeIn = [](ReturnItemUI& row, qint64 typed) {
                return !setReturnQuantity(row, formats::numberText(double(typed) / 10)) &&
                       Quantity::of(row.qty) == Quantity::fromThousandths(typed * 100);
            };
            for (int step = 0;; ++step) {
                const QString where = QStringLiteral("seed %1, document %2 (%3), step %4").arg(seed).arg(doc).arg(described).arg(step);
                // What the returns now count against each line, and the balances a new return shows.
                QList<ReturnItemUI> lines = returnLinesFor(document, before({}));
                QHash<qint64, qint64> shown;
                for (qsizetype i = 0; i < count; ++i) {
                    QVERIFY2(!(tenths(Quantity::of(lines[i].returnedBefore)) > sold[i].tenths),
                             qPrintable(where + ": a line returned beyond what it sold"));
                    shown[sold[i].price] += tenths(Quantity::of(lines[i].balance));
                }
                QVERIFY2(shown == left, qPrintable(where + ": the balances are not what is left"));
                bool allBack = true;
                for (const qint64 tenthsLeft : left) allBack = allBack && tenthsLeft == 0;
                if (allBack) break;
                QVERIFY2(step < 100, qPrintable(where + ": never all returned"));
                const bool finish = step >= 12;
                if (!finish && !returns.isEmpty() && random.bounded(4) == 0) {
                    // An edit: each line of a stored return kept or lowered, never to nothing.
                    MemoryReturns::Stored& edited = returns[random.bounded(qsizetype(returns.size()))];
                    QList<ReturnItemUI> rows = returnLinesForEdit(edited.items, document, before(edited.uuid));
                    QList<DocumentLine> items;
                    for (qsizetype r = 0; r < rows.size(); ++r) {
                        const qint64 stored = tenths(Quantity::of(rows[r].qty));
                        const qint64 kept = 1 + qint64(random.bounded(stored));
                        QVERIFY2(typeIn(rows[r], kept), qPrintable(where + ": a lowered quantity refused"));
                        left[Money::of(rows[r].price).paise()] += stored - kept;
                    }
                    refundTotal(rows);
                    for (const ReturnItemUI& row : rows) items.append(row.toModel());
                    edited.items = items;
                    continue;
                }
                // A new return: some lines (every balance at the end), each up to its balance.
                QList<DocumentLine> items;
                for (qsizetype i = 0; i < count; ++i) {
                    const qint64 balance = tenths(Quantity::of(lines[i].balance));
                    if (balance == 0 || (!finish && random.bounded(2))) continue;
                    const qint64 typed = finish ? balance : 1 + qint64(random.bounded(balance));
                    QVERIFY2(typeIn(lines[i], typed), qPrintable(where + ": a valid return refused"));
                    left[sold[i].price] -= typed;
                }
                refundTotal(lines);
                for (const ReturnItemUI& row : lines)
                    if (row.qty > 0) items.append(row.toModel());
                if (items.isEmpty()) continue;
                returns.append({QStringLiteral("r%1").arg(step), items});
            }
            QString where = QStringLiteral("seed %1, document %2 (%3)").arg(seed).arg(doc).arg(described);
            for (const MemoryReturns::Stored& r : returns) {
                where += QStringLiteral("\n  ") + r.uuid + ':';
                for (const DocumentLine& l : r.items)
                    where += QStringLiteral(" %1 at %2 less %3 = %4;").arg(l.quantity).arg(l.price).arg(l.discount).arg(l.total);
            }
            qint64 refunded = 0;
            for (const MemoryReturns::Stored& r : returns)
                for (const DocumentLine& l : r.items) {
                    QVERIFY2(l.total >= 0, qPrintable(where + ": a refund below 0"));
                    refunded += Money::of(l.total).paise();
                }
            QVERIFY2(refunded == documentTotal,
                     qPrintable(where + QStringLiteral(": refunded %1 of %2 paise").arg(refunded).arg(documentTotal)));
        }
    }

    // A document whose lines each fit but add up to more than any amount field takes (one
    // stored before that bound): returning all of it is refused under the refund, and nothing
    // is stored.
    void refundTooLargeRefused() {
        auto store = std::make_shared<MemoryReturns>();
        store->document = {line(product("gold", 1), 1, 1, 999999999999.99, 0), line(product("salt", 2), 1, 1, 0.01, 0)};
        auto [form, backend] = memoryReturnForm(store);
        form->pick("doc-1");
        typeQuantities(*form, "*");
        const testsupport::AccessibilityEvents events;
        awaitTask(form->save());
        QCOMPARE(form->refundError()->text(), QString("Amount is too large"));
        QCOMPARE(events.alerts(form->refundError()), QStringList{"Amount is too large"}); // spoken as it shows
        QVERIFY(form->refundError()->isVisibleTo(form.get()));
        QCOMPARE(store->saves, 0);
        QCOMPARE(form->saveButton()->text(), QString("Save Return"));
    }

    // Earlier returns that cannot be read: the form says so, spoken at each pick that meets it
    // and once only, and takes no quantity; a failed save is said in a snack bar and the form
    // keeps what was typed.
    void failures() {
        auto backend = std::make_unique<FailingBackend>();
        FailingBackend* raw = backend.get();
        raw->tallyFails = true;
        ReturnFormScreen form({"Purchase Return", "Search Invoice / Supplier", "Select Purchase", "Purchased",
                               "Select purchase"},
                              std::move(backend));
        const testsupport::AccessibilityEvents events;
        form.pick("doc-1");
        QVERIFY(form.notice()->isVisibleTo(&form));
        QCOMPARE(form.items()[0].balance, 0.0);
        QVERIFY(!form.quantityField(0)->isEnabled());
        const QString notice = form.notice()->text();
        QVERIFY(notice.startsWith("Earlier returns could not be read, so nothing can be returned now: "));
        QCOMPARE(events.alerts(), QStringList{notice});
        QCoreApplication::processEvents();
        form.pick("doc-1");
        QCOMPARE(events.alerts(), (QStringList{notice, notice}));

        raw->tallyFails = false;
        form.pick("doc-1");
        QVERIFY(!form.notice()->isVisibleTo(&form));
        type(form.quantityField(0), "2");
        awaitTask(form.save());
        QCOMPARE(snackText(&form), QString("Error: ObjectBoxStore not initialized"));
        QVERIFY(form.saveButton()->isEnabled());
        QCOMPARE(form.items()[0].qty, 2.0);
        QCOMPARE(form.saveButton()->text(), QString("Save Return"));
    }
};

QTEST_MAIN(TestReturnForm)
#include "tst_return_form.moc"
