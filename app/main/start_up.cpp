#include "main/start_up.h"
#include "main/mondrel_app.h"

#include "core/api/api_client.h"
#include "core/device/device_info.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/theme/app_theme.h"
#include "core/widgets/dialog_result.h"
#include "features/auth/screens/login_screen.h"

#include <engine/app_entry.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStyleFactory>

#include <iostream>

namespace appmain {
namespace {

struct Outcome {
    bool ok = false;
    bool storeStep = false;
    QString error;
};

// Runs a step; `running` is true from its start until it succeeded.
QCoro::Task<void> runNoted(std::function<QCoro::Task<void>()> step, std::shared_ptr<bool> running) {
    *running = true;
    auto task = step();
    co_await std::move(task);
    *running = false;
}

// Never throws: the failure becomes the outcome, so waiting for it cannot hang.
QCoro::Task<Outcome> startUpCaught(StartUpSteps steps) {
    // Notes whether the store step was the one that failed.
    auto storeRunning = std::make_shared<bool>(false);
    auto initStore = std::move(steps.initStore);
    steps.initStore = [initStore, storeRunning] { return runNoted(initStore, storeRunning); };
    try {
        co_await startUp(std::move(steps));
        co_return Outcome{true, false, {}};
    } catch (const std::exception& e) {
        co_return Outcome{false, *storeRunning, QString::fromUtf8(e.what())};
    } catch (...) {
        co_return Outcome{false, *storeRunning, QStringLiteral("unknown error")};
    }
}

} // namespace

QString startUpFailureText(bool storeStep, const QString& error, const QString& storeFolder) {
    if (!storeStep) return QStringLiteral("The program could not start:\n%1").arg(error);
    return QStringLiteral("The local store could not be opened:\n%1\n\n"
                          "Store folder: %2\n"
                          "The data in this folder is kept untouched: nothing in it was changed or deleted.")
        .arg(error, QDir::toNativeSeparators(storeFolder));
}

QCoro::Task<void> startUp(StartUpSteps steps) {
    steps.initBinding();
    steps.makeContainer();
    co_await steps.initStore();
    co_await steps.initDevice();
    steps.handNavigatorKey();
    steps.runApp();
}

int runStartUp(StartUpSteps steps) {
    const Outcome outcome = QCoro::waitFor(startUpCaught(steps));
    if (outcome.ok) return 0;
    std::cout << "❌ STARTUP ERROR: " << outcome.error.toStdString() << std::endl;
    if (steps.showFailure)
        steps.showFailure(
            startUpFailureText(outcome.storeStep, outcome.error, steps.storeFolder ? steps.storeFolder() : QString()));
    return 1;
}

StartUpSteps programSteps(engine::AppHost* host) {
    StartUpSteps steps;
    steps.initBinding = [] {
        QCoreApplication::setOrganizationName(QStringLiteral("mondrel"));
        QCoreApplication::setApplicationName(QStringLiteral("mondrel"));
        state::Preferences::installProgramFormat();
        (void)AppTheme::systemPrefersDark();  // the desktop's palette, before the style replaces it
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    };
    steps.makeContainer = [] {
        state::ProviderContainer& container = state::ProviderContainer::root();
        // Controllers go before the application object does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [&container] { container.clear(); });
    };
    steps.initStore = [] { return ObjectBoxStore::init(); };
    steps.initDevice = [] { return DeviceInfo::init(); };
    steps.handNavigatorKey = [] {
        ApiClient::setSessionExpiredNavigation([] {
            auto* nav = navigation::rootNavigatorKey().currentState();
            if (!nav) return;
            // The navigator closes the dialogs over the pages it drops; the login page says why.
            QWidget* page = nav->pushNamedAndRemoveUntil(QStringLiteral("/login"));
            if (auto* login = qobject_cast<LoginScreen*>(page)) login->showNotice(LoginScreen::sessionExpiredText());
        });
    };
    steps.runApp = [host] { host->setRootWidget(new MondrelApp(state::ProviderContainer::root())); };
    steps.storeFolder = [] { return ObjectBoxStore::dbDirectory(); };
    steps.showFailure = [](const QString& text) {
        // The program has no window yet: the box is waited for before the program ends.
        auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("mondrel"), text, QMessageBox::Ok);
        box->setTextFormat(Qt::PlainText); // the text names folders and errors as they are
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QCoro::waitFor(widgets::runDialog(box));
    };
    return steps;
}

} // namespace appmain
