#pragma once
// The rows of a table over the largest amount any field takes (₹999,999,999,999.99): that
// amount and one paisa more, each typed and pasted, with whether the field takes it. Columns:
// "pasted" (bool), "text" (QString), "taken" (bool).
#include <QString>
#include <QtTest>

namespace testsupport {

inline void addLargestAmountRows() {
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::newRow("largest, typed") << false << QStringLiteral("999999999999.99") << true;
    QTest::newRow("largest, pasted") << true << QStringLiteral("999999999999.99") << true;
    QTest::newRow("a paisa more, typed") << false << QStringLiteral("1000000000000.00") << false;
    QTest::newRow("a paisa more, pasted") << true << QStringLiteral("1000000000000") << false;
}

} // namespace testsupport
