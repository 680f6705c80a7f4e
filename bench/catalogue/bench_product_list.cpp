// Times the product list screen over 50,000 stored products, offscreen at 1280 x 720:
//   from making the screen to its first drawn cards,
//   from a keystroke in "Search product" to the redrawn list (several keystrokes in a row),
//   and the same at 1000 px (tiles).
// Runs in a temporary HOME with its own store. Goal: under 100 ms each.
#include "core/listkit/item_view.h"
#include "core/listkit/list_screen.h"
#include "../bench_support.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/provider.h"
#include "features/categories/category_kind.h"
#include "features/products/product_kind.h"
#include "features/products/screens/product_list_screen.h"
#include "features/units/unit_kind.h"
#include "support/fake_secure_storage.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

#include <cstdio>

namespace {

// The product loop picks a word with i % 10, so this list must keep at least ten entries. Each
// word names 5,000 of the 50,000 products, and product 49996 becomes "Coffee 49996".
const char* kWords[] = {"Rice", "Sugar", "Salt", "Oil", "Flour", "Tea", "Coffee", "Soap", "Dal", "Spice"};
constexpr int kProducts = 50000;

// Needs an opened store. The units and the category are filled in first because the product loop
// turns them into the models that the products carry. It runs once, so both window widths are
// measured over the same rows.
void storeCatalogue() {
    UnitEntity kg;
    kg.uuid = QStringLiteral("unit-kg");
    kg.name = QStringLiteral("Kilogram");
    kg.code = QStringLiteral("KG");
    kg.serverId = 9;
    UnitKind::put(kg);
    UnitEntity bag;
    bag.uuid = QStringLiteral("unit-bag");
    bag.name = QStringLiteral("Bag");
    bag.serverId = 10;
    UnitKind::put(bag);
    CategoryEntity grocery;
    grocery.uuid = QStringLiteral("cat-grocery");
    grocery.translationsJson = QStringLiteral(R"({"en":"Grocery"})");
    grocery.serverId = 5;
    CategoryKind::put(grocery);
    std::vector<ProductEntity> batch;
    batch.reserve(kProducts);
    for (int i = 0; i < kProducts; ++i) {
        Product p;
        p.uuid = QStringLiteral("bench-%1").arg(i);
        // The zero padding gives codes of one fixed width, distinct for each product: i = 42
        // yields SKU-000042 and barcode 890100000042.
        p.sku = QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'));
        p.barcode = QStringLiteral("8901%1").arg(i, 8, 10, QLatin1Char('0'));
        // The two prices cycle with different lengths, sale from 10 to 509 and purchase from 8 to
        // 407, so i = 450 gets 460 and 58.
        p.salePrice = 10 + i % 500;
        p.purchasePrice = 8 + i % 400;
        // Products 0, 7, 14 and so on get a false status, 7,143 of them in all.
        p.status = i % 7 != 0;
        p.translations.insert("en", QStringLiteral("%1 %2").arg(kWords[i % 10]).arg(i));
        p.translations.insert("ml", QStringLiteral("ഉൽപ്പന്നം %1").arg(i));
        p.unit = UnitKind::toModel(kg);
        p.category = CategoryKind::toModel(grocery);
        // Every third product, starting with 0, also carries the bag as a second unit with a
        // factor of 25, which makes 16,667 products with multi-unit data.
        if (i % 3 == 0) {
            ProductMultiUnit m;
            m.unit = UnitKind::toModel(bag);
            m.conversionFactor = 25;
            p.multiUnits.append(m);
        }
        ProductEntity e;
        e.uuid = p.uuid;
        ProductKind::applyLocal(e, p, true);
        e.updatedAt = 1700000000000LL + i;
        e.deviceId = QStringLiteral("bench");
        batch.push_back(std::move(e));
    }
    // The whole batch goes to the box in one call instead of one put per product, which would mean
    // 50,000 separate calls.
    ObjectBoxStore::store().box<ProductEntity>().putMany(batch);
}

void report(const char* what, qint64 nanos, const QString& detail = {}) {
    // The limit is in nanoseconds, like the measured time: 100,000,000 ns is 100 ms.
    bench::reportTime(what, nanos, 100'000'000, detail);
}

// Opens the list at `width`, times the first drawn cards and a few keystrokes.
void measure(int width) {
    navigation::Navigator nav({});
    // The size is set before the window is shown and before the clock starts, so the screen is
    // laid out at the measured width from the beginning.
    nav.resize(width, 720);
    nav.show();
    QElapsedTimer timer;
    // Started before the constructor, so building the screen and loading its data both count
    // towards the first drawn cards.
    timer.start();
    auto* screen = new ProductListScreen;
    nav.push(screen);
    if (!bench::spinUntil([&] { return screen->binding().phase() == listkit::ListBinding::Phase::data; })) {
        std::printf("the list did not load\n");
        return;
    }
    // repaint() paints before it returns, whereas update() would only queue the painting and leave
    // it out of the measured time.
    screen->itemView()->viewport()->repaint();
    report(qPrintable(QStringLiteral("first drawn cards at %1 px (%2)").arg(width).arg(screen->itemView()->isGrid() ? "grid" : "tiles")),
           timer.nsecsElapsed(), QStringLiteral("%1 items").arg(screen->binding().count()));

    QLineEdit* search = screen->searchField();
    search->setFocus();
    // Typed one character at a time, giving nine measurements. The full text occurs in 111 product
    // names: Coffee 496, 4906 to 4996 and 49006 to 49996, each ending in 6.
    const QString typed = QStringLiteral("Coffee 49");
    for (int i = 0; i < typed.size(); ++i) {
        int changes = 0;
        // The lambda holds a reference to a counter that lives for one pass of the loop, so the
        // connection must be cut before the pass ends.
        auto connection = QObject::connect(search, &QLineEdit::textChanged, [&] { ++changes; });
        Q_UNUSED(connection);
        const int before = screen->binding().count();
        timer.start();
        // The line edit inserts the event's text, so a key code of 0 is enough. sendEvent delivers
        // the event before returning and does not take ownership, which is why it can live on the
        // stack.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed.mid(i, 1));
        QCoreApplication::sendEvent(search, &press);
        // The list has its answer once the screen's search published its first page.
        const QString expected = typed.left(i + 1);
        bench::spinUntil([&] {
            return screen->binding().phase() == listkit::ListBinding::Phase::data && search->text() == expected &&
                   (screen->binding().count() != before || changes > 0);
        });
        QCoreApplication::processEvents();
        screen->itemView()->viewport()->repaint();
        // Read before the disconnect and the formatting of the report, so neither is counted.
        const qint64 nanos = timer.nsecsElapsed();
        QObject::disconnect(connection);
        report(qPrintable(QStringLiteral("keystroke to redrawn list, \"%1\"").arg(expected)), nanos,
               QStringLiteral("%1 found").arg(screen->binding().count()));
    }
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this must be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::TestEnvironment env;
    testsupport::FakePluginRegistry plugins;
    bench::run(ObjectBoxStore::init());
    storeCatalogue();
    std::printf("%d products stored\n", kProducts);
    measure(1280);
    // The navigator and screen of the first run are already destroyed here. Clearing the root
    // container keeps provider state from the 1280 px run out of the 1000 px run, while the stored
    // products stay.
    state::ProviderContainer::root().clear();
    measure(1000);
    state::ProviderContainer::root().clear();
    return 0;
}
