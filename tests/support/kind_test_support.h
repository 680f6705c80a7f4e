#pragma once
// Helpers for the tests of one synchronised kind: a model reader checked row by row against
// a valid server object, the keys of a JSON object in order, and the console lines a piece of
// code writes.
#include "core/json/json_readers.h"

#include <QStringList>
#include <QtTest>

#include <iostream>
#include <sstream>

namespace testsupport {

// Collects what is written to standard output while it lives.
class CapturedOutput {
public:
    CapturedOutput() : _old(std::cout.rdbuf(_buffer.rdbuf())) {}
    ~CapturedOutput() { std::cout.rdbuf(_old); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;
    QStringList lines() const {
        return QString::fromStdString(_buffer.str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    std::stringstream _buffer;
    std::streambuf* _old;
};

inline QStringList keysOf(const jsonio::Json& object) {
    QStringList keys;
    for (const auto& [k, v] : object.items()) keys << QString::fromStdString(k);
    return keys;
}

// Columns of a reader table: "patch", a JSON object of keys to set on the valid object (null
// is sent as null); "drop", keys to leave out; "expect", "fail" when decoding must fail, else
// a JSON object of keys whose values the decoded model's toJson() must hold.
inline void addReaderColumns() {
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QStringList>("drop");
    QTest::addColumn<QString>("expect");
}

template <class Model>
void verifyReaderRow(const jsonio::Json& valid) {
    QFETCH(QString, patch);
    QFETCH(QStringList, drop);
    QFETCH(QString, expect);
    jsonio::Json input = valid;
    const jsonio::Json changes = jsonio::parse(patch);
    for (const auto& [k, v] : changes.items()) input[k] = v;
    for (const QString& key : drop) input.erase(key.toStdString());
    if (expect == QLatin1String("fail")) {
        QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, Model::fromJson(input));
        return;
    }
    const jsonio::Json written = Model::fromJson(input).toJson();
    const jsonio::Json expected = jsonio::parse(expect);
    for (const auto& [k, v] : expected.items())
        QCOMPARE(QString::fromStdString(written.at(k).dump()), QString::fromStdString(v.dump()));
}

} // namespace testsupport
