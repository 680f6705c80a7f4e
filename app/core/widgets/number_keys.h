#pragma once
// A text field for a number, of the kind a phone gives a number keyboard: it takes only what
// such a keyboard types, digits, one decimal point and (unless the field has no sign) a minus
// sign in front, so that a number typed "1,000" reads 1000 instead of a text that is no
// number. Every way the user changes the text goes through the same rule: a key, a paste or
// a drop of text keeps the characters the rule takes and leaves out the others ("1,000"
// pasted gives 1000); a change that would take nothing is refused whole, and the field stays
// as it was. A text the program puts in the field (setText) stands as put, also one that
// the keys could not type (a number written with an exponent, 1e-7).
#include <QString>

class QLineEdit;

namespace widgets {

enum class NumberSign {
    minus,  // a minus sign may stand in front
    none,   // no sign: digits and one decimal point only
};

// Makes `field` such a field, and tells the platform's input method it wants a number.
void takeNumberKeys(QLineEdit* field, NumberSign sign = NumberSign::minus);

// The number such a field shows in `text`, to be read by formats::readTyped: the text as it
// stands when the reader reads it as a number (one the program set, "2e1", stands as set), else
// what the keys take of it, as of a paste into the empty field: a text the program set before
// these keys, and keys typed after it, read "1,0005" as 10005. A text of which the keys take
// nothing stays as it is.
QString numberShown(const QString& text, NumberSign sign);

} // namespace widgets
