#pragma once
// What the tests of the document, counter and voucher forms share: masters stored as a pull
// would store them (synced, active), the next modal dialog answered from a timer, the snack
// bar's text, and a world of a signed-in user with a navigator whose root page stands for the
// list under the form.
#include "app/core/auth/fake_auth.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/widgets/snack_bar.h"
#include "features/account_head/account_head_kind.h"
#include "features/branches/branch_kind.h"
#include "features/categories/category_kind.h"
#include "features/customers/customer_kind.h"
#include "features/products/product_kind.h"
#include "features/supplier/supplier_kind.h"
#include "features/units/unit_kind.h"
#include "support/await_task.h"
#include "support/server_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace formtests {

// A customer as pulled: the phone defaults to "9" and the uuid.
inline void storeCustomer(const QString& uuid, const QString& name, std::optional<qint64> serverId,
                          const QString& phone = {}, qint64 updatedAt = 1) {
    CustomerEntity c;
    c.uuid = uuid;
    c.name = name;
    c.phone = phone.isEmpty() ? "9" + uuid : phone;
    c.serverId = serverId;
    c.synced = true;
    c.updatedAt = updatedAt;
    CustomerKind::put(c);
}

inline void storeSupplier(const QString& uuid, const QString& name, std::optional<qint64> serverId) {
    SupplierEntity s;
    s.uuid = uuid;
    s.name = name;
    s.serverId = serverId;
    s.status = true;
    s.synced = true;
    s.updatedAt = 1;
    SupplierKind::put(s);
}

inline void storeBranch(const QString& uuid, const QString& name, std::optional<qint64> serverId) {
    BranchEntity b;
    b.uuid = uuid;
    b.name = name;
    b.serverId = serverId;
    b.status = true;
    b.synced = true;
    b.updatedAt = 1;
    BranchKind::put(b);
}

inline void storeHead(const QString& uuid, const QString& name, qint64 serverId, const QString& type = {}) {
    AccountHeadEntity h;
    h.uuid = uuid;
    h.name = name;
    if (!type.isEmpty()) h.type = type;
    h.serverId = serverId;
    h.status = true;
    h.synced = true;
    h.updatedAt = 1;
    AccountHeadKind::put(h);
}

// A product as pulled, in the unit Piece (server id 9) at `price`, changed at `at` (the list
// is newest first); with a Box of 12 (server id 10) and in a category (stored when new) if asked.
// The unit with that uuid, stored as pulled when it is not there yet.
inline UnitEntity storedUnit(const QString& uuid, const QString& name, qint64 serverId) {
    if (auto found = UnitKind::findByUuid(uuid)) return *found;
    UnitEntity e;
    e.uuid = uuid;
    e.name = name;
    e.serverId = serverId;
    e.status = true;
    e.synced = true;
    UnitKind::put(e);
    return e;
}

inline void storeProduct(const QString& uuid, const QString& en, double price, qint64 serverId, qint64 at,
                  bool withBox = false, const QString& categoryUuid = QString()) {
    const UnitEntity pc = storedUnit("unit-pc", "Piece", 9);
    Product p;
    p.uuid = uuid;
    p.id = serverId;
    p.status = true;
    p.salePrice = price;
    p.translations.insert("en", en);
    p.unit = UnitKind::toModel(pc);
    p.unitId = 9;
    if (withBox) {
        storedUnit("unit-box", "Box", 10);
        ProductMultiUnit box;
        box.unitId = 10;
        Unit u;
        u.id = 10;
        u.uuid = "unit-box";
        u.name = "Box";
        box.unit = u;
        box.conversionFactor = 12;
        p.multiUnits.append(box);
    }
    if (!categoryUuid.isEmpty()) {
        if (!CategoryKind::findByUuid(categoryUuid)) {
            CategoryEntity c;
            c.uuid = categoryUuid;
            c.translationsJson = QStringLiteral(R"({"en":"%1"})").arg(categoryUuid.mid(2));
            c.synced = true;
            CategoryKind::put(c);
        }
        p.category = CategoryKind::toModel(*CategoryKind::findByUuid(categoryUuid));
    }
    ProductEntity e;
    e.uuid = uuid;
    ProductKind::applyLocal(e, p, true);
    e.serverId = serverId;
    e.synced = true;
    e.updatedAt = at;
    ProductKind::put(e);
}

// Runs `act` on the next modal dialog once it shows.
inline void whenDialog(std::function<void(QDialog*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(d);
        }
    });
    timer->start();
}

// Clicks the button of that text on the next modal dialog.
inline void clickInDialog(const QString& button) {
    whenDialog([button](QDialog* d) {
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text() == button) b->click();
    });
}

// Lets the dialogs answered meanwhile hand their answers on: waits until no modal dialog
// shows, then runs what their answers queued.
inline void settle() {
    [[maybe_unused]] const bool closed = QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 2000);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// The text of the snack bar shown over `w`'s window ("" when none shows).
inline QString snackText(QWidget* w) {
    QLabel* bar = widgets::currentSnackBar(w);
    return bar ? bar->text() : QString();
}

// A fake server, a signed-in user and a navigator with a page under the form; make one in
// init() and drop it in cleanup().
struct FormWorld {
    std::unique_ptr<navigation::Navigator> nav;

    explicit FormWorld(int width = 1280) {
        state::Preferences::clear();
        QVERIFY(testsupport::awaitTask(ObjectBoxStore::clearAndReinit()));
        nav = std::make_unique<navigation::Navigator>(std::vector<navigation::RouteDefinition>{});
        nav->resize(width, 720);
        nav->push(new QWidget); // the list under the form
        nav->show();
    }
    ~FormWorld() {
        nav.reset();
        state::ProviderContainer::root().clear();
    }

    static void signIn(const QString& role, const QStringList& permissions, std::optional<qint64> branchId) {
        AuthState s = FakeAuthController::signedIn(role, permissions);
        s.user->branchId = branchId;
        FakeAuthController::install(state::ProviderContainer::root(), s);
    }

    // Pushes the form and waits until its body has loaded.
    template <class Form>
    Form* open(Form* form) {
        nav->push(form);
        [[maybe_unused]] const bool ready = QTest::qWaitFor([form] { return form->bodyMessage().isEmpty(); }, 5000);
        return form;
    }

    // Runs `save` and waits until the form has gone; true when it did.
    template <class Form, class Save>
    bool saveAndClose(Form* form, Save save) {
        QPointer<Form> alive(form);
        save();
        const bool closed = QTest::qWaitFor([&] { return !alive || nav->currentPage() != form; }, 5000);
        settle(); // the preview the save opens next is pushed before the test goes on
        return closed;
    }
};

} // namespace formtests
