// Money rounds on the decimal value of a double, halves away from zero, and multiplies and
// shares exactly before rounding once; what it writes has at most two decimals.
#include <QtTest>

#include "core/format/money.h"

#include <limits>

// Qt Test pairs each test slot with the slot of the same name ending in _data, runs the data slot
// first and then the test once per row. The names and types given to QFETCH must therefore match
// the addColumn calls, and the values of a row must follow the column order.
class TestMoney : public QObject {
    Q_OBJECT

private slots:
    void of_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("paise");
        // The double nearest 1.005 lies just below it, so scaling the binary value would give
        // under 100.5 paise and round to 100; 101 comes only from rounding the decimal digits.
        QTest::newRow("1.005 (binary 1.00499...) up") << 1.005 << qint64(101);
        QTest::newRow("2.675 up") << 2.675 << qint64(268);
        // This is -0.5 paise: a half moves away from zero to -1, not up to 0.
        QTest::newRow("-0.005 away from zero") << -0.005 << qint64(-1);
        QTest::newRow("0.004 down") << 0.004 << qint64(0);
        QTest::newRow("0.1+0.2") << (0.1 + 0.2) << qint64(30);
        QTest::newRow("96.66666666666667") << 96.66666666666667 << qint64(9667);
        QTest::newRow("99.995 carries") << 99.995 << qint64(10000);
        QTest::newRow("tiny") << 1e-7 << qint64(0);
        QTest::newRow("large whole") << 12345678.9 << qint64(1234567890);
        // Doubles of this size are 1/64 apart, so the literal is held as 90071992547409.921875 and
        // must still come out as 92 paise.
        QTest::newRow("2^53 paise") << 90071992547409.92 << qint64(9007199254740992);
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    }
    void of() {
        QFETCH(double, amount);
        QFETCH(qint64, paise);
        QCOMPARE(Money::of(amount).paise(), paise);
    }

    void times_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<qint64>("paise");
        // The row name puts the quantity first, but the columns are price, then quantity: 2.01 ×
        // 0.5 is 100.5 paise, which rounds to 101.
        QTest::newRow("0.5 × 2.01 = 1.005") << 2.01 << 0.5 << qint64(101);
        QTest::newRow("0.3 × 3.35 = 1.005 (binary product below)") << 3.35 << 0.3 << qint64(101);
        QTest::newRow("1.1 × 1.05 = 1.155") << 1.05 << 1.1 << qint64(116);
        QTest::newRow("3 × 100") << 100.0 << 3.0 << qint64(30000);
        QTest::newRow("0.001 × 4.99") << 4.99 << 0.001 << qint64(0);
        // The exact product is 124.875 paise, rounded once to 125.
        QTest::newRow("0.125 kg × 9.99") << 9.99 << 0.125 << qint64(125);
        QTest::newRow("negative amount") << -2.01 << 0.5 << qint64(-101);
        QTest::newRow("1e-30 × 5") << 5.0 << 1e-30 << qint64(0);
    }
    void times() {
        QFETCH(double, price);
        QFETCH(double, quantity);
        QFETCH(qint64, paise);
        // Each price in the rows has at most two decimals, so Money::of drops nothing and the
        // result depends on the product alone.
        QCOMPARE(Money::of(price).times(quantity).paise(), paise);
    }

    void share_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("part");
        QTest::addColumn<double>("whole");
        QTest::addColumn<qint64>("paise");
        QTest::newRow("10 for 1 of 3") << 10.0 << 1.0 << 3.0 << qint64(333);
        // 1000 × 2 / 3 is 666.67 paise, so 667; with the 333 of the row before, the two shares add
        // up to the full 1000.
        QTest::newRow("10 for 2 of 3") << 10.0 << 2.0 << 3.0 << qint64(667);
        QTest::newRow("10 for 3 of 3") << 10.0 << 3.0 << 3.0 << qint64(1000);
        QTest::newRow("0.05 for 1 of 2 (half)") << 0.05 << 1.0 << 2.0 << qint64(3);
        QTest::newRow("fractional parts") << 1.0 << 0.25 << 0.5 << qint64(50);
        // A whole of zero gives zero money, not a division by zero.
        QTest::newRow("no whole") << 10.0 << 1.0 << 0.0 << qint64(0);
    }
    void share() {
        QFETCH(double, amount);
        QFETCH(double, part);
        QFETCH(double, whole);
        QFETCH(qint64, paise);
        QCOMPARE(Money::of(amount).share(part, whole).paise(), paise);
    }

    // What is written reads back as the same paise, in at most two decimals.
    void written_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.005") << 1.005 << QStringLiteral("1.01") << QStringLiteral("1.01");
        QTest::newRow("96.666...") << 96.66666666666667 << QStringLiteral("96.67") << QStringLiteral("96.67");
        QTest::newRow("whole") << 300.0 << QStringLiteral("300.0") << QStringLiteral("300.00");
        QTest::newRow("negative small") << -0.005 << QStringLiteral("-0.01") << QStringLiteral("-0.01");
        QTest::newRow("0.1+0.2") << (0.1 + 0.2) << QStringLiteral("0.3") << QStringLiteral("0.30");
    }
    void written() {
        QFETCH(double, amount);
        QFETCH(QString, json);
        QFETCH(QString, text);
        // Comparing the dumped text, not the number, makes stray digits such as
        // 0.30000000000000004 show up. JSON drops a trailing zero (0.3) where text() keeps two
        // decimals (0.30).
        QCOMPARE(QString::fromStdString(money::json(amount).dump()), json);
        QCOMPARE(Money::of(amount).text(), text);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
