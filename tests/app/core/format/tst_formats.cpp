// Amounts show rounded to paise on their decimal value, halves away from zero (not printf's
// ties-to-even); `whole` rounds the exact binary value; plain number text is the shortest
// round-trip form, and typed numbers refuse what is not a finite number.
#include <QtTest>

#include "core/format/formats.h"

#include <limits>

// Each slot checks one function of `formats`, and most are fed by a table: Qt Test calls the
// `_data` slot first, then runs the slot of the same name once per row. A new case is therefore
// one more row. The column names and types must match the QFETCH lines, or the test fails when it
// runs. No state is shared between slots, so their order does not matter.
class TestFormats : public QObject {
    Q_OBJECT

private slots:
    void money_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // 0.125 is exact in binary, so this is a true tie: printf would give 0.12, the rule here
        // gives 0.13. The next row mirrors it below zero.
        QTest::newRow("exact half up") << 0.125 << QStringLiteral("₹0.13");
        QTest::newRow("exact half negative") << -0.125 << QStringLiteral("₹-0.13");
        // The double nearest to 2.675 lies slightly below it, so rounding the binary value would
        // give 2.67. Working from the shortest decimal text sees a tie and gives 2.68.
        QTest::newRow("2.675 by its decimal value") << 2.675 << QStringLiteral("₹2.68");
        QTest::newRow("1.005 by its decimal value") << 1.005 << QStringLiteral("₹1.01");
        QTest::newRow("0.375 exact half") << 0.375 << QStringLiteral("₹0.38");
        QTest::newRow("2.5 tie to odd") << 2.5 << QStringLiteral("₹2.50");
        QTest::newRow("99.995 is above the half") << 99.995 << QStringLiteral("₹100.00");
        QTest::newRow("1.015 by its decimal value") << 1.015 << QStringLiteral("₹1.02");
        QTest::newRow("carry through nines") << 9.9999 << QStringLiteral("₹10.00");
        QTest::newRow("99.999") << 99.999 << QStringLiteral("₹100.00");
        QTest::newRow("whole") << 12.5 << QStringLiteral("₹12.50");
        QTest::newRow("zero") << 0.0 << QStringLiteral("₹0.00");
        // The sign has to be decided after rounding: -0.001 becomes zero paise, and "-0.00" must
        // not appear.
        QTest::newRow("tiny negative loses sign") << -0.001 << QStringLiteral("₹0.00");
        QTest::newRow("large") << 12345678.9 << QStringLiteral("₹12345678.90");
        QTest::newRow("0.1+0.2") << (0.1 + 0.2) << QStringLiteral("₹0.30");
    }
    void money() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formats::money(value), text);
    }

    void whole_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("125.5") << 125.5 << QStringLiteral("126");
        // Ties go away from zero here too; ties-to-even would give 124.
        QTest::newRow("124.5 (even below)") << 124.5 << QStringLiteral("125");
        QTest::newRow("0.5") << 0.5 << QStringLiteral("1");
        QTest::newRow("-0.5") << -0.5 << QStringLiteral("-1");
        QTest::newRow("-0.4") << -0.4 << QStringLiteral("0");
        // This is the largest double below one half. Adding 0.5 and cutting off the fraction would
        // give 1, because the sum itself rounds up to 1.0.
        QTest::newRow("0.49999999999999994") << 0.49999999999999994 << QStringLiteral("0");
        QTest::newRow("999.5") << 999.5 << QStringLiteral("1000");
    }
    void whole() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formats::whole(value), text);
    }

    void numberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // A whole value keeps one decimal, so 2 reads "2.0" and not "2".
        QTest::newRow("2") << 2.0 << QStringLiteral("2.0");
        QTest::newRow("2.5") << 2.5 << QStringLiteral("2.5");
        QTest::newRow("third") << 1.0 / 3.0 << QStringLiteral("0.3333333333333333");
        // All 17 digits are needed: "0.3" would read back as a different double.
        QTest::newRow("0.1+0.2") << (0.1 + 0.2) << QStringLiteral("0.30000000000000004");
        // Positional form reaches down to 1e-6 and stays below 1e21; the rows on either side of
        // both limits pin the switch. The exponent has no padding zero, and carries a plus sign
        // when positive.
        QTest::newRow("1e-6 positional") << 1e-6 << QStringLiteral("0.000001");
        QTest::newRow("1e-7 exponent") << 1e-7 << QStringLiteral("1e-7");
        QTest::newRow("1.5e-7") << 1.5e-7 << QStringLiteral("1.5e-7");
        QTest::newRow("1e20 positional") << 1e20 << QStringLiteral("100000000000000000000.0");
        QTest::newRow("1e21 exponent") << 1e21 << QStringLiteral("1e+21");
        QTest::newRow("1.5e21") << 1.5e21 << QStringLiteral("1.5e+21");
        QTest::newRow("negative") << -12.25 << QStringLiteral("-12.25");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0.0");
        QTest::newRow("50") << 50.0 << QStringLiteral("50.0");
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("NaN");
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QStringLiteral("Infinity");
    }
    void numberText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formats::numberText(value), text);
        if (std::isfinite(value)) QCOMPARE(text.toDouble(), value); // reads back as the same double
    }

    // Day and month are unpadded in the shown form but padded in the ISO form; hours and minutes
    // have two digits in both.
    void dates() {
        // TZ is fixed by the test run (Asia/Kolkata).
        const QDateTime local(QDate(2025, 3, 5), QTime(14, 7, 9, 120), Qt::LocalTime);
        QCOMPARE(formats::isoDate(local), QStringLiteral("2025-03-05"));
        QCOMPARE(formats::dayMonthYear(local), QStringLiteral("5/3/2025"));
        QCOMPARE(formats::dayMonthYearTime(local), QStringLiteral("5/3/2025 14:07"));
        QCOMPARE(formats::isoDateTime(local), QStringLiteral("2025-03-05T14:07:09.120"));
        // The same moment passed as epoch milliseconds must come back as the same local text.
        QCOMPARE(formats::localIsoMillis(local.toMSecsSinceEpoch()), QStringLiteral("2025-03-05T14:07:09.120"));
        const QDateTime early(QDate(2024, 3, 5), QTime(9, 7), Qt::LocalTime);
        QCOMPARE(formats::dayMonthYearTime(early), QStringLiteral("5/3/2024 09:07"));
        QCOMPARE(formats::isoDateTime(early), QStringLiteral("2024-03-05T09:07:00.000"));
        const QDateTime utc(QDate(2025, 3, 5), QTime(8, 37, 9, 5), Qt::UTC);
        // Only a UTC time gets the "Z" suffix; local times carry none. The 5 ms are padded to
        // three digits.
        QCOMPARE(formats::isoDateTime(utc), QStringLiteral("2025-03-05T08:37:09.005Z"));
        // Shown dates are local: the UTC instant is 14:07 in Kolkata.
        QCOMPARE(formats::dayMonthYearTime(utc), QStringLiteral("5/3/2025 14:07"));
    }

    void readNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << QStringLiteral("15") << true << 15.0;
        QTest::newRow("blanks") << QStringLiteral("  15 ") << true << 15.0;
        QTest::newRow("decimal") << QStringLiteral("12.50") << true << 12.5;
        QTest::newRow("negative") << QStringLiteral("-2") << true << -2.0;
        QTest::newRow("exponent") << QStringLiteral("1e3") << true << 1000.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("word") << QStringLiteral("abc") << false << 0.0;
        QTest::newRow("nan") << QStringLiteral("nan") << false << 0.0;
        QTest::newRow("NaN") << QStringLiteral("NaN") << false << 0.0;
        QTest::newRow("inf") << QStringLiteral("inf") << false << 0.0;
        QTest::newRow("-inf") << QStringLiteral("-inf") << false << 0.0;
        QTest::newRow("overflow") << QStringLiteral("1e400") << false << 0.0;
        QTest::newRow("grouped") << QStringLiteral("1,000") << false << 0.0;
    }
    void readNumber() {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> read = formats::readNumber(text);
        QCOMPARE(read.has_value(), isNumber);
        // A refused row holds no value to dereference; its 0.0 in the table is only a filler.
        if (isNumber) QCOMPARE(*read, value);
        // No accepted row has the value 7, so a fallback used by mistake would show.
        QCOMPARE(formats::readNumberOr(text, 7.0), isNumber ? value : 7.0);
    }
};

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
