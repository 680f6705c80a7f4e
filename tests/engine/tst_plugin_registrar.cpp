/*
 * Checks that a PluginRegistry keeps one registrar for each plugin name, in the order of first
 * request, and that find yields an interface only after a registrar has provided it.
 */
#include <QtTest>
#include <engine/plugin_registrar.h>

namespace {
struct Greeter {
    static constexpr const char* kInterfaceName = "tests.Greeter";
    virtual ~Greeter() = default;
    virtual QString hello() const { return "hi"; }
};
}

class TestPluginRegistrar : public QObject {
    Q_OBJECT
private slots:
    void registrarsKeepFirstRequestOrderAndIdentity() {
        engine::PluginRegistry reg;
        auto* a = reg.registrarForPlugin("a");
        auto* b = reg.registrarForPlugin("b");
        // Asking for "a" again must add no entry, so the size stays 2 and b stays at index 1.
        QCOMPARE(reg.registrarForPlugin("a"), a);
        QCOMPARE(reg.registrars().size(), size_t(2));
        QCOMPARE(reg.registrars()[1].get(), b);
    }
    void typedLookupFindsProvidedInterface() {
        engine::PluginRegistry reg;
        QVERIFY(!reg.find<Greeter>());
        reg.registrarForPlugin("greeter")->provide<Greeter>(std::make_shared<Greeter>());
        QVERIFY(reg.find<Greeter>());
        QCOMPARE(reg.find<Greeter>()->hello(), QString("hi"));
    }
};

QTEST_GUILESS_MAIN(TestPluginRegistrar)
#include "tst_plugin_registrar.moc"
