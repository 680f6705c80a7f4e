// The portable host platform: standard streams are inherited from whoever started the
// program, there is no COM, the arguments come split already, and the light or dark
// preference is read from the desktop where it publishes one.
#include "platform/host_platform.h"
#include "platform/portable_host_platform.h"
#include "platform/wide_text.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

#if defined(MONDREL_HAVE_XCB)
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace hostplatform {

namespace {
std::vector<std::string> g_programArguments;
} // namespace

void setProgramArguments(int argc, char** argv) {
    g_programArguments.clear();
    for (int i = 0; i < argc && argv && argv[i]; ++i) g_programArguments.emplace_back(argv[i]);
}

bool PortableHostPlatform::attachToParentConsole() {
    // The standard streams already lead to the parent's terminal, if it has one.
    return true;
}

bool PortableHostPlatform::isDebuggerPresent() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) return std::stol(line.substr(10)) != 0;
    }
    return false;
}

bool PortableHostPlatform::allocateConsole() { return false; }

bool PortableHostPlatform::reopenOnConsole(std::FILE*) { return false; }

void PortableHostPlatform::initializeCom() {}

void PortableHostPlatform::uninitializeCom() {}

std::optional<std::vector<std::u16string>> PortableHostPlatform::commandLineArguments() {
    std::vector<std::u16string> args;
    args.reserve(g_programArguments.size());
    for (const std::string& a : g_programArguments) {
        std::u16string wide;
        if (!Utf8ToWide(a, wide)) wide.clear();
        args.push_back(std::move(wide));
    }
    return args;
}

std::optional<std::uint32_t> AppsUseLightThemeFromColorScheme(std::optional<std::uint32_t> colorScheme) {
    if (!colorScheme) return std::nullopt;
    switch (*colorScheme) {
    case 1: return 0u;  // prefers dark
    case 2: return 1u;  // prefers light
    default: return std::nullopt;  // no preference
    }
}

std::optional<std::uint32_t> PortableHostPlatform::appsUseLightTheme() {
    // The desktop portal publishes the preference as "color-scheme" of the appearance
    // settings. The portal is not started for this: without one the desktop does not say.
    // Only a session bus that runs already: asking for one would start one just for this.
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (runtimeDir.isEmpty() || !QFileInfo::exists(QString::fromLocal8Bit(runtimeDir) + "/bus")))
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    // The value comes wrapped in one or two variants, depending on the portal's version.
    QVariant value = reply.arguments().first();
    for (int i = 0; i < 2 && value.canConvert<QDBusVariant>(); ++i) value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    return AppsUseLightThemeFromColorScheme(ok ? std::optional<std::uint32_t>(scheme) : std::nullopt);
}

void PortableHostPlatform::setDarkTitleBar(QWidget* window, bool dark) {
#if defined(MONDREL_HAVE_XCB)
    // X11 window managers that draw themed frames follow the window's GTK theme variant.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window) return;
    xcb_connection_t* connection = x11->connection();
    auto atom = [connection](const char* name) -> xcb_atom_t {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
        if (!reply) return XCB_ATOM_NONE;
        const xcb_atom_t a = reply->atom;
        free(reply);
        return a;
    };
    const xcb_atom_t variant = atom("_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return;
    const char* value = dark ? "dark" : "light";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), variant, utf8, 8,
                        uint32_t(strlen(value)), value);
    xcb_flush(connection);
#else
    (void)window;
    (void)dark;
#endif
}

void PortableHostPlatform::enableNonClientDpiScaling(QWidget*) {
    // The window manager draws the frame; Qt scales the client area itself.
}

HostPlatform& systemHostPlatform() {
    static PortableHostPlatform platform;
    return platform;
}

} // namespace hostplatform
