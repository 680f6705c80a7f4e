// The document lists (sales, sale returns, estimates, purchases, purchase returns) and the voucher lists (receipts,
// payments) on their real controllers and store: one table of the seven parameter sets for
// their texts, menu, file names, delete questions and snack bars; then the delete that fails,
// the last card deleted, and the search text a list keeps while its screen is gone.
#include <QtTest>

#include "core/listkit/document_list_screen.h"
#include "core/listkit/item_view.h"
#include "core/listkit/list_binding.h"
#include "core/listkit/sync_badge_button.h"
#include "core/listkit/sync_header.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/snack_bar.h"
#include "core/documents/preview_screen.h"
#include "features/estimates/estimate_repository_mobile.h"
#include "features/estimates/screens/estimate_list_screen.h"
#include "features/purchase_return/purchase_return_repository_mobile.h"
#include "features/purchase_return/screens/purchase_return_list_screen.h"
#include "features/purchases/purchase_repository_mobile.h"
#include "features/purchases/screens/purchase_list_screen.h"
#include "features/sales/sale_controller.h"
#include "features/sales/sale_repository_mobile.h"
#include "features/sales/screens/document_form_screen.h"
#include "features/sales/screens/sale_list_screen.h"
#include "features/sales/widgets/sale_card.h"
#include "features/sales_return/sale_return_provider.h"
#include "features/sales_return/sale_return_repository_mobile.h"
#include "features/sales_return/screens/sale_return_list_screen.h"
#include "features/vouchers/screens/voucher_list_screen.h"
#include "features/vouchers/voucher_kind.h"
#include "features/vouchers/voucher_repository.h"
#include "support/fake_document_plugins.h"
#include "support/server_fixture.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

using testsupport::awaitTask;

namespace {

const QDateTime kDate(QDate(2025, 3, 5), QTime(9, 0));

Customer customer(const QString& name) {
    Customer c;
    c.uuid = QStringLiteral("c-") + name;
    c.name = name;
    c.phone = QStringLiteral("98");
    return c;
}

// Stores one record of the kind with that number (a voucher: that server id) and gives its
// uuid.
using Store = std::function<void(const QString& uuid, const QString& number, qint64 at)>;

// A kind's document list as its route builds it.
template <auto kindOf>
listkit::DocumentListScreen* listScreen() {
    return static_cast<listkit::DocumentListScreen*>(documentListScreen<kindOf>());
}

void storeSale(const QString& uuid, const QString& number, qint64 at) {
    Sale s;
    s.uuid = uuid;
    s.invoiceNo = number;
    s.customer = customer(QStringLiteral("Asha"));
    s.saleDate = kDate;
    s.total = 120;
    s.updatedAt = at;
    state::ProviderContainer::root().read(saleRepositoryProvider)->createLocal(s);
}
void storeReturn(const QString& uuid, const QString& number, qint64 at) {
    SaleReturn r;
    r.uuid = uuid;
    r.invoiceNo = number;
    r.returnDate = kDate;
    r.total = 40;
    r.updatedAt = at;
    state::ProviderContainer::root().read(saleReturnRepositoryProvider)->createLocal(r);
}
void storeEstimate(const QString& uuid, const QString& number, qint64 at) {
    Estimate e;
    e.uuid = uuid;
    e.estimateNo = number;
    e.estimateDate = kDate;
    e.total = 75;
    e.updatedAt = at;
    state::ProviderContainer::root().read(estimateRepositoryProvider)->createLocal(e);
}
void storePurchase(const QString& uuid, const QString& number, qint64 at) {
    Purchase p;
    p.uuid = uuid;
    p.invoiceNo = number;
    p.purchaseDate = kDate;
    p.total = 300;
    p.updatedAt = at;
    state::ProviderContainer::root().read(purchaseRepositoryProvider)->createLocal(p);
}
void storePurchaseReturn(const QString& uuid, const QString& number, qint64 at) {
    PurchaseReturn r;
    r.uuid = uuid;
    r.invoiceNo = number;
    r.returnDate = kDate;
    r.total = 30;
    r.updatedAt = at;
    state::ProviderContainer::root().read(purchaseReturnRepositoryProvider)->createLocal(r);
}
template <class Record, class Repository>
void storeVoucher(const state::Provider<Repository>& provider, const QString& uuid, const QString& number, qint64 at) {
    Record v;
    v.uuid = uuid;
    v.amount = 12.5;
    v.date = kDate;
    v.updatedAt = at;
    state::ProviderContainer::root().read(provider)->createLocal(v);
    // As the server's answer leaves it: synchronised under its server id.
    using K = VoucherKind<typename Record::Traits>;
    auto stored = K::findByUuid(uuid);
    stored->serverId = number.toLongLong();
    K::put(*stored);
}

struct Kind {
    std::function<listkit::DocumentListScreen*()> open;
    Store store;
};

const QMap<QString, Kind>& kindTable() {
    static const QMap<QString, Kind> table{
        {"sale", {[] { return listScreen<&saleListKind>(); }, &storeSale}},
        {"saleReturn", {[] { return listScreen<&saleReturnListKind>(); }, &storeReturn}},
        {"estimate", {[] { return listScreen<&estimateListKind>(); }, &storeEstimate}},
        {"purchase", {[] { return listScreen<&purchaseListKind>(); }, &storePurchase}},
        {"purchaseReturn", {[] { return listScreen<&purchaseReturnListKind>(); }, &storePurchaseReturn}},
        {"receipt",
         {[] { return new ReceiptListScreen; },
          [](const QString& u, const QString& n, qint64 at) { storeVoucher<Receipt>(receiptRepositoryProvider, u, n, at); }}},
        {"payment",
         {[] { return new PaymentListScreen; },
          [](const QString& u, const QString& n, qint64 at) { storeVoucher<Payment>(paymentRepositoryProvider, u, n, at); }}},
    };
    return table;
}

QDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == "ConfirmDeleteDialog")
            return d;
    return nullptr;
}

QString snackText(QWidget* screen) {
    QLabel* bar = widgets::currentSnackBar(screen);
    return bar ? bar->text() : QString();
}

} // namespace

class TestDocumentLists : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::ServerFixture> _world;
    std::unique_ptr<navigation::Navigator> _nav;

    testsupport::FakePrinting& printing() { return *_world->plugins.fakes().printing; }
    testsupport::FakeShare& share() { return *_world->plugins.fakes().share; }

    listkit::DocumentListScreen* open(const QString& kind) {
        auto* screen = kindTable()[kind].open();
        _nav->push(screen);
        _nav->show();
        [&] { QTRY_VERIFY(!screen->isShowingSpinner()); }();
        // A list closed a moment ago may still be watched (its page goes later): read afresh.
        awaitTask(screen->refresh());
        return screen;
    }

    // Answers the open delete question: checks its title and text, then presses a button.
    static void answer(const QString& title, const QString& question, bool confirm) {
        QPointer<QDialog> dialog;
        QTRY_VERIFY((dialog = openDialog()));
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(dialog->findChild<QLabel*>("ConfirmDeleteMessage")->text(), question);
        dialog->findChild<QPushButton*>(confirm ? "ConfirmDeleteButton" : "ConfirmDeleteCancel")->click();
        QTRY_VERIFY(!dialog || !dialog->isVisible());
    }

private slots:
    void initTestCase() { awaitTask(ObjectBoxStore::init()); }

    void init() {
        _world = std::make_unique<testsupport::ServerFixture>();
        state::ProviderContainer::root().clear();
        state::Preferences::clear();
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        _nav = std::make_unique<navigation::Navigator>(std::vector<navigation::RouteDefinition>{});
        _nav->resize(800, 700);
        _nav->push(new QLabel("home"));
    }
    void cleanup() {
        _nav.reset();
        state::ProviderContainer::root().clear();
        _world.reset();
    }
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    void kinds_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("number");    // the second record's number (or server id)
        QTest::addColumn<QString>("fileName");  // of the second record
        QTest::addColumn<QString>("deleteTitle");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QString>("snack");     // after deleting the second record
        const QString q = QStringLiteral("Are you sure you want to delete invoice INV/B1:2?");
        QTest::newRow("sale") << "sale" << "Sales" << "Search sale" << "Add Sale" << "No sales found" << "INV/B1:2"
                              << "sale_INV_B1_2.pdf" << "Delete Sale"
                              << QStringList{q, q + "\nThis cannot be undone."} << "Invoice INV/B1:2 deleted";
        QTest::newRow("sale return") << "saleReturn" << "Sales Return" << "Search return" << "Add Return"
                                     << "No returns found" << "SR-2" << "sale_return_SR-2.pdf" << "Delete Return"
                                     << QStringList{"Are you sure you want to delete invoice SR-2?"}
                                     << "Return SR-2 deleted";
        QTest::newRow("estimate") << "estimate" << "Estimates" << "Search estimate" << "Add Estimate"
                                  << "No estimates found" << "EST-B1-00002" << "estimate_EST-B1-00002.pdf"
                                  << "Delete Estimate"
                                  << QStringList{"Are you sure you want to delete invoice EST-B1-00002?"}
                                  << "Invoice EST-B1-00002 deleted";
        QTest::newRow("purchase") << "purchase" << "Purchases" << "Search purchase" << "Add Purchase"
                                  << "No purchases found" << "PUR-B1-00002" << "purchase_PUR-B1-00002.pdf"
                                  << "Delete Purchase"
                                  << QStringList{"Are you sure you want to delete invoice PUR-B1-00002?"}
                                  << "Invoice PUR-B1-00002 deleted";
        QTest::newRow("purchase return") << "purchaseReturn" << "Purchase Return" << "Search return" << "Add Return"
                                         << "No returns found" << "PRN-00002" << "purchase_return_PRN-00002.pdf"
                                         << "Delete Return"
                                         << QStringList{"Are you sure you want to delete invoice PRN-00002?"}
                                         << "Return PRN-00002 deleted";
        QTest::newRow("receipt") << "receipt" << "Receipts" << "Search receipt" << "Add Receipt" << "No receipts found"
                                 << "57" << "receipt_57.pdf" << "Delete Receipt"
                                 << QStringList{"Are you sure you want to delete \"Receipt\"?"} << "";
        QTest::newRow("payment") << "payment" << "Payments" << "Search payment" << "Add Payment" << "No payments found"
                                 << "58" << "payment_58.pdf" << "Delete Payment"
                                 << QStringList{"Are you sure you want to delete \"Payment\"?"} << "";
    }

    // Empty list: texts and the sync line; then two records: the badge, the menu, the
    // documents under the kind's file name, the preview, and the delete flow (a "Cancel"
    // deletes nothing; answering every question deletes and says so, when the kind does).
    void kinds() {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        QFETCH(QString, add);
        QFETCH(QString, empty);
        QFETCH(QString, number);
        QFETCH(QString, fileName);
        QFETCH(QString, deleteTitle);
        QFETCH(QStringList, questions);
        QFETCH(QString, snack);

        auto* screen = open(kind);
        QCOMPARE(screen->appBar()->title(), title);
        QCOMPARE(screen->searchField()->placeholderText(), hint);
        QCOMPARE(screen->addButton()->text(), add);
        QCOMPARE(screen->messageText(), empty);
        QVERIFY(screen->syncHeader());
        QCOMPARE(screen->syncHeader()->text(), QString("Last sync: Never synced"));
        _nav->pop();

        kindTable()[kind].store("u-1", kind == "receipt" || kind == "payment" ? "1" : "N-1", 1000);
        kindTable()[kind].store("u-2", number, 2000);
        screen = open(kind);
        QCOMPARE(screen->binding().count(), 2);
        QCOMPARE(screen->syncButton()->badgeText(), QString("2"));
        QCOMPARE(screen->itemView()->currentCardAspect(), 3.2);
        QCOMPARE(screen->binding().itemKey(0), QString("u-2")); // newest first

        std::unique_ptr<QMenu> menu(screen->makeMenu(0));
        QStringList entries;
        // The entries as the menu shows them (an "&" of the text would mark a shortcut key).
        for (QAction* a : menu->actions()) entries << (a->isSeparator() ? "|" : a->iconText() + "=" + a->data().toString());
        QCOMPARE(entries, (QStringList{"Preview & Print=print", "Save PDF=pdf", "Share=share", "|", "Delete=delete"}));

        awaitTask(screen->runAction(0, "pdf"));
        QCOMPARE(printing().saved.size(), 1);
        QCOMPARE(printing().saved[0].name, fileName);
        QVERIFY(printing().saved[0].pdf.startsWith("%PDF"));
        QCOMPARE(widgets::currentSnackBar(screen)->text(), "Saved as " + printing().savedFolder + "/" + fileName);
        delete widgets::currentSnackBar(screen); // the checks below look for the delete's own message
        awaitTask(screen->runAction(0, "share"));
        QCOMPARE(share().shared.size(), 1);
        QCOMPARE(share().shared[0].fileName, fileName);
        QCOMPARE(share().shared[0].mimeType, QString("application/pdf"));

        awaitTask(screen->runAction(0, "print"));
        QVERIFY(qobject_cast<documents::PreviewScreen*>(_nav->currentPage()));
        QCOMPARE(static_cast<documents::PreviewScreen*>(_nav->currentPage())->fileName(), fileName);
        _nav->pop();

        // "Cancel" at the last question deletes nothing.
        awaitTask(screen->runAction(0, "delete"));
        for (int i = 0; i < questions.size(); ++i) answer(deleteTitle, questions[i], i + 1 < questions.size());
        QTest::qWait(50);
        QCOMPARE(screen->binding().count(), 2);
        QCOMPARE(snackText(screen), QString());

        awaitTask(screen->runAction(0, "delete"));
        for (const QString& question : questions) answer(deleteTitle, question, true);
        QTRY_COMPARE(screen->binding().count(), 1);
        QCOMPARE(screen->binding().itemKey(0), QString("u-1"));
        if (snack.isEmpty()) {
            QTest::qWait(50);
            QCOMPARE(snackText(screen), QString());
        } else {
            QTRY_COMPARE(snackText(screen), snack);
        }
    }

    // Deleting the last card leaves the empty text and says nothing; a delete the store
    // refuses says so and never that the document was deleted.
    // Under the program's style sheet the add button of a voucher list is drawn in the kind's
    // colour: receipts green (a shade deeper, for its white text), payments blue.
    void voucherAddButtonsInTheirColour_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("receipt") << "receipt" << QColor(0x3A, 0x85, 0x3D);
        QTest::newRow("payment") << "payment" << QColor(0x25, 0x63, 0xEB);
    }
    void voucherAddButtonsInTheirColour() {
        QFETCH(QString, kind);
        QFETCH(QColor, colour);
        AppTheme::apply(AppTheme::lightTheme());
        auto* screen = open(kind);
        const QImage face = screen->addButton()->grab().toImage();
        qApp->setStyleSheet(QString());
        QCOMPARE(face.pixelColor(face.width() - 12, face.height() / 2), colour);
    }

    void lastAndFailedDelete() {
        storeEstimate("u-1", "EST-1", 1000);
        auto* screen = open("estimate");
        screen->confirmAndDelete(0); // the Delete key
        answer("Delete Estimate", "Are you sure you want to delete invoice EST-1?", true);
        QTRY_COMPARE(screen->messageText(), QString("No estimates found"));
        QTest::qWait(50);
        QCOMPARE(snackText(screen), QString());
        _nav->pop();

        storeEstimate("u-2", "EST-2", 2000);
        storeEstimate("u-3", "EST-3", 3000);
        screen = open("estimate");
        QCOMPARE(screen->binding().count(), 2);
        // The record goes from the store behind the list's back.
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        screen->confirmAndDelete(0);
        answer("Delete Estimate", "Are you sure you want to delete invoice EST-3?", true);
        QTRY_VERIFY(snackText(screen).startsWith("Delete failed"));
    }

    // A card's texts are drawn in the view's font, not in the icon font its menu button and
    // badge are drawn in (which has no digits or small letters).
    void cardTextFont() {
        struct Probe : SaleCard {
            mutable QString family;
            void paintContent(QPainter* p, const QRect& r, const QModelIndex& i, const QStyleOptionViewItem& o) const override {
                family = p->font().family();
                SaleCard::paintContent(p, r, i, o);
            }
        } probe;
        probe.setMenuButton(true);
        listkit::ItemListModel<Sale> model([](const Sale&) { return QString(); });
        model.setItems({Sale{}});
        QImage image(400, 120, QImage::Format_ARGB32);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.font = QFont("Noto Sans");
        probe.paint(&painter, option, model.index(0));
        QCOMPARE(probe.family, option.font.family());
    }

    // A row holds what its card shows, not the lines; the form, the preview and the PDF read
    // the whole sale.
    void rowsAreLightTheDocumentIsReadWhenOpened() {
        Sale s;
        s.uuid = QStringLiteral("u-lines");
        s.invoiceNo = QStringLiteral("INV-B1-00001");
        s.customer = customer(QStringLiteral("Asha"));
        s.saleDate = kDate;
        for (int i = 0; i < 2; ++i) {
            SaleItem line;
            Product p;
            p.uuid = QStringLiteral("p-%1").arg(i);
            p.translations.insert("en", QStringLiteral("Rice %1").arg(i));
            line.product = p;
            line.quantity = 1;
            line.price = line.total = 60;
            s.items.append(line);
        }
        s.total = 120;
        state::ProviderContainer::root().read(saleRepositoryProvider)->createLocal(s);
        auto* screen = open("sale");
        const auto& rows = static_cast<listkit::ControllerBinding<SaleController>&>(screen->binding()).itemModel();
        QCOMPARE(rows.items().size(), 1);
        QVERIFY(rows.item(0).items.isEmpty());
        QCOMPARE(rows.item(0).invoiceNo, std::optional<QString>("INV-B1-00001"));
        QCOMPARE(rows.item(0).total, 120.0);

        QCoro::Task<void> editing = screen->openForm(0);
        auto* form = qobject_cast<DocumentFormScreen*>(_nav->currentPage());
        QVERIFY(form);
        QCOMPARE(form->items().size(), 2);
        _nav->pop();
        awaitTask(std::move(editing));

        awaitTask(screen->runAction(0, "print"));
        auto* preview = qobject_cast<documents::PreviewScreen*>(_nav->currentPage());
        QVERIFY(preview);
        _nav->pop();
    }

    // Rows read in steps share the parties they name across steps; each row names its own
    // party (or none), and its card and screen-reader text show the local day of the stored
    // date, also where that day differs from the UTC one (half past midnight at +05:30).
    void rowsNameTheirPartiesAndLocalDays() {
        const QByteArray oldTz = qgetenv("TZ");
        qputenv("TZ", "Asia/Kolkata");
        const auto restore = qScopeGuard([&oldTz] {
            if (oldTz.isEmpty()) qunsetenv("TZ");
            else qputenv("TZ", oldTz);
        });
        const QDateTime early(QDate(2025, 3, 5), QTime(0, 30));
        QCOMPARE(early.toUTC().date(), QDate(2025, 3, 4));
        auto repository = state::ProviderContainer::root().read(saleRepositoryProvider);
        const QStringList names{"Asha", "Ravi", "Meena"};
        for (const QString& name : names) { // stored first: a sale links to a stored customer
            CustomerEntity e;
            CustomerKind::applyLocal(e, customer(name), true);
            e.uuid = customer(name).uuid;
            CustomerKind::put(e);
        }
        const int count = 250; // more than the first page and a step of the read
        for (int i = 0; i < count; ++i) {
            Sale s;
            s.uuid = QStringLiteral("u-%1").arg(i);
            s.invoiceNo = QStringLiteral("INV-B1-%1").arg(i, 5, 10, QLatin1Char('0'));
            if (i % 4 != 3) s.customer = customer(names[i % 3]);
            s.saleDate = early.addDays(i % 2);
            s.total = 10 + i;
            repository->createLocal(s);
        }
        auto* screen = open("sale");
        const auto& rows = static_cast<listkit::ControllerBinding<SaleController>&>(screen->binding()).itemModel();
        QCOMPARE(rows.items().size(), count);
        for (int row = 0; row < count; ++row) {
            const Sale& s = rows.item(row);
            const int i = s.uuid.mid(2).toInt();
            QCOMPARE(saleSummary(s).partyText(), i % 4 == 3 ? QStringLiteral("-") : names[i % 3]);
            QCOMPARE(s.saleDate, early.addDays(i % 2));
            const QString day = i % 2 ? QStringLiteral("6/3/2025") : QStringLiteral("5/3/2025");
            QVERIFY2(rows.index(row).data(Qt::DisplayRole).toString().contains(day), qPrintable(s.uuid));
        }
    }

    // The returns list outlives its screen (the dashboard watches it), but a search is the
    // screen's own: the shared list stays whole, and the screen opened again starts unfiltered.
    void searchGoesWithItsScreen() {
        storeReturn("u-1", "SR-1", 1000);
        storeReturn("u-2", "SR-22", 2000);
        QObject watcher;
        auto controller = state::ProviderContainer::root().watch(saleReturnProvider, &watcher);
        auto* screen = open("saleReturn");
        screen->searchField()->setText("22");
        QTRY_COMPARE(screen->binding().count(), 1);
        QCOMPARE(controller->state().value().items.size(), 2);
        _nav->pop();

        screen = open("saleReturn");
        QCOMPARE(screen->searchField()->text(), QString());
        QTRY_COMPARE(screen->binding().count(), 2);
    }
};

QTEST_MAIN(TestDocumentLists)
#include "tst_document_lists.moc"
