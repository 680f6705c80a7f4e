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
#include "core/format/money.h"

#include <QtGlobal>
#include <compare>

class Quantity {
public:
    static constexpr int decimals = 3;
    static constexpr qint64 perUnit = 1000;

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

    constexpr Quantity operator-() const { return fromThousandths(-_thousandths); }
    constexpr Quantity operator+(Quantity o) const { return fromThousandths(_thousandths + o._thousandths); }
    constexpr Quantity operator-(Quantity o) const { return fromThousandths(_thousandths - o._thousandths); }
    constexpr Quantity& operator+=(Quantity o) {
        _thousandths += o._thousandths;
        return *this;
    }
    constexpr auto operator<=>(const Quantity&) const = default;

private:
    qint64 _thousandths = 0;
};

namespace quantity {
// A stored or typed quantity as the program calculates with it: rounded to thousandths.
inline double rounded(double q) { return Quantity::of(q).toDouble(); }
} // namespace quantity
