// Times what the user of a busy shop waits for, through the real screens offscreen at
// 1280 x 720, with the store of a year: 100,000 sales of five lines, 50,000 products and 500
// customers.
//   sign-in to a usable dashboard, and the resident memory a few seconds later;
//   the Sales and Products lists to their first drawn rows (median of 3);
//   a keystroke in the sales search to the window's next frame showing the list it found;
//   the counter to its first drawn product grid (median of 3);
//   the sale form pushed to usable (median of 3), its line dialog opened, and a keystroke in
//   its product search to the redrawn suggestions;
//   the Sales Return form from "Add Return" to usable (median of 3), a keystroke in its search
//   to the redrawn picker, and the resident memory with it open and after it;
//   the restore of a backup of the year's store, with the window's longest stall;
//   a Sync All of every kind with nothing new, the year's sales written and sent by this
//   computer over the year, with the peak resident memory;
//   a push of 1,000 new sales;
//   the first pull of 100,000 sales into an empty store, with the peak resident memory;
//   the backup of the store and the whole sign-out, each with the window's longest stall.
// Each figure is printed against its goal. `--only lists,counter,form,return,restore,syncall,push,pull,signout`
// measures the sign-in and the parts named (`syncall` for the Sync All with nothing new).
//
// The store is written where users' stores live: a folder under the home folder's .cache, on
// the disk of the home folder (the line "store on" names the folder and its file system), never
// a memory-backed folder. The server runs in a process of its own (this program with --serve),
// so that its memory is not counted, and the store is built by another (--build), so that
// building it leaves nothing in the memory of the one measured.
#include "../bench_support.h"
#include "core/data/let_go.h"
#include "core/data/pull_mark.h"
#include "core/device/device_info.h"
#include "core/listkit/item_view.h"
#include "core/listkit/list_screen.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/sync/sync_registry.h"
#include "features/auth/screens/login_screen.h"
#include "features/categories/category_kind.h"
#include "features/customers/customer_kind.h"
#include "features/dashboard/screens/dashboard_screen.h"
#include "features/dashboard/widgets/dashboard_card.h"
#include "features/products/product_kind.h"
#include "features/products/product_repository_mobile.h"
#include "features/sales/sale_kind.h"
#include "features/sales/sale_repository_mobile.h"
#include "features/sales/sale_service.h"
#include "features/sales/screens/counter_screen.h"
#include "features/sales/screens/pos_product_grid.h"
#include "features/sales/screens/document_form_screen.h"
#include "features/sales/screens/sale_list_screen.h"
#include "features/sales/return_form.h"
#include "features/sync/sync_all_runner.h"
#include "features/sales/widgets/line_item_dialog.h"
#include "features/units/unit_kind.h"
#include "main/mondrel_app.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <sys/vfs.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

using jsonio::Json;

namespace {

constexpr int kSales = 100000;
constexpr int kProducts = 50000;
constexpr int kCustomers = 500;
constexpr qint64 kMs = 1'000'000;
const char* kWords[] = {"Rice", "Sugar", "Salt", "Oil", "Flour", "Tea", "Coffee", "Soap", "Dal", "Spice"};
// The computer measured: it wrote the year's sales and sent them.
const QString kThisDevice = QStringLiteral("bench-this-computer");
constexpr qint64 kYearMs = 365LL * 24 * 60 * 60 * 1000;

// ---- the data of the year ----

// When the year ends (the measuring run's start, handed to the helper processes).
qint64& yearEnd() {
    static qint64 end = 0;
    return end;
}
// When sale i was written: the year's sales spread evenly over it, the last at its end.
qint64 saleWritten(int i) { return yearEnd() - kYearMs + (i + 1) * (kYearMs / kSales); }

Product product(int i) {
    Product p;
    p.id = 100000 + i;
    p.uuid = QStringLiteral("bench-product-%1").arg(i);
    p.sku = QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'));
    p.barcode = QStringLiteral("8901%1").arg(i, 8, 10, QLatin1Char('0'));
    p.salePrice = 10 + i % 500;
    p.purchasePrice = 8 + i % 400;
    p.status = true;
    p.translations.insert("en", QStringLiteral("%1 %2").arg(kWords[i % 10]).arg(i));
    return p;
}

Customer customer(int i) {
    Customer c;
    c.id = 7000 + i;
    c.uuid = QStringLiteral("bench-customer-%1").arg(i);
    c.name = QStringLiteral("Customer %1").arg(i);
    c.phone = QStringLiteral("98%1").arg(i, 8, 10, QLatin1Char('0'));
    return c;
}

// Sale i: five lines of products spread over the catalogue, a customer, numbered per branch.
Sale sale(int i, const QString& uuidPrefix = QStringLiteral("bench-sale-")) {
    Sale s;
    s.uuid = uuidPrefix + QString::number(i);
    s.invoiceNo = QStringLiteral("INV-B%1-%2").arg(1 + i % 4).arg(i / 4 + 1, 5, 10, QLatin1Char('0'));
    s.saleDate = QDateTime::fromMSecsSinceEpoch(1700000000000LL + i * 60000LL);
    s.customer = customer(i % kCustomers);
    for (int l = 0; l < 5; ++l) {
        SaleItem line;
        line.product = product((i * 7 + l * 9973) % kProducts);
        line.quantity = 1 + l;
        line.price = line.product->salePrice;
        line.conversionFactor = 1;
        line.total = line.quantity * line.price;
        s.subtotal += line.total;
        s.items.append(line);
    }
    s.total = s.subtotal;
    s.paidAmount = s.total;
    return s;
}

// A sale as the server sends it: its lines carry their products nested.
Json serverSale(int i) {
    const Sale s = sale(i);
    Json j = s.toJson();
    j["id"] = 500000 + i;
    j["updated_at"] = saleWritten(i);
    j["device_id"] = kThisDevice.toStdString();
    j["customer"] = s.customer->toJson();
    Json lines = Json::array();
    for (const SaleItem& l : s.items) {
        Json line = l.toJson();
        line["id"] = 900000 + i;
        line["product"] = l.product->toJson();
        lines.push_back(std::move(line));
    }
    j["items"] = std::move(lines);
    return j;
}

// ---- the two helper processes ----

// `count` records of a kind, made by `make(i)`, stored as a pull stores them: synced, with
// their server ids, in one transaction.
template <class Kind, class Entity, class Make>
void putPulled(int count, Make make) {
    std::vector<Entity> entities;
    entities.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto m = make(i);
        Entity e;
        e.uuid = m.uuid;
        Kind::applyLocal(e, m, true);
        e.serverId = m.id;
        e.synced = true;
        e.updatedAt = 1690000000000LL + i;
        entities.push_back(std::move(e));
    }
    Kind::putMany(entities);
}

// The store of the year, written as a pull would (a few thousand records a transaction).
int buildStore() {
    bench::run(ObjectBoxStore::init());
    QElapsedTimer timer;
    timer.start();
    UnitEntity unit;
    unit.uuid = QStringLiteral("unit-pcs");
    unit.name = QStringLiteral("Pieces");
    unit.serverId = 9;
    unit.synced = true;
    UnitKind::put(unit);
    putPulled<ProductKind, ProductEntity>(kProducts, product);
    putPulled<CustomerKind, CustomerEntity>(kCustomers, customer);
    for (int start = 0; start < kSales; start += 5000) {
        std::vector<SaleEntity> batch;
        batch.reserve(5000);
        for (int i = start; i < start + 5000; ++i) {
            const Sale s = sale(i);
            SaleEntity e;
            e.uuid = s.uuid;
            SaleKind::applyLocal(e, s, true);
            e.serverId = 500000 + i;
            e.synced = true;
            e.updatedAt = saleWritten(i);
            e.deviceId = kThisDevice;
            batch.push_back(std::move(e));
        }
        SaleKind::putMany(batch);
    }
    // Where the pull starts, as the clean pull after the last sale was sent left it.
    data::setPullMark(SaleKind::spec(), saleWritten(kSales - 1));
    std::printf("store built: %d sales of five lines, %d products, %d customers in %.1f s\n", kSales, kProducts,
                kCustomers, timer.elapsed() / 1000.0);
    return 0;
}

// The server: the year's sales to pull, the session routes, the synchronised kinds.
int serve(const QString& portFile) {
    testsupport::FakeServer server;
    testsupport::FakeSyncRoutes::install(server);
    for (int i = 0; i < kSales; ++i) testsupport::FakeSyncRoutes::put(server, QStringLiteral("sales"), serverSale(i));
    if (!server.listen()) return 1;
    QFile file(portFile + QStringLiteral(".part"));
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(QByteArray::number(server.baseUrl().port()));
    file.close();
    file.rename(portFile);
    return QCoreApplication::exec();
}

// ---- measures ----

// The parts measured: all, or those named after --only (lists, counter, form, return, restore,
// syncall, push, pull, signout), for a profile of one part without waiting for the others.
QStringList& onlyParts() {
    static QStringList parts;
    return parts;
}
bool measured(const QString& part) { return onlyParts().isEmpty() || onlyParts().contains(part); }

// Resident memory now and at its peak, in MB.
double memoryMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}
double rssMb() { return memoryMb("VmRSS:"); }
double peakMb() { return memoryMb("VmHWM:"); }
// Starts the peak over from the memory resident now.
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

void reportMemory(const char* what, double mb, double goalMb) {
    std::printf("%-52s %10.1f MB  (goal under %.0f MB %s)\n", what, mb, goalMb, mb < goalMb ? "met" : "missed");
    std::fflush(stdout);
}

qint64 median(std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The longest wait of the event loop for a 5 ms timer from its making to longest(): how long
// the window could not answer. `sample` runs at each tick.
class StallWatch {
public:
    explicit StallWatch(std::function<void()> sample = {}) {
        _since.start();
        QObject::connect(&_tick, &QTimer::timeout, [this, sample = std::move(sample)] {
            _longest = std::max(_longest, _since.nsecsElapsed());
            _since.start();
            if (sample) sample();
        });
        _tick.start(5);
    }
    qint64 longest() const { return std::max(_longest, _since.nsecsElapsed()); }

private:
    QTimer _tick;
    QElapsedTimer _since;
    qint64 _longest = 0;
};

// The longest stall of the window over `ms`.
qint64 longestStall(int ms) {
    QElapsedTimer total;
    total.start();
    const StallWatch watch;
    while (total.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return watch.longest();
}

template <class Page>
Page* current(navigation::Navigator& nav) {
    return qobject_cast<Page*>(nav.currentPage());
}

// Goes back from the current screen and waits until it is gone (as a user does before the
// next step), so that nothing of it runs into the next measure. The page is deleted later,
// which outside a running event loop only an explicit call delivers: without it every screen
// left stayed, watching its list, and each wait ran out after 30 s.
void leave(navigation::Navigator& nav) {
    QPointer<QWidget> page = nav.currentPage();
    nav.pop();
    bench::spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.isNull();
    });
    QCoreApplication::processEvents();
}

// Opens a screen three times, the one before left first: `start` asks for it, `ready` gives it
// once it is usable (null until then); each time runs to the screen drawn. Gives the times and
// keeps the highest resident memory seen in `open`; gives the last screen, or null when one
// did not show.
template <class Start, class Ready>
auto openThreeTimes(navigation::Navigator& nav, Start start, Ready ready, std::vector<qint64>& times, double& open) {
    decltype(ready()) screen = nullptr;
    for (int round = 0; round < 3; ++round) {
        if (screen) leave(nav);
        QElapsedTimer timer;
        timer.start();
        start();
        if (!bench::spinUntil([&] { return (screen = ready()) != nullptr; })) return decltype(ready())(nullptr);
        screen->repaint();
        times.push_back(timer.nsecsElapsed());
        open = std::max(open, rssMb());
    }
    return screen;
}

// Pushes a list's route and gives the time to its first drawn rows.
qint64 openList(navigation::Navigator& nav, const QString& route) {
    QElapsedTimer timer;
    timer.start();
    QWidget* page = nav.pushNamed(route);
    auto* screen = qobject_cast<listkit::ListScreen*>(page);
    if (!screen && page) screen = page->findChild<listkit::ListScreen*>(); // behind the route's guard
    if (!screen || !bench::spinUntil([&] {
            return screen->binding().phase() == listkit::ListBinding::Phase::data && screen->binding().count() > 0;
        })) {
        std::printf("%s did not show its rows\n", qPrintable(route));
        return -1;
    }
    screen->itemView()->viewport()->repaint();
    return timer.nsecsElapsed();
}

void measureList(navigation::Navigator& nav, const QString& route, const char* what) {
    std::vector<qint64> times;
    for (int round = 0; round < 3; ++round) {
        times.push_back(openList(nav, route));
        leave(nav);
    }
    bench::reportTime(what, median(times), 100 * kMs, QStringLiteral("(median of 3)"));
}

// The window's next frame that draws a list laid out anew, as the user meets it: made when
// the list changes, it ends with the end of the first update of the window (its drawing and
// its flush, as the event loop delivers it) that draws the list's view after the view laid
// its rows out (in a turn of the event loop after the change, a timer of the view). Whatever
// the event loop runs before that frame counts; nothing is drawn twice for it.
class NextListFrame : public QObject {
public:
    NextListFrame(QAbstractItemView* view, const QElapsedTimer& since) : _view(view), _since(since) {
        _view->installEventFilter(this);
        _view->viewport()->installEventFilter(this);
        _view->window()->installEventFilter(this);
    }
    // Runs the event loop until that frame is drawn (a second at most); gives the nanoseconds
    // from `since` to its end, or -1.
    qint64 wait() {
        QElapsedTimer limit;
        limit.start();
        while (_end < 0 && limit.elapsed() < 1000) QCoreApplication::processEvents();
        return _end;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _view && event->type() == QEvent::Timer) _laidOut = true;
        if (watched == _view->viewport() && event->type() == QEvent::Paint && _laidOut) _drawn = true;
        if (watched == _view->window() && event->type() == QEvent::UpdateRequest && !_inUpdate && _end < 0) {
            // Delivered here, to see where it ends.
            _inUpdate = true;
            QCoreApplication::sendEvent(watched, event);
            _inUpdate = false;
            if (_drawn) _end = _since.nsecsElapsed();
            return true;
        }
        return false;
    }

private:
    QAbstractItemView* _view;
    const QElapsedTimer& _since;
    bool _laidOut = false;
    bool _drawn = false;
    bool _inUpdate = false;
    qint64 _end = -1;
};

// The user's search: the Sales list opened and looked at for 2 s (the longest the window
// could not answer meanwhile is printed), then a number typed into its search, each
// keystroke timed from its delivery to the window's next frame showing the list it found.
void measureSearch(navigation::Navigator& nav) {
    if (openList(nav, QStringLiteral("/shop/sales")) < 0) return;
    auto* screen = nav.currentPage()->findChild<listkit::ListScreen*>();
    if (auto* page = current<listkit::ListScreen>(nav)) screen = page;
    bench::reportTime("longest stall of the Sales list over 2 s", longestStall(2000), 100 * kMs);
    QLineEdit* search = screen->searchField();
    // The field takes the focus as the user's click gives it, and the window draws that
    // before the first key comes.
    search->setFocus();
    QElapsedTimer focused;
    focused.start();
    bench::spinUntil([&] { return focused.elapsed() >= 200; });
    const QString typed = QStringLiteral("inv-b2-0249");
    std::vector<qint64> times;
    int found = 0;
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE")) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("  search from %ld.%09ld\n", long(now.tv_sec), now.tv_nsec);
    }
    for (int i = 0; i < typed.size(); ++i) {
        QElapsedTimer timer;
        timer.start();
        NextListFrame frame(screen->itemView(), timer);
        // The keystroke's list is published at once (the store answers on the spot).
        QTest::keyClick(search, typed.at(i).toLatin1());
        const qint64 time = frame.wait();
        if (time < 0) {
            std::printf("the keystroke's list was not drawn\n");
            return;
        }
        times.push_back(time);
        found = screen->binding().count();
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE")) std::printf("  key %d: %.1f ms, %d rows\n", i, times.back() / 1e6, found);
    }
    bench::reportTime("search keystroke to redrawn sales list, slowest", *std::max_element(times.begin(), times.end()),
                      16 * kMs, QStringLiteral("(median %1 ms; \"%2\": %3 found)").arg(median(times) / 1e6, 0, 'f', 2).arg(typed).arg(found));
    leave(nav);
}

// The counter: its route pushed to its product grid drawn with the first products (median
// of 3), and the resident memory it added while open.
void measureCounter(navigation::Navigator& nav) {
    std::vector<qint64> times;
    const double before = rssMb();
    double open = before;
    int shown = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        QWidget* page = nav.pushNamed(QStringLiteral("/shop/billing"));
        auto* screen = qobject_cast<CounterScreen*>(page);
        if (!screen && page) screen = page->findChild<CounterScreen*>(); // behind the route's guard
        if (!screen || !bench::spinUntil([&] { return screen->bodyState().isEmpty() && screen->productModel()->rowCount() > 0; })) {
            std::printf("the counter did not show its products\n");
            return;
        }
        screen->productGrid()->viewport()->repaint();
        times.push_back(timer.nsecsElapsed());
        shown = screen->productModel()->shownCount();
        open = std::max(open, rssMb());
        leave(nav);
    }
    bench::reportTime("the counter open to its first drawn grid", median(times), 200 * kMs,
                      QStringLiteral("(median of 3; %1 products read; resident %2 MB before, %3 MB open)")
                          .arg(shown).arg(before, 0, 'f', 1).arg(open, 0, 'f', 1));
}

// The sale form: pushed (as the Sales list's add button does) to its form shown and drawn
// (median of 3), with the resident memory it added while open; then a product searched in its
// line dialog, each keystroke to the suggestions read and redrawn.
void measureSaleForm(navigation::Navigator& nav) {
    std::vector<qint64> times;
    const double before = rssMb();
    double open = before;
    DocumentFormScreen* pushed = nullptr;
    DocumentFormScreen* form = openThreeTimes(
        nav, [&] { pushed = qobject_cast<DocumentFormScreen*>(nav.push(saleFormPage(std::nullopt))); },
        [&] { return pushed && pushed->bodyMessage().isEmpty() ? pushed : nullptr; }, times, open);
    if (!form) {
        std::printf("the sale form did not show\n");
        return;
    }
    bench::reportTime("the sale form open", median(times), 200 * kMs,
                      QStringLiteral("(median of 3; resident %1 MB before, %2 MB open)").arg(before, 0, 'f', 1).arg(open, 0, 'f', 1));

    QElapsedTimer opening;
    opening.start();
    form->addItemButton()->click();
    saleswidgets::LineItemDialog* dialog = nullptr;
    if (!bench::spinUntil([&] { return (dialog = qobject_cast<saleswidgets::LineItemDialog*>(QApplication::activeModalWidget())); })) {
        std::printf("the line dialog did not show\n");
        return;
    }
    dialog->repaint();
    bench::reportTime("the line dialog open", opening.nsecsElapsed(), 0, QStringLiteral("(its first; the products' search read)"));
    QLineEdit* search = dialog->searchField();
    QAbstractItemView* popup = search->completer()->popup();
    search->setFocus();
    const QString typed = QStringLiteral("tea 4999"); // the last keys go through the whole catalogue for one match
    std::vector<qint64> keys;
    for (const QChar c : typed) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(search, c.toLatin1());
        QCoreApplication::processEvents();
        if (popup->isVisible()) popup->viewport()->repaint();
        keys.push_back(timer.nsecsElapsed());
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE")) {
            // The store's part alone: the list's ids taken, then its first page read.
            auto repository = state::ProviderContainer::root().read(productRepositoryProvider);
            QElapsedTimer part;
            part.start();
            ProductRepository::Pages pages = repository->pagesOf(search->text(), std::nullopt);
            const qint64 ids = part.nsecsElapsed();
            const qsizetype read = pages.next(saleswidgets::LineItemDialog::maxSuggestions).size();
            std::printf("  key %s: %.1f ms, %lld shown (the store: ids %.1f ms, first page %.1f ms)\n", qPrintable(search->text()),
                        keys.back() / 1e6, static_cast<long long>(read), ids / 1e6, (part.nsecsElapsed() - ids) / 1e6);
        }
    }
    bench::reportTime("the line dialog's product search keystroke, slowest", *std::max_element(keys.begin(), keys.end()), 16 * kMs,
                      QStringLiteral("(median %1 ms; \"%2\": %3 shown; resident %4 MB)")
                          .arg(median(keys) / 1e6, 0, 'f', 2).arg(typed).arg(dialog->suggestions().size()).arg(rssMb(), 0, 'f', 1));
    dialog->reject();
    QCoreApplication::processEvents();
    leave(nav);
}

// The Sales Return form: "Add Return" pressed on the Sales Return list to the form drawn with
// its picker's first entries (median of 3), the resident memory with it open and once it is
// left (against the sign-in's figure above); then a customer's name typed into its search,
// each keystroke to the picker's entries read and redrawn, and a last key that matches nothing.
void measureReturnForm(navigation::Navigator& nav) {
    const double before = rssMb();
    double open = before;
    QWidget* page = nav.pushNamed(QStringLiteral("/shop/sale-returns"));
    auto* list = qobject_cast<listkit::ListScreen*>(page);
    if (!list && page) list = page->findChild<listkit::ListScreen*>(); // behind the route's guard
    if (!list || !list->addButton()) {
        std::printf("the Sales Return list did not show\n");
        return;
    }
    std::vector<qint64> times;
    ReturnFormScreen* form = openThreeTimes(
        nav, [&] { list->addButton()->click(); },
        [&]() -> ReturnFormScreen* {
            auto* shown = current<ReturnFormScreen>(nav);
            return shown && shown->picker() && shown->picker()->count() > 0 ? shown : nullptr;
        },
        times, open);
    if (!form) {
        std::printf("the return form did not offer its sales\n");
        return;
    }
    bench::reportTime("the Sales Return form open", median(times), 200 * kMs,
                      QStringLiteral("(median of 3; %1 sales offered; resident %2 MB before, %3 MB open)")
                          .arg(form->picker()->count()).arg(before, 0, 'f', 1).arg(open, 0, 'f', 1));

    QLineEdit* search = form->searchField();
    search->setFocus();
    const QString typed = QStringLiteral("customer 49"); // the last keys narrow to a few customers' sales
    std::vector<qint64> keys;
    for (const QChar c : typed) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(search, c.toLatin1());
        QCoreApplication::processEvents();
        form->picker()->repaint();
        keys.push_back(timer.nsecsElapsed());
    }
    bench::reportTime("the return form's search keystroke, slowest", *std::max_element(keys.begin(), keys.end()), 16 * kMs,
                      QStringLiteral("(median %1 ms; \"%2\": %3 offered)")
                          .arg(median(keys) / 1e6, 0, 'f', 2).arg(typed).arg(form->picker()->count()));
    // A key that leaves nothing to offer: the search passes over every sale of the year.
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(search, 'x');
    QCoreApplication::processEvents();
    form->picker()->repaint();
    bench::reportTime("the return form's keystroke matching nothing", timer.nsecsElapsed(), 16 * kMs,
                      QStringLiteral("(\"%1\": %2 offered)").arg(search->text()).arg(form->picker()->count()));
    leave(nav);
    leave(nav);
    QElapsedTimer settle;
    settle.start();
    bench::spinUntil([&] { return settle.elapsed() >= 1000; });
    reportMemory("resident memory after the return form, settled", rssMb(), 250);
}

// A Sync All of every kind, as the Sync screen's button runs it, with nothing new anywhere: the
// store holds the year's sales, written and sent by this computer over the year, and the
// server the same. The pull of sales downloads the records of the look-back window only.
void measureSyncAll() {
    const qint64 since = data::pullSince(data::pullMark(SaleKind::spec()));
    int inWindow = 0;
    for (int i = 0; i < kSales; ++i) inWindow += saleWritten(i) > since ? 1 : 0;
    QCoreApplication::processEvents();
    resetPeak();
    const double before = rssMb();
    QElapsedTimer timer;
    timer.start();
    const std::optional<SyncAllReport> report = bench::run(SyncAllRunner::instance().runAllRegistered());
    const qint64 took = timer.nsecsElapsed();
    bench::reportTime("Sync All with nothing new, a year of own sales", took, 1000 * kMs,
                      QStringLiteral("(%1; %2 sales of the window downloaded; device %3)")
                          .arg(!report ? QStringLiteral("not run") : report->message())
                          .arg(inWindow)
                          .arg(DeviceInfo::deviceIdOrUnknown() == kThisDevice ? QStringLiteral("the sales' own")
                                                                              : QStringLiteral("ANOTHER")));
    reportMemory("peak resident memory of the Sync All", peakMb(), 250);
    std::printf("  (resident before it %.1f MB)\n", before);
}

// A push of 1,000 new sales.
void measurePush() {
    auto repository = state::ProviderContainer::root().read(saleRepositoryProvider);
    for (int i = 0; i < 1000; ++i) {
        Sale s = sale(kSales + i, QStringLiteral("bench-new-sale-"));
        s.id.reset();
        repository->createLocal(s);
    }
    data::SyncEngine<SaleKind> engine(std::make_shared<SaleService>());
    SyncOutcome outcome;
    const data::SyncProgress none;
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE")) {
        // What the transport costs: one request alone, and requests six at once (the client's
        // connections to one server), so that the push's time can be told from the server's.
        QElapsedTimer probe;
        probe.start();
        for (int i = 0; i < 60; ++i) bench::run(ApiClient::instance().get(QStringLiteral("/me")));
        std::printf("  one request alone: %.2f ms\n", probe.nsecsElapsed() / 60e6);
        probe.start();
        for (int i = 0; i < 10; ++i) {
            std::vector<QCoro::Task<Json>> out;
            for (int k = 0; k < 6; ++k) out.push_back(ApiClient::instance().get(QStringLiteral("/me")));
            for (auto& t : out) bench::run(std::move(t));
        }
        std::printf("  six at once: %.2f ms a request\n", probe.nsecsElapsed() / 60e6);
    }
    QElapsedTimer timer;
    timer.start();
    bench::run(engine.pushLocalChanges(none, outcome));
    bench::reportTime("push of 1,000 sales", timer.nsecsElapsed(), 1000 * kMs,
                      QStringLiteral("(%1 pushed, %2 failed)").arg(outcome.pushed).arg(outcome.pushFailed));
}

// The restore of the year's backup, as the "Restore Backup" choice at sign-in runs it: its
// time, the longest the window could not answer meanwhile and how much the program's own memory
// grew. The backup is made first (not measured).
void measureRestore() {
    constexpr qint64 kUser = 1;
    const std::optional<QString> backup = bench::run(ObjectBoxStore::backup(kUser)).folder;
    if (!backup) {
        std::printf("no backup of the year's store was made\n");
        return;
    }
    QCoreApplication::processEvents();
    resetPeak();
    const double before = rssMb();
    // The program's own memory (the store files' mapped pages, which the system may drop at
    // will, not counted), sampled at each tick.
    const double anonBefore = memoryMb("RssAnon:");
    double anonPeak = anonBefore;
    QElapsedTimer timer;
    timer.start();
    const StallWatch watch([&] { anonPeak = std::max(anonPeak, memoryMb("RssAnon:")); });
    const bool restored = bench::run(ObjectBoxStore::restore(*backup));
    const qint64 took = timer.nsecsElapsed();
    const qint64 longest = watch.longest();
    bench::reportTime("restore of the year's backup", took, 0,
                      QStringLiteral("(%1; %2 sales after it)").arg(restored ? "restored" : "FAILED").arg(SaleKind::storedCount()));
    bench::reportTime("longest stall of the window during the restore", longest, 100 * kMs);
    reportMemory("growth of the program's own memory in the restore", anonPeak - anonBefore, 50);
    std::printf("  (resident %.1f MB before the restore, peak %.1f MB with the mapped store files)\n", before, peakMb());
}

// The first pull of the year's sales, as Sync All runs it, into an empty store.
void measurePull() {
    bench::clearStore(); // the pull's mark goes with the store
    QCoreApplication::processEvents();
    resetPeak();
    const double before = rssMb();
    std::shared_ptr<SyncableList> sales = SyncRegistry::instance().obtain(SyncKind::sales);
    QElapsedTimer timer;
    timer.start();
    const SyncOutcome pulled = bench::run(sales->syncOnly());
    const qint64 pullNanos = timer.nsecsElapsed();
    bench::reportTime("first pull of 100,000 sales", pullNanos, 0,
                      QStringLiteral("(%1 stored%2)")
                          .arg(SaleKind::storedCount())
                          .arg(pulled.ok() ? QString() : QStringLiteral("; ") + pulled.errors.join(QStringLiteral("; "))));
    reportMemory("peak resident memory of the pull", peakMb(), 600);
    std::printf("  (resident before the pull %.1f MB)\n", before);
}

// The sign-out with the year's store, as the dashboard's Logout button runs it: first the
// backup it makes alone (the one made before a restore too), then the whole sign-out (backup,
// clearing of the session and of the store) from the press to the login screen; each with the
// longest the window could not answer meanwhile. Runs last: it leaves an empty store.
void measureSignOut(navigation::Navigator& nav) {
    constexpr qint64 kUser = 1;
    const double storeMb = QFileInfo(ObjectBoxStore::dbDirectory() + QStringLiteral("/data.mdb")).size() / 1048576.0;
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    std::optional<StallWatch> watch(std::in_place);
    const std::optional<QString> backup = bench::run(ObjectBoxStore::backup(kUser)).folder;
    const qint64 backupTook = timer.nsecsElapsed();
    bench::reportTime("backup of the year's store", backupTook, 0,
                      QStringLiteral("(%1; %2 MB)").arg(backup ? "made" : "FAILED").arg(storeMb, 0, 'f', 0));
    bench::reportTime("longest stall of the window during the backup", watch->longest(), 100 * kMs);

    auto* dashboard = current<DashboardScreen>(nav);
    auto* logout = dashboard ? dashboard->findChild<QToolButton*>(QStringLiteral("LogoutButton")) : nullptr;
    if (!logout) {
        std::printf("no Logout button on the dashboard\n");
        return;
    }
    QCoreApplication::processEvents();
    timer.start();
    watch.emplace();
    QTest::mouseClick(logout, Qt::LeftButton);
    const bool left = bench::spinUntil([&] { return current<LoginScreen>(nav) != nullptr; });
    const qint64 signOutTook = timer.nsecsElapsed();
    bench::reportTime("sign-out to the login screen", signOutTook, 0,
                      left ? QString() : QStringLiteral("(the login screen did not show)"));
    bench::reportTime("longest stall of the window during the sign-out", watch->longest(), 100 * kMs);
}

} // namespace

int main(int argc, char** argv) {
    const QStringList args = [&] {
        QStringList out;
        for (int i = 1; i < argc; ++i) out << QString::fromLocal8Bit(argv[i]);
        return out;
    }();
    if (args.value(0) == QLatin1String("--serve")) {
        QCoreApplication app(argc, argv);
        yearEnd() = args.value(2).toLongLong();
        return serve(args.value(1));
    }
    if (args.value(0) == QLatin1String("--build")) {
        QCoreApplication app(argc, argv);
        yearEnd() = args.value(1).toLongLong();
        QCoreApplication::setOrganizationName(QStringLiteral("mondrel-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("mondrel"));
        return buildStore();
    }

    if (const qsizetype only = args.indexOf(QStringLiteral("--only")); only >= 0)
        onlyParts() = args.value(only + 1).split(QLatin1Char(','));

    // Where users' stores live: under the home folder, never a memory-backed folder.
    const QString base = QDir::homePath() + QStringLiteral("/.cache/mondrel-bench");
    QDir().mkpath(base);
    qputenv("TMPDIR", base.toUtf8());
    struct statfs fs {};
    const bool memoryBacked = statfs(base.toUtf8().constData(), &fs) == 0 && fs.f_type == 0x01021994; // tmpfs
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::TestEnvironment env;
    testsupport::FakePluginRegistry plugins;
    // The store and its folder's lock go before the temporary home that holds them, however
    // the run ends.
    struct CloseStoreFirst {
        ~CloseStoreFirst() { ObjectBoxStore::close(); }
    } closeStoreFirst;
    std::printf("store on %s (%s)\n", qPrintable(env.home()), memoryBacked ? "tmpfs: memory-backed!" : "disk, not memory-backed");

    // The server, seeded in its own process.
    yearEnd() = QDateTime::currentMSecsSinceEpoch();
    const QString yearEndText = QString::number(yearEnd());
    const QString portFile = env.home() + QStringLiteral("/server.port");
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), portFile, yearEndText});
    // The store, built meanwhile in another.
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--build"), yearEndText}) != 0) {
        std::printf("the store was not built\n");
        return 1;
    }
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(portFile) && waited.elapsed() < 300000) QThread::msleep(50);
    QFile port(portFile);
    if (!port.open(QIODevice::ReadOnly)) {
        std::printf("the server did not start\n");
        return 1;
    }
    ApiClient::instance().setBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(port.readAll()))));
    ApiClient::instance().setTimeout(std::chrono::milliseconds(60000));

    // The program's start-up: the store and the device, then the root widget showing "/login".
    bench::run(ObjectBoxStore::init());
    state::Preferences::setString(QString::fromLatin1(DeviceInfo::preferenceKey), kThisDevice);
    bench::run(DeviceInfo::init());
    std::printf("resident memory at the login screen: %.1f MB\n", rssMb());
    auto* window = new MondrelApp(state::ProviderContainer::root());
    window->resize(1280, 720);
    window->show();
    navigation::Navigator& nav = *window->navigator();
    if (!bench::spinUntil([&] {
            auto* login = current<LoginScreen>(nav);
            return login && login->loginButton()->isEnabled();
        })) {
        std::printf("no login screen\n");
        return 1;
    }

    // Sign-in: from Enter in the password field to the dashboard drawn and answering.
    auto* login = current<LoginScreen>(nav);
    QTest::keyClicks(login->emailField(), QStringLiteral("admin@demo.test"));
    QTest::keyClicks(login->passwordField(), QStringLiteral("admin-pass-1"));
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(login->passwordField(), Qt::Key_Return);
    bench::spinUntil([&] {
        auto* dashboard = current<DashboardScreen>(nav);
        return dashboard && !dashboard->showsSpinner() && dashboard->syncCard();
    });
    current<DashboardScreen>(nav)->repaint();
    bool answered = false;
    QTimer::singleShot(0, [&] { answered = true; });
    bench::spinUntil([&] { return answered; });
    bench::reportTime("sign-in to a usable dashboard", timer.nsecsElapsed(), 1000 * kMs,
                      QStringLiteral("(Sync card: %1)").arg(current<DashboardScreen>(nav)->syncCard()->statusText()));
    const qint64 stall = longestStall(3000);
    bench::reportTime("longest stall of the dashboard over the next 3 s", stall, 100 * kMs);
    reportMemory("resident memory 3 s after sign-in", rssMb(), 250);

    // The lists and the search.
    if (measured(QStringLiteral("lists"))) {
        measureList(nav, QStringLiteral("/shop/sales"), "Sales list to its first drawn rows");
        measureList(nav, QStringLiteral("/shop/products"), "Products list to its first drawn rows");
        measureSearch(nav);
        // Once the left lists are let go (a few milliseconds a turn) and the allocator's freed
        // memory went back (half a second after the last list): what the program keeps.
        bench::spinUntil([] { return data::elementsBeingLetGo() == 0; });
        QElapsedTimer settle;
        settle.start();
        bench::spinUntil([&] { return settle.elapsed() >= 1000; });
        reportMemory("resident memory after the lists, settled", rssMb(), 250);
    }

    if (measured(QStringLiteral("counter"))) measureCounter(nav);
    if (measured(QStringLiteral("form"))) measureSaleForm(nav);
    if (measured(QStringLiteral("return"))) measureReturnForm(nav);
    if (measured(QStringLiteral("restore"))) measureRestore();
    if (measured(QStringLiteral("syncall"))) measureSyncAll();
    if (measured(QStringLiteral("push"))) measurePush();
    if (measured(QStringLiteral("pull"))) measurePull();
    if (measured(QStringLiteral("signout"))) measureSignOut(nav);

    delete window;
    server.kill();
    server.waitForFinished();
    state::ProviderContainer::root().clear();
    return 0;
}
