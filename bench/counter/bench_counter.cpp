// Times the counter billing screen offscreen at 1280 x 720 over 50,000 stored products:
//   a keystroke in "Search / Scan" to the redrawn product grid (several keystrokes in a row,
//   then a category chip and clearing the search),
//   and a cart of 200 lines: adding the 200th line, + and - on a line, removing one, and the
//   redraw of the cart after each.
// Runs in a temporary HOME with its own store. Goal: under 16 ms each (one frame).
#include "../bench_support.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/provider.h"
#include "features/branches/branch_kind.h"
#include "features/categories/category_kind.h"
#include "features/customers/customer_kind.h"
#include "features/products/product_kind.h"
#include "features/sales/screens/pos_cart.h"
#include "features/sales/screens/pos_product_grid.h"
#include "features/sales/screens/sale_pos_screen.h"
#include "features/units/unit_kind.h"
#include "support/fake_secure_storage.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

#include <cstdio>

namespace {

// Shared by categories and products through the same index, so a product's name starts with the
// name of its category: product 13 is "Oil 13" in category "Oil".
const char* kWords[] = {"Rice", "Sugar", "Salt", "Oil", "Flour", "Tea", "Coffee", "Soap", "Dal", "Spice"};
constexpr int kProducts = 50000;
// All but one of these lines are added untimed, and the last one is measured.
constexpr int kLines = 200;

// Fills the store before the screen exists. Units and categories come before the products, which
// refer to them both by model and by server id, so the ids written here in two places must stay
// equal.
void storeWorld() {
    UnitEntity kg;
    kg.uuid = QStringLiteral("unit-kg");
    kg.name = QStringLiteral("Kilogram");
    kg.serverId = 9;
    UnitKind::put(kg);
    std::vector<CategoryEntity> categories;
    for (int c = 0; c < 10; ++c) {
        CategoryEntity e;
        e.uuid = QStringLiteral("cat-%1").arg(c);
        e.translationsJson = QStringLiteral(R"({"en":"%1"})").arg(kWords[c]);
        // Must match the categoryId given to the products below: c = 3 is stored as 103, and
        // product 13 gets 100 + 13 % 10 = 103.
        e.serverId = 100 + c;
        e.status = true;
        CategoryKind::put(e);
        // Kept in index order because the product loop looks up its category with i % 10.
        categories.push_back(e);
    }
    BranchEntity branch;
    branch.uuid = QStringLiteral("b-main");
    branch.name = QStringLiteral("Main");
    branch.serverId = 1;
    branch.status = true;
    BranchKind::put(branch);
    CustomerEntity customer;
    customer.uuid = QStringLiteral("c-1");
    customer.name = QStringLiteral("Meena Stores");
    customer.phone = QStringLiteral("9845000000");
    customer.serverId = 11;
    CustomerKind::put(customer);
    std::vector<ProductEntity> batch;
    batch.reserve(kProducts);
    for (int i = 0; i < kProducts; ++i) {
        Product p;
        p.uuid = QStringLiteral("bench-%1").arg(i);
        p.id = 1000 + i;
        p.salePrice = 10 + i % 500;
        // Every product has the same status here, since main waits until the grid shows exactly
        // kProducts. A product that the grid left out would keep that wait from being met.
        p.status = true;
        p.translations.insert("en", QStringLiteral("%1 %2").arg(kWords[i % 10]).arg(i));
        p.translations.insert("ml", QStringLiteral("ഉൽപ്പന്നം %1").arg(i));
        p.unit = UnitKind::toModel(kg);
        // Repeats the server id of the kilogram unit above, so the two must change together.
        p.unitId = 9;
        p.category = CategoryKind::toModel(categories[i % 10]);
        p.categoryId = 100 + i % 10;
        ProductEntity e;
        e.uuid = p.uuid;
        ProductKind::applyLocal(e, p, true);
        // Set to the same number as the model's id, 1000 + i, so product 0 has 1000 and the last
        // one 50999.
        e.serverId = p.id;
        e.updatedAt = 1700000000000LL + i;
        batch.push_back(std::move(e));
    }
    ObjectBoxStore::store().box<ProductEntity>().putMany(batch);
}

void report(const QString& what, qint64 nanos, const QString& detail = {}) {
    // 16,000,000 ns is 16 ms. The opening of the screen is printed directly in main and is not
    // held to this limit.
    bench::reportTime(what, nanos, 16'000'000, detail);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::TestEnvironment env;
    testsupport::FakePluginRegistry plugins;
    bench::run(ObjectBoxStore::init());
    storeWorld();
    std::printf("%d products stored\n", kProducts);

    navigation::Navigator nav({});
    nav.resize(1280, 720);
    nav.show();
    // An empty page goes in first, so the sale screen opens on top of another page, and this push
    // is not timed.
    nav.push(new QWidget);
    QElapsedTimer timer;
    timer.start();
    auto* screen = new SalePosScreen;
    nav.push(screen);
    // Waiting for the full count, not just for some products, makes sure that the keystrokes below
    // filter the whole catalogue. Without it the run ends with exit code 1.
    if (!bench::spinUntil([&] { return screen->bodyState().isEmpty() && screen->productModel()->shownCount() == kProducts; })) {
        std::printf("the products did not load\n");
        return 1;
    }
    screen->productGrid()->viewport()->repaint();
    std::printf("%-52s %8.2f ms\n", "screen opened to the first drawn grid", timer.nsecsElapsed() / 1e6);

    // Keystrokes: each one filters all 50,000 names and redraws the visible cards.
    QLineEdit* search = screen->searchField();
    search->setFocus();
    const QString typed = QStringLiteral("Coffee 49");
    for (int i = 0; i < typed.size(); ++i) {
        // Nothing waits between the key event and the repaint, so the measurement relies on the
        // filter running inside sendEvent. If the search were moved to a timer or a thread, this
        // would time a redraw of the old result.
        timer.start();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed.mid(i, 1));
        QCoreApplication::sendEvent(search, &press);
        screen->productGrid()->viewport()->repaint();
        report(QStringLiteral("keystroke to redrawn grid, \"%1\"").arg(typed.left(i + 1)), timer.nsecsElapsed(),
               QStringLiteral("%1 shown").arg(screen->productModel()->shownCount()));
    }
    timer.start();
    // clear() emits textChanged but not textEdited, so the reset reaches the grid only through a
    // handler of the former.
    search->clear();
    screen->productGrid()->viewport()->repaint();
    report(QStringLiteral("clearing the search (all shown)"), timer.nsecsElapsed(),
           QStringLiteral("%1 shown").arg(screen->productModel()->shownCount()));
    timer.start();
    // Emitting the signal runs the directly connected handlers at once, without a mouse event, so
    // hit testing and press feedback are not part of the time.
    emit screen->categoryChips()->clicked(screen->categoryChips()->model()->index(3, 0));
    screen->productGrid()->viewport()->repaint();
    report(QStringLiteral("category chip to redrawn grid"), timer.nsecsElapsed(),
           QStringLiteral("%1 shown").arg(screen->productModel()->shownCount()));
    // Done untimed and before the cart is filled, because shownAt() below takes products from
    // whatever the grid shows at that moment.
    emit screen->categoryChips()->clicked(screen->categoryChips()->model()->index(0, 0));

    // A cart of 200 lines.
    PosProductModel* products = screen->productModel();
    // Adds shown rows 0 to 198, which leaves row 199 for the timed call. Pending events are then
    // processed so that leftovers from these 199 additions do not fall into that measurement.
    for (int i = 0; i < kLines - 1; ++i) screen->addProduct(products->shownAt(i));
    QCoreApplication::processEvents();
    timer.start();
    screen->addProduct(products->shownAt(kLines - 1));
    screen->cartView()->viewport()->repaint();
    report(QStringLiteral("adding the 200th line, redrawn cart"), timer.nsecsElapsed(),
           QStringLiteral("%1 lines").arg(screen->items().size()));
    timer.start();
    // Row 0 was the first product added above, so this measures a repeated product, not a new one.
    screen->addProduct(products->shownAt(0));
    screen->cartView()->viewport()->repaint();
    report(QStringLiteral("adding a product already in a 200-line cart"), timer.nsecsElapsed());
    screen->cartView()->setFocus();
    screen->cartView()->setCurrentIndex(screen->cartView()->model()->index(150, 0));
    // Delete comes last because it takes a line away, so plus and minus are both measured on the
    // full cart. These events carry a key code and no text, the reverse of the search keystrokes.
    for (int key : {int(Qt::Key_Plus), int(Qt::Key_Minus), int(Qt::Key_Delete)}) {
        timer.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(screen->cartView(), &press);
        screen->cartView()->viewport()->repaint();
        report(QStringLiteral("cart key %1 on line 151 of 200").arg(QKeySequence(key).toString()), timer.nsecsElapsed(),
               QStringLiteral("total %1").arg(screen->total()));
    }
    timer.start();
    screen->cartView()->scrollToBottom();
    screen->cartView()->viewport()->repaint();
    report(QStringLiteral("scrolling the cart to its end, redrawn"), timer.nsecsElapsed());
    state::ProviderContainer::root().clear();
    return 0;
}
