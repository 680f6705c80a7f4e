/*
 * Follows a wide command line on its way to the entry's UTF-8 arguments: SplitCommandLine cuts it
 * into items, and EntrypointArgumentsFrom leaves out the first and converts the rest. WideToUtf8
 * and Utf8ToWide are also tested alone. Broken text is refused whole, not repaired: towards UTF-8
 * the result is empty, the other way the call returns false.
 */
#include <QtTest>

#include <platform/command_line.h>
#include <platform/wide_text.h>
#include <startup.h>
#include <support/test_environment.h>

using Args = std::vector<std::u16string>;
// QTest data columns go through Qt's meta type system, and this macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(Args)

namespace {

QStringList toQt(const Args& args) {
    QStringList out;
    for (const auto& a : args) out << QString::fromStdU16String(a);
    return out;
}

} // namespace

class TestEntrypointArguments : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment _env;

private slots:
    void wideToUtf8_data() {
        QTest::addColumn<std::u16string>("wide");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("empty") << std::u16string() << QByteArray();
        QTest::newRow("ascii") << std::u16string(u"report.pdf") << QByteArray("report.pdf");
        QTest::newRow("rupee and kannada") << std::u16string(u"₹ ಕನ್ನಡ") << QByteArray("\xe2\x82\xb9 \xe0\xb2\x95\xe0\xb2\xa8\xe0\xb3\x8d\xe0\xb2\xa8\xe0\xb2\xa1");
        // U+1F600 is the two units D83D DE00 in UTF-16; they must join into one four-byte
        // sequence, not become two of three bytes.
        QTest::newRow("pair outside the basic plane") << std::u16string(u"a\U0001F600") << QByteArray("a\xf0\x9f\x98\x80");
        // The valid "ab" in front is dropped too, as one bad unit empties the whole result.
        QTest::newRow("lone high surrogate") << std::u16string(u"ab\xD83D") << QByteArray();
        QTest::newRow("lone low surrogate") << std::u16string(u"\xDE00x") << QByteArray();
        QTest::newRow("high then not low") << std::u16string(u"\xD83Dx") << QByteArray();
        QTest::newRow("reversed pair") << std::u16string(u"\xDE00\xD83D") << QByteArray();
    }
    void wideToUtf8() {
        QFETCH(std::u16string, wide);
        QFETCH(QByteArray, utf8);
        QCOMPARE(QByteArray::fromStdString(WideToUtf8(wide)), utf8);
        // The pointer overload stops at the terminator; no row holds an embedded null, so both
        // overloads must agree.
        QCOMPARE(QByteArray::fromStdString(WideToUtf8(wide.c_str())), utf8);
    }

    void noTextGivesEmptyText() {
        QCOMPARE(WideToUtf8(static_cast<const char16_t*>(nullptr)), std::string());
        QCOMPARE(WideToUtf8(static_cast<const wchar_t*>(nullptr)), std::string());
        QCOMPARE(WideToUtf8(L"\u20B9"), std::string("\xe2\x82\xb9"));
    }

    void utf8ToWideRefusesBrokenText_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QByteArray("a b") << true;
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << true;
        QTest::newRow("stray continuation") << QByteArray("\x80") << false;
        // These are the first two of the three bytes of the rupee sign.
        QTest::newRow("cut short") << QByteArray("\xe2\x82") << false;
        // C0 AF would decode to 2F, the slash, which has a one-byte form; longer forms are
        // invalid.
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
        // ED A0 80 would decode to D800, a surrogate, which UTF-8 may not carry.
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
    }
    void utf8ToWideRefusesBrokenText() {
        QFETCH(QByteArray, utf8);
        QFETCH(bool, valid);
        std::u16string wide;
        QCOMPARE(Utf8ToWide(utf8.toStdString(), wide), valid);
        // Only valid text is taken back to UTF-8; what wide holds after a refusal is left
        // unchecked.
        if (valid) QCOMPARE(WideToUtf8(wide), utf8.toStdString());
    }

    void splitCommandLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no arguments") << "mondrel.exe" << QStringList{"mondrel.exe"};
        QTest::newRow("trailing blanks") << "mondrel.exe   " << QStringList{"mondrel.exe"};
        QTest::newRow("quoted second argument") << "mondrel.exe a \"b c\"" << QStringList{"mondrel.exe", "a", "b c"};
        QTest::newRow("tabs and runs of blanks") << "mondrel.exe \t a\t\tb " << QStringList{"mondrel.exe", "a", "b"};
        QTest::newRow("quoted program with blank") << "\"C:\\Program Files\\mondrel.exe\" x" << QStringList{"C:\\Program Files\\mondrel.exe", "x"};
        // Backslashes are special only in front of a quote, so here both the pair and the one at
        // the end stay as written.
        QTest::newRow("backslashes stay without quote") << "p a\\\\b c\\" << QStringList{"p", "a\\\\b", "c\\"};
        QTest::newRow("odd backslashes escape quote") << "p a\\\"b" << QStringList{"p", "a\"b"};
        // Of three backslashes before a quote, the first two give one backslash and the third
        // makes the quote literal: a\"b.
        QTest::newRow("three backslashes and quote") << "p a\\\\\\\"b" << QStringList{"p", "a\\\"b"};
        // Two backslashes give one and leave the quote its meaning, so it closes the argument and
        // b stands alone.
        QTest::newRow("even backslashes then quote") << "p \"a\\\\\" b" << QStringList{"p", "a\\", "b"};
        QTest::newRow("quotes inside an argument") << "p a\"b c\"d" << QStringList{"p", "ab cd"};
        QTest::newRow("empty quoted argument") << "p \"\" x" << QStringList{"p", "", "x"};
        QTest::newRow("doubled quote in quotes") << "p \"a\"\"b\"" << QStringList{"p", "a\"b"};
        // The doubled quote gives a literal quote and also ends the quoting, so the blank after b
        // separates. The last quote then opens an empty quoted part that adds nothing to c.
        QTest::newRow("doubled quote ends quoting") << "p \"a\"\"b c\"" << QStringList{"p", "a\"b", "c"};
        QTest::newRow("unclosed quote") << "p \"a b" << QStringList{"p", "a b"};
        // An empty line still gives one item, the empty program name, so leaving out the first
        // item stays valid.
        QTest::newRow("empty line") << "" << QStringList{""};
    }
    void splitCommandLine() {
        QFETCH(QString, line);
        QFETCH(QStringList, args);
        QCOMPARE(toQt(SplitCommandLine(line.toStdU16String())), args);
    }

    void entrypointArgumentsSkipTheProgramName() {
        // With no list, or one without even a program name, there is nothing to skip and the
        // result is empty.
        QCOMPARE(EntrypointArgumentsFrom(std::nullopt), std::vector<std::string>());
        QCOMPARE(EntrypointArgumentsFrom(Args{}), std::vector<std::string>());
        QCOMPARE(EntrypointArgumentsFrom(SplitCommandLine(u"mondrel.exe")), std::vector<std::string>());
        QCOMPARE(EntrypointArgumentsFrom(SplitCommandLine(u"mondrel.exe a \"b c\"")),
                 (std::vector<std::string>{"a", "b c"}));
        // An argument that is not valid UTF-16 arrives empty; its neighbours are unaffected.
        QCOMPARE(EntrypointArgumentsFrom(Args{u"mondrel.exe", u"x", std::u16string(1, char16_t(0xD800)), u"₹"}),
                 (std::vector<std::string>{"x", "", "\xe2\x82\xb9"}));
    }
};

QTEST_GUILESS_MAIN(TestEntrypointArguments)
#include "tst_entrypoint_arguments.moc"
