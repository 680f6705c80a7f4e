#pragma once
// A quantity of goods as a whole number of thousandths: a gram of a kilogram, a millilitre of a
// litre, the finest a shop's scale weighs to. Every quantity that bill and return lines sum,
// subtract or compare (a line merged or stepped, what earlier returns took back, a return's
// balance and its cap, the share of a line's value and discount) is worked out in this type, so
// that 0.3 + 0.3 is 0.6 and a balance comes down to 0.0 exactly.
//
// Records keep quantities as doubles (the stored and sent formats do not change): a quantity is
// rounded to thousandths on its decimal value, halves away from zero (as money is to paise),
// where it is read from a record or typed, and given back as the double nearest to it, whose
// shortest text has at most three decimals (0.6, 0.0 in plain number text).
//
// A line holds at most `max()`. Typed quantities are checked as they will be kept (`check`);
// a line grows (merged, stepped up) only through `plus`, which refuses a sum past that bound.
// Sums of quantities read from records (what earlier returns took back) may pass it; they stop
// at the ends of qint64 rather than wrap round to a negative quantity.
#include "core/format/money.h"

#include <QString>
#include <QtGlobal>
#include <compare>
#include <limits>
#include <optional>

class Quantity {
public:
    static constexpr int decimals = 3;
    static constexpr qint64 perUnit = 1000;

    // The largest quantity a line may hold: a thousand million units (a thousand tonnes
    // weighed in grams), beyond anything a shop sells on one line. Within it every quantity
    // keeps its thousandths exactly: at most 13 significant digits, so the double a record
    // keeps reads back as the same decimal (a double keeps 15); quantity × price is worked out
    // exactly for every price that fits as money (Money::times multiplies the decimal digits
    // in 128 bits) and the amount check decides alone whether the line's value fits; and sums
    // of lines at the bound, or of many returns of them, stay millions of times inside qint64.
    static constexpr qint64 maxUnits = 1'000'000'000;
    static constexpr Quantity max() { return fromThousandths(maxUnits * perUnit); }

    constexpr Quantity() = default;
    static constexpr Quantity fromThousandths(qint64 thousandths) {
        Quantity q;
        q._thousandths = thousandths;
        return q;
    }
    // `quantity` rounded to thousandths; not finite gives 0.
    static Quantity of(double quantity) { return fromThousandths(decimal::rounded(quantity, decimals)); }

    constexpr qint64 thousandths() const { return _thousandths; }
    // The double nearest to the quantity: its shortest text has at most three decimals.
    double toDouble() const { return static_cast<double>(_thousandths) / static_cast<double>(perUnit); }

    // The sum, or none when it would pass the largest quantity a line may hold.
    constexpr std::optional<Quantity> plus(Quantity o) const {
        const Quantity sum = *this + o;
        if (sum > max()) return std::nullopt;
        return sum;
    }

    // Sums and differences stop at the ends of qint64, never wrapping round.
    constexpr Quantity operator-() const { return fromThousandths(_thousandths == kLowest ? kHighest : -_thousandths); }
    constexpr Quantity operator+(Quantity o) const { return fromThousandths(saturatedSum(_thousandths, o._thousandths)); }
    constexpr Quantity operator-(Quantity o) const { return *this + (-o); }
    constexpr Quantity& operator+=(Quantity o) {
        _thousandths = saturatedSum(_thousandths, o._thousandths);
        return *this;
    }
    constexpr auto operator<=>(const Quantity&) const = default;

private:
    static constexpr qint64 kHighest = std::numeric_limits<qint64>::max();
    static constexpr qint64 kLowest = std::numeric_limits<qint64>::min();
    static constexpr qint64 saturatedSum(qint64 a, qint64 b) {
        qint64 sum = 0;
        if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kHighest : kLowest;
        return sum;
    }

    qint64 _thousandths = 0;
};

namespace quantity {
// A stored or typed quantity as the program calculates with it: rounded to thousandths.
inline double rounded(double q) { return Quantity::of(q).toDouble(); }

// The check of a typed quantity, as it will be kept (rounded to thousandths): below 0.001 it is
// not more than 0 (so is a number that is not finite); above Quantity::max() it is too large.
// Every line dialog and return form of every kind checks its quantities by it.
enum class Check { fits, notAboveZero, tooLarge };
inline Check check(double typed) {
    const Quantity kept = Quantity::of(typed);
    if (!(kept > Quantity())) return Check::notAboveZero;
    if (kept > Quantity::max()) return Check::tooLarge;
    return Check::fits;
}
// "Quantity must be more than 0".
inline QString notAboveZeroMessage() { return QStringLiteral("Quantity must be more than 0"); }
// "Quantity is too large": a typed quantity past the bound, or a merge or step that would
// take a line past it.
inline QString tooLargeMessage() { return QStringLiteral("Quantity is too large"); }
// The message of a check that refuses; empty for one that fits.
inline QString message(Check c) {
    switch (c) {
    case Check::notAboveZero:
        return notAboveZeroMessage();
    case Check::tooLarge:
        return tooLargeMessage();
    case Check::fits:
        break;
    }
    return QString();
}
} // namespace quantity
