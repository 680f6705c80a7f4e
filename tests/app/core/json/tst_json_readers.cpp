// The JSON readers every model shares: which kinds each accepts, what absent gives, and the
// date texts of "updated_at".
#include <QtTest>

#include "core/json/json_readers.h"
#include "core/json/translations.h"
#include "support/test_environment.h"

using namespace jsonio;

namespace {
Json obj(const char* text) { return Json::parse(text); }
} // namespace

class TestJsonReaders : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;

private slots:
    // The environment is made once, before the first test, and is kept until the test object goes,
    // so all the tests share it.
    void initTestCase() { _env = std::make_unique<testsupport::TestEnvironment>(); }

    void integersAreIntegersOnly_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("throws");
        // The test maps an empty optional to -1 with value_or, so no row may use -1 as a real
        // value.
        QTest::addColumn<qint64>("value"); // -1: none
        QTest::newRow("integer") << R"({"v": 5})" << false << qint64(5);
        // This value is far above the 32-bit limit of 2147483647, so the reader has to give 64
        // bits.
        QTest::newRow("big") << R"({"v": 1735689600000})" << false << qint64(1735689600000);
        QTest::newRow("absent") << R"({})" << false << qint64(-1);
        QTest::newRow("null") << R"({"v": null})" << false << qint64(-1);
        // The parser keeps 5.0 as a real number, and optInt goes by the kind, not by whether the
        // value is whole.
        QTest::newRow("whole real") << R"({"v": 5.0})" << true << qint64(0);
        QTest::newRow("numeric text") << R"({"v": "5"})" << true << qint64(0);
        QTest::newRow("boolean") << R"({"v": true})" << true << qint64(0);
    }
    void integersAreIntegersOnly() {
        QFETCH(QString, json);
        QFETCH(bool, throws);
        QFETCH(qint64, value);
        const Json j = Json::parse(json.toStdString());
        // Rows that throw return here, so their value column is only a filler and is not compared.
        if (throws) {
            QVERIFY_THROWS_EXCEPTION(JsonFormatError, optInt(j, "v"));
            return;
        }
        QCOMPARE(optInt(j, "v").value_or(-1), value);
    }

    void lenientNumbersAndTexts_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent") << R"({})" << 0.0 << "";
        QTest::newRow("integer") << R"({"v": 12})" << 12.0 << "12";
        QTest::newRow("real") << R"({"v": 12.5})" << 12.5 << "12.5";
        QTest::newRow("whole real keeps its point") << R"({"v": 5.0})" << 5.0 << "5.0";
        // The number is read past the surrounding spaces, while the text keeps them as sent.
        QTest::newRow("numeric text") << R"({"v": " 99.90 "})" << 99.9 << " 99.90 ";
        QTest::newRow("unreadable text") << R"({"v": "abc"})" << 0.0 << "abc";
        // A boolean has a text but no number: true gives 0, not 1.
        QTest::newRow("boolean") << R"({"v": true})" << 0.0 << "true";
        // The store keeps no NUL character: a server's "\u0000" escapes are dropped.
        QTest::newRow("text with NUL escapes") << R"({"v": "a\u0000b\u0000\u0000"})" << 0.0 << "ab";
    }
    void lenientNumbersAndTexts() {
        QFETCH(QString, json);
        QFETCH(double, number);
        QFETCH(QString, text);
        const Json j = Json::parse(json.toStdString());
        QCOMPARE(lenientNumber(j, "v"), number);
        QCOMPARE(anyText(j, "v"), text);
        // requireString is asked only where the value is a string. It has to give the same text as
        // anyText, with the spaces kept and the NUL characters dropped.
        if (j.contains("v") && j["v"].is_string()) QCOMPARE(requireString(j, "v"), text);
    }

    void flags_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("trueOrOneValue");
        QTest::addColumn<int>("strict"); // 0 false, 1 true, 2 throws
        QTest::newRow("true") << R"({"v": true})" << true << 1;
        QTest::newRow("false") << R"({"v": false})" << false << 0;
        // The number 1 shows how the two readers differ: trueOrOne takes it as true, strictBool
        // throws. The text "1" below is true for neither.
        QTest::newRow("one") << R"({"v": 1})" << true << 2;
        QTest::newRow("zero") << R"({"v": 0})" << false << 2;
        QTest::newRow("text one") << R"({"v": "1"})" << false << 2;
        // Absent is no error for either reader; strictBool, called with false as its last
        // argument, gives false.
        QTest::newRow("absent") << R"({})" << false << 0;
    }
    void flags() {
        QFETCH(QString, json);
        QFETCH(bool, trueOrOneValue);
        QFETCH(int, strict);
        const Json j = Json::parse(json.toStdString());
        QCOMPARE(trueOrOne(j, "v"), trueOrOneValue);
        if (strict == 2) QVERIFY_THROWS_EXCEPTION(JsonFormatError, strictBool(j, "v", false));
        else QCOMPARE(strictBool(j, "v", false), strict == 1);
    }

    void times_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("millis"); // -1: throws
        // Tests run in Asia/Kolkata (+05:30).
        QTest::newRow("milliseconds") << R"({"t": 1700000000123})" << qint64(1700000000123);
        // The next two rows name this same instant: 14:37 at +05:30 is 09:07 UTC, and a text
        // without an offset is read in the local zone, which is also +05:30.
        QTest::newRow("utc text") << R"({"t": "2025-03-05T09:07:00Z"})" << qint64(1741165620000);
        QTest::newRow("offset text") << R"({"t": "2025-03-05T14:37:00+05:30"})" << qint64(1741165620000);
        QTest::newRow("local text") << R"({"t": "2025-03-05T14:37:00"})" << qint64(1741165620000);
        // The part below a millisecond is cut off: 123.999 ms gives 123, where rounding would give
        // 124.
        QTest::newRow("microseconds round down") << R"({"t": "2025-03-05T09:07:00.123999Z"})" << qint64(1741165620123);
        QTest::newRow("space separator") << R"({"t": "2025-03-05 09:07:00Z"})" << qint64(1741165620000);
        QTest::newRow("real number") << R"({"t": 1700000000123.0})" << qint64(-1);
        // Milliseconds are accepted only as a JSON integer; the same digits inside a text are
        // taken as a date and refused.
        QTest::newRow("digits text") << R"({"t": "1700000000123"})" << qint64(-1);
        QTest::newRow("not a date") << R"({"t": "yesterday"})" << qint64(-1);
        QTest::newRow("bad month") << R"({"t": "2025-13-05T09:07:00Z"})" << qint64(-1);
        QTest::newRow("absent") << R"({})" << qint64(-1);
    }
    void times() {
        QFETCH(QString, json);
        QFETCH(qint64, millis);
        const Json j = Json::parse(json.toStdString());
        // A negative value marks a row that must throw, so a time before 1970 can't be tested
        // through this column.
        if (millis < 0) QVERIFY_THROWS_EXCEPTION(JsonFormatError, requireTime(j, "t"));
        else QCOMPARE(requireTime(j, "t"), millis);
    }

    void orderedNamesKeepTheServersOrder() {
        // The codes are deliberately out of alphabetical order (sorted, they would be en, kn, ml),
        // so a container that sorts its keys would fail the checks below.
        const Json j = obj(R"({"ml": {"name": "അരി"}, "en": {"name": "Rice"}, "kn": {"name": "ಅಕ್ಕಿ"}})");
        Translations names;
        for (const auto& [code, value] : j.items()) names.insert(QString::fromStdString(code), fromJsonString(value["name"]));
        QCOMPARE(names.entries().first().first, QString("ml"));
        // Writing the names back has to give the server's text exactly, with the same order and
        // the same {"name": ...} objects.
        QCOMPARE(dumpText(names.toNamesObject()), QString::fromStdString(j.dump()));
        names.insert("ml", "Ari"); // replacing keeps the place
        QCOMPARE(names.entries().first(), (QPair<QString, QString>("ml", "Ari")));
        // An unknown code falls back to the English name. Without English, as in onlyKn, the name
        // that is there is given, and with no names at all the result is an empty string.
        QCOMPARE(names.getName("xx"), QString("Rice"));
        const Translations onlyKn{{"kn", "K"}};
        QCOMPARE(onlyKn.getName("ml"), QString("K"));
        QCOMPARE(Translations().getName("en"), QString());
    }

    void storedNamesDecodeLeniently_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("texts") << R"({"en":"Rice","ml":"Ari"})" << QStringList{"en", "ml"};
        // A stored name may be a plain text or an object with a "name" member; both forms are
        // read.
        QTest::newRow("objects") << R"({"en":{"name":"Rice"}})" << QStringList{"en"};
        QTest::newRow("empty text") << "" << QStringList{};
        // Unreadable text gives no names and no exception, and so does valid JSON that is not an
        // object, as in the next row.
        QTest::newRow("not json") << "{broken" << QStringList{};
        QTest::newRow("a list") << R"(["Rice"])" << QStringList{};
        // An object whose "name" is not a text stops the reading: en, read before it, is kept, and
        // kn after it is lost. In the next row the plain number under "x" is only skipped, so kn
        // is still read.
        QTest::newRow("bad name ends reading") << R"({"en":"Rice","ml":{"name":5},"kn":"K"})" << QStringList{"en"};
        QTest::newRow("other members passed over") << R"({"en":"Rice","x":5,"kn":"K"})" << QStringList{"en", "kn"};
    }
    void storedNamesDecodeLeniently() {
        QFETCH(QString, stored);
        QFETCH(QStringList, codes);
        QStringList got;
        const Translations names = Translations::fromStoredText(stored);
        for (const auto& [code, name] : names.entries()) got << code;
        QCOMPARE(got, codes);
    }

    // Compact texts as the store writes them are read without the JSON parser; whatever the
    // text, the names are those JSON gives (a repeated code keeps its first place and its last
    // name).
    void storedNamesReadAsJsonReadsThem_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("compact") << R"({"en":"Rice 1","ml":"ഉൽപ്പന്നം 1"})" << QStringList{"en=Rice 1", "ml=ഉൽപ്പന്നം 1"};
        QTest::newRow("none") << "{}" << QStringList{};
        // The second en replaces the name A with C but stays in first place, ahead of ml.
        QTest::newRow("repeated code") << R"({"en":"A","ml":"B","en":"C"})" << QStringList{"en=C", "ml=B"};
        QTest::newRow("escapes") << QString("{\"en\":\"Say \\\"hi\\\" \\u0041\"}") << QStringList{"en=Say \"hi\" A"};
        QTest::newRow("spaces") << R"({ "en" : "Rice" })" << QStringList{"en=Rice"};
        QTest::newRow("empty name") << R"({"en":""})" << QStringList{"en="};
        // Malformed text gives nothing at all, even though en was complete before the stray comma.
        // This differs from a well-formed text with a bad name, which keeps the names before it.
        QTest::newRow("trailing comma") << R"({"en":"Rice",})" << QStringList{};
        QTest::newRow("text after") << R"({"en":"Rice"}x)" << QStringList{};
        QTest::newRow("unclosed") << QString("{\"en\":\"Rice") << QStringList{};
        // C++ turns \t into a real tab here, and JSON allows no raw control character inside a
        // string, so the whole text is refused.
        QTest::newRow("control character") << QString("{\"en\":\"Ri\tce\"}") << QStringList{};
    }
    void storedNamesReadAsJsonReadsThem() {
        QFETCH(QString, stored);
        QFETCH(QStringList, names);
        QStringList got;
        const Translations read = Translations::fromStoredText(stored);
        // Joining code and name lets one list comparison check the order, the codes and the names
        // together.
        for (const auto& [code, name] : read.entries()) got << code + "=" + name;
        QCOMPARE(got, names);
    }
};

QTEST_GUILESS_MAIN(TestJsonReaders)
#include "tst_json_readers.moc"
