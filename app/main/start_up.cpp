#include "main/start_up.h"
#include "main/mondrel_app.h"

#include "core/api/api_client.h"
#include "core/device/device_info.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/theme/app_theme.h"

#include <engine/app_entry.h>

#include <QApplication>
#include <QStyleFactory>

#include <iostream>

namespace appmain {
namespace {

struct Outcome {
    bool ok = false;
    QString error;
};

// Never throws: the failure becomes the outcome, so waiting for it cannot hang.
QCoro::Task<Outcome> startUpCaught(StartUpSteps steps) {
    try {
        co_await startUp(std::move(steps));
        co_return Outcome{true, {}};
    } catch (const std::exception& e) {
        co_return Outcome{false, QString::fromUtf8(e.what())};
    } catch (...) {
        co_return Outcome{false, QStringLiteral("unknown error")};
    }
}

} // namespace

QCoro::Task<void> startUp(StartUpSteps steps) {
    steps.initBinding();
    steps.makeContainer();
    co_await steps.initStore();
    co_await steps.initDevice();
    steps.handNavigatorKey();
    steps.runApp();
}

int runStartUp(StartUpSteps steps) {
    const Outcome outcome = QCoro::waitFor(startUpCaught(std::move(steps)));
    if (outcome.ok) return 0;
    std::cout << "❌ STARTUP ERROR: " << outcome.error.toStdString() << std::endl;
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
            if (auto* nav = navigation::rootNavigatorKey().currentState())
                nav->pushNamedAndRemoveUntil(QStringLiteral("/login"));
        });
    };
    steps.runApp = [host] { host->setRootWidget(new MondrelApp(state::ProviderContainer::root())); };
    return steps;
}

} // namespace appmain
