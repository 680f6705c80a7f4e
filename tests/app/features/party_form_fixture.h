#pragma once
// A form page opened for a result, as the sale, estimate and purchase screens open the party
// and branch forms: a navigator with a root page, the form pushed with pushForResult, and the
// store and preferences of a test.
#include "core/listkit/form_shell.h"
#include "core/listkit/item_view.h"
#include "core/listkit/list_screen.h"
#include "core/listkit/sync_badge_button.h"
#include "core/listkit/sync_header.h"
#include "core/navigation/navigator.h"
#include "core/widgets/app_bar.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/widgets/snack_bar.h"
#include "support/await_task.h"
#include "support/fake_secure_storage.h"
#include "support/test_environment.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    // Presses "Cancel" and gives what the page closed with.
    QVariant cancel() {
        form->shell()->cancelButton()->click();
        if (nav.depth() != 1) return QStringLiteral("still open");
        return testsupport::awaitTask(std::move(*result));
    }
    // Saves and gives what the page closed with (an invalid QVariant when it is still open).
    QVariant save() {
        testsupport::awaitTask(form->save());
        if (nav.depth() != 1) return {};
        return testsupport::awaitTask(std::move(*result));
    }
};

// What a list screen shows and asks.
struct ListTexts {
    QString title, hint, addLabel, emptyText, syncTooltip, deleteTitle, question;
    bool cardTapEdits = true;
};

// A list screen over one stored record, named `name`: its texts and badge, a form opened from
// "Add" and cancelled (the list reloads), then the delete question answered "Cancel" (the
// record stays) and "Delete" (the list is empty).
inline void checkList(listkit::ListScreen* screen, const ListTexts& t) {
    navigation::Navigator nav{{}};
    nav.push(screen);
    nav.resize(1280, 720);
    QTRY_VERIFY(!screen->isShowingSpinner());
    QCOMPARE(screen->appBar()->title(), t.title);
    QCOMPARE(screen->searchField()->placeholderText(), t.hint);
    QCOMPARE(screen->addButton()->text(), t.addLabel);
    QCOMPARE(screen->syncButton()->toolTip(), t.syncTooltip);
    QCOMPARE(screen->syncButton()->badgeText(), QString("1"));
    QCOMPARE(screen->syncHeader()->text(), QString("Last sync: Never synced"));
    QVERIFY(!screen->languageButton());
    QCOMPARE(screen->binding().count(), 1);
    QCOMPARE(screen->itemView()->cardDelegate()->tapEdits(), t.cardTapEdits);
    QVERIFY(screen->itemView()->tileDelegate()->tapEdits());

    QCoro::Task<void> adding = screen->openForm(-1);
    QCOMPARE(nav.depth(), 2);
    nav.currentPage()->findChild<listkit::FormShell*>()->cancelButton()->click();
    testsupport::awaitTask(std::move(adding));
    QCOMPARE(nav.depth(), 1);
    QCOMPARE(screen->binding().count(), 1);

    const auto dialog = [&] { return screen->findChild<QDialog*>("ConfirmDeleteDialog"); };
    screen->confirmAndDelete(0);
    QVERIFY(dialog());
    QCOMPARE(dialog()->windowTitle(), t.deleteTitle);
    QCOMPARE(dialog()->findChild<QLabel*>("ConfirmDeleteMessage")->text(), t.question);
    dialog()->findChild<QPushButton*>("ConfirmDeleteCancel")->click();
    QTRY_VERIFY(!dialog());
    QCOMPARE(screen->binding().count(), 1);
    screen->confirmAndDelete(0);
    dialog()->findChild<QPushButton*>("ConfirmDeleteButton")->click();
    QTRY_COMPARE(screen->messageText(), t.emptyText);
}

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
