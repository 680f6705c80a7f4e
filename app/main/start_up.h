#pragma once
// The start-up of the application module, run by its entry: each step finishes before the next.
//   1. binding      - the program's identity (organisation and application "mondrel"), the
//                     preferences format, the style; everything later may use the preferences;
//   2. container    - the provider container of the program (ProviderContainer::root());
//   3. store        - the local store is opened (ObjectBoxStore::init);
//   4. device       - the device id is loaded or made (DeviceInfo::init);
//   5. navigator    - the root navigator key is handed to the API client for session expiry;
//   6. app          - MondrelApp is made and put into the engine's view.
// A step that throws ends the start-up: nothing after it runs, and the reason is shown to the
// user in a message window (a desktop user sees no standard output).
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace engine {
class AppHost;
}

namespace appmain {

struct StartUpSteps {
    std::function<void()> initBinding;
    std::function<void()> makeContainer;
    std::function<QCoro::Task<void>()> initStore;
    std::function<QCoro::Task<void>()> initDevice;
    std::function<void()> handNavigatorKey;
    std::function<void()> runApp;
    // Shows the text of a failed start-up to the user and returns when it was read; none: not shown.
    std::function<void(const QString&)> showFailure;
    // The store's folder, named when the store step failed.
    std::function<QString()> storeFolder;
};

// What the user is told when the start-up failed with `error`. A failure of the store step names
// the store's folder and says that its data is kept untouched.
QString startUpFailureText(bool storeStep, const QString& error, const QString& storeFolder);

// The program's steps, the last one showing MondrelApp in `host`'s view.
StartUpSteps programSteps(engine::AppHost* host);

// Runs the steps in order; the first failure propagates.
QCoro::Task<void> startUp(StartUpSteps steps);

// Runs startUp to its end on the event loop and reports the outcome: 0 when it completed; else
// logs "❌ STARTUP ERROR: " with the failure, shows startUpFailureText through showFailure and
// gives 1 (the host then exits with 1).
int runStartUp(StartUpSteps steps);

} // namespace appmain
