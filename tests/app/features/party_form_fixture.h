#pragma once
// A form page opened for a result, as the sale, estimate and purchase screens open the party
// and branch forms: a navigator with a root page, the form pushed with pushForResult, and the
// store and preferences of a test.
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/widgets/snack_bar.h"
#include "support/await_task.h"
#include "support/fake_secure_storage.h"
#include "support/test_environment.h"

#include <QLabel>
#include <QtTest>

#include <optional>

namespace partyforms {

struct World {
    testsupport::TestEnvironment env;
    testsupport::FakePluginRegistry plugins;
    World() { testsupport::awaitTask(ObjectBoxStore::init()); }
};

// Starts afresh: empty store and preferences.
inline void reset() {
    state::Preferences::clear();
    QVERIFY(testsupport::awaitTask(ObjectBoxStore::clearAndReinit()));
}

template <class Form>
struct Opened {
    navigation::Navigator nav{{{"/", nullptr, navigation::screen<QLabel>}}};
    std::optional<QCoro::Task<QVariant>> result;
    Form* form = nullptr;

    explicit Opened(Form* page) {
        nav.resize(1280, 720);
        nav.pushNamed("/");
        result.emplace(nav.pushForResult(page));
        form = qobject_cast<Form*>(nav.currentPage());
    }
    // Saves and gives what the page closed with (an invalid QVariant when it is still open).
    QVariant save() {
        testsupport::awaitTask(form->save());
        if (nav.depth() != 1) return {};
        return testsupport::awaitTask(std::move(*result));
    }
};

// Makes the store unreachable until the returned guard is dropped (a write then fails as it
// would with the store not open).
struct StoreClosed {
    StoreClosed() {
        ObjectBoxStore::setOpenerForTests([](QString) -> QCoro::Task<std::unique_ptr<objectstore::Store>> {
            throw std::runtime_error("cannot open");
            co_return std::unique_ptr<objectstore::Store>{};
        });
        testsupport::awaitTask(ObjectBoxStore::clearAndReinit());
    }
    ~StoreClosed() {
        ObjectBoxStore::setOpenerForTests(nullptr);
        testsupport::awaitTask(ObjectBoxStore::init());
    }
};

} // namespace partyforms
