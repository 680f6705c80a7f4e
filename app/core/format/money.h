#pragma once
// An amount of money as a whole number of paise. Every amount the program calculates (line
// totals, subtotals, discounts, refunds, balances, report sums) is worked out in this type,
// so that printed lines add up to printed totals and every amount sent or stored has at most
// two decimals.
//
// Doubles become paise by their decimal value, the shortest decimal text that reads back as
// the same double, rounded half away from zero: 1.005 (binary 1.00499...) is 1.01, -0.005 is
// -0.01. Products and shares are exact on the decimal values of their factors and rounded
// once. Records keep their amounts as doubles (the stored and sent formats do not change);
// an amount written with more than two decimals is read as it is and rounded when it enters a
// calculation.
#include "core/json/json_readers.h"

#include <QString>
#include <QtGlobal>
#include <compare>

class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromPaise(qint64 paise) {
        Money m;
        m._paise = paise;
        return m;
    }
    // `amount` rounded to paise on its decimal value; not finite gives 0, beyond the range
    // of paise the nearest end of it.
    static Money of(double amount);

    constexpr qint64 paise() const { return _paise; }
    // The double nearest to the amount: its shortest text has at most two decimals.
    double toDouble() const { return static_cast<double>(_paise) / 100.0; }
    // "12.50", "-3.00": two decimals, no currency sign.
    QString text() const;

    // The amount times a quantity, rounded to paise: 2.01 × 0.5 = 1.005 gives 1.01.
    Money times(double quantity) const;
    // The part of the amount that `part` of `whole` units carry: amount × part ÷ whole, rounded
    // to paise (0 when `whole` is not above 0).
    Money share(double part, double whole) const;

    constexpr Money operator-() const { return fromPaise(-_paise); }
    constexpr Money operator+(Money o) const { return fromPaise(_paise + o._paise); }
    constexpr Money operator-(Money o) const { return fromPaise(_paise - o._paise); }
    constexpr Money& operator+=(Money o) {
        _paise += o._paise;
        return *this;
    }
    constexpr Money& operator-=(Money o) {
        _paise -= o._paise;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

    // A JSON number with at most two decimals (whole amounts as 5.0, as the server has them).
    jsonio::Json toJson() const { return jsonio::Json(toDouble()); }
    // A lenient JSON amount (see jsonio::lenientNumber), rounded to paise.
    static Money fromJson(const jsonio::Json* value) { return of(jsonio::lenientNumber(value)); }

private:
    qint64 _paise = 0;
};

namespace decimal {
// `value`'s decimal value (its shortest text that reads back as the same double) times
// 10^places, rounded half away from zero to a whole number: rounded(1.005, 2) is 101,
// rounded(0.0005, 3) is 1. Not finite gives 0, beyond the range of qint64 the nearest end of it.
// Amounts become paise by it, and quantities their finest unit.
qint64 rounded(double value, int places);
} // namespace decimal

namespace money {
// A stored or typed amount as the program calculates with it: rounded to paise.
inline double rounded(double amount) { return Money::of(amount).toDouble(); }
// A stored amount as it is sent: a JSON number with at most two decimals.
inline jsonio::Json json(double amount) { return Money::of(amount).toJson(); }
} // namespace money
