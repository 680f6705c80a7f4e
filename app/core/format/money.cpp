#include "core/format/money.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

using Wide = __int128;

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// A finite double's decimal value as digits × 10^exponent: the shortest round-trip digits
// (at most 17, so they fit 57 bits).
struct Decimal {
    Wide digits = 0; // signed
    int exponent = 0;
};

Decimal decimalOf(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    Decimal d;
    bool negative = false;
    int fractionDigits = 0;
    bool afterPoint = false;
    const char* p = buffer;
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p == '-') negative = true;
        else if (*p == '.') afterPoint = true;
        else {
            d.digits = d.digits * 10 + (*p - '0');
            if (afterPoint) ++fractionDigits;
        }
    }
    int exponent = 0;
    if (p < result.ptr) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);
    d.exponent = exponent - fractionDigits;
    if (negative) d.digits = -d.digits;
    return d;
}

Wide pow10(int n) {
    Wide r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

// numerator ÷ denominator (denominator > 0) rounded half away from zero.
Wide divideRounded(Wide numerator, Wide denominator) {
    const bool negative = numerator < 0;
    const Wide n = negative ? -numerator : numerator;
    Wide q = n / denominator;
    const Wide r = n % denominator;
    if (r >= denominator - r) ++q;
    return negative ? -q : q;
}

qint64 clamp(Wide v) {
    if (v > kMax) return kMax;
    if (v < -kMax) return -kMax;
    return static_cast<qint64>(v);
}

// Largest factor that still leaves room in 127 bits for the numbers used here.
constexpr int kMaxScale = 36;

// value × 10^exponent rounded half away from zero, saturating at the range of paise.
qint64 scaled(Wide value, int exponent) {
    if (value == 0) return 0;
    if (exponent >= 0) {
        for (int i = 0; i < exponent; ++i) {
            if (value > kMax || value < -kMax) return clamp(value);
            value *= 10;
        }
        return clamp(value);
    }
    // Every value here is below 10^37, so beyond 37 places nothing is left to round up.
    if (-exponent > kMaxScale + 1) return 0;
    return clamp(divideRounded(value, pow10(-exponent)));
}

} // namespace

qint64 decimal::rounded(double value, int places) {
    if (!std::isfinite(value)) return 0;
    // Beyond 10^19 after scaling nothing fits; saturate before reading 300-digit exponents.
    if (std::fabs(value) * std::pow(10.0, places) >= 9.2e18) return value > 0 ? kMax : -kMax;
    const Decimal d = decimalOf(value);
    return scaled(d.digits, d.exponent + places);
}

Money Money::of(double amount) { return fromPaise(decimal::rounded(amount, 2)); }

QString Money::text() const {
    const bool negative = _paise < 0;
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(_paise) : static_cast<quint64>(_paise);
    QString fraction = QString::number(magnitude % 100);
    if (fraction.size() < 2) fraction.prepend(QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char('.') + fraction;
}

Money Money::times(double quantity) const {
    if (!std::isfinite(quantity) || _paise == 0 || quantity == 0) return Money();
    const Decimal q = decimalOf(quantity);
    // |paise| < 2^63 and |digits| < 2^57 would overflow 127 bits together only for amounts
    // far beyond any fitting amount; those are computed in long double.
    if (std::abs(_paise) >= (qint64(1) << 62) / 64) {
        const long double v = static_cast<long double>(_paise) * static_cast<long double>(quantity);
        return fromPaise(clamp(static_cast<Wide>(std::llroundl(std::clamp(v, -9.2e18L, 9.2e18L)))));
    }
    return fromPaise(scaled(static_cast<Wide>(_paise) * q.digits, q.exponent));
}

Money Money::share(double part, double whole) const {
    if (!(whole > 0) || !std::isfinite(part) || !std::isfinite(whole) || _paise == 0 || part == 0) return Money();
    const Decimal p = decimalOf(part);
    const Decimal w = decimalOf(whole);
    // amount × p.digits × 10^(p.exponent − w.exponent) ÷ w.digits
    const int shift = p.exponent - w.exponent;
    if (shift >= -kMaxScale && shift <= kMaxScale && std::abs(_paise) < (qint64(1) << 52)) {
        Wide numerator = static_cast<Wide>(_paise) * p.digits; // below 2^109
        Wide denominator = w.digits;                             // below 2^57
        int up = shift;
        while (up > 0 && numerator < (Wide(1) << 120) && numerator > -(Wide(1) << 120)) {
            numerator *= 10;
            --up;
        }
        while (up < 0 && denominator < (Wide(1) << 120)) {
            denominator *= 10;
            ++up;
        }
        if (up == 0) return fromPaise(clamp(divideRounded(numerator, denominator)));
    }
    const long double v = static_cast<long double>(_paise) * static_cast<long double>(part) / static_cast<long double>(whole);
    return fromPaise(clamp(static_cast<Wide>(std::llroundl(std::clamp(v, -9.2e18L, 9.2e18L)))));
}
