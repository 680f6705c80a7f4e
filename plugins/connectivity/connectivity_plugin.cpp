/*
 * Answers which kind of network is in use by asking Qt's QNetworkInformation anew at each call,
 * and registers that answer as the Connectivity interface.
 */
#include "plugins/connectivity_plugin.h"
#include "plugins/connectivity.h"

#include <engine/plugin_registrar.h>

#include <QNetworkInformation>

namespace {

class SystemConnectivity final : public plugins::Connectivity {
public:
    plugins::ConnectivityResult current() override {
        using plugins::ConnectivityResult;
        // The instance stays null until a backend loads, so a failed load is tried again at the
        // next call.
        if (!QNetworkInformation::instance())
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        QNetworkInformation* info = QNetworkInformation::instance();
        if (!info) return ConnectivityResult::other;
        // Only a definite Disconnected gives none; unknown or local-only reachability goes on to
        // the medium.
        if (info->reachability() == QNetworkInformation::Reachability::Disconnected) return ConnectivityResult::none;
        switch (info->transportMedium()) {
        case QNetworkInformation::TransportMedium::Ethernet: return ConnectivityResult::ethernet;
        case QNetworkInformation::TransportMedium::WiFi: return ConnectivityResult::wifi;
        case QNetworkInformation::TransportMedium::Cellular: return ConnectivityResult::mobile;
        // Also covers a backend that cannot name the medium.
        default: return ConnectivityResult::other;
        }
    }
};

} // namespace

void registerConnectivityPlugin(engine::PluginRegistrar* registrar) {
    if (!registrar) return;
    registrar->provide<plugins::Connectivity>(std::make_shared<SystemConnectivity>());
}
