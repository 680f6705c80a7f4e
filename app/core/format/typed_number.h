#pragma once
// Numbers typed into money and quantity fields: how a field's text is read, and whether an
// amount fits. Every bill and voucher field refuses the same texts the same way.
#include <QString>

namespace formats {

// A typed number: `value` is the number, or `fallback` for a blank or (unless `strict`) a
// text that is no number; `valid` is false for "nan", "inf" and numbers too large for a
// double ("1e400"), and with `strict` for any text that is not blank and no number.
struct TypedNumber {
    double value = 0;
    bool valid = true;
};
TypedNumber readTyped(const QString& text, double fallback, bool strict = false);
// Whether readTyped reads the text as a number: one it takes ("12.5", "2e1") or one it
// refuses as such ("nan", "inf", "1e400"); a blank and a text that is no number ("1,000") are
// not.
bool readsAsNumber(const QString& text);

// Whether an amount of money fits: finite and, rounded to paise, at most ₹999,999,999,999.99
// either way, so that the double of rupees it is stored and sent as keeps every paisa of it.
// Every amount field, line, bill total and payment is held to it.
bool fitsMoney(double amount);
// "Amount is too large": the message under a field whose amount does not fit.
QString tooLargeMessage();

} // namespace formats
