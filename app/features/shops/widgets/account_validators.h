#pragma once
// The checks of the shop and user forms. Each gives the message to show under the field, or
// an empty text when the input is valid. The text is checked as typed; whatever passes is
// sent exactly as checked.
#include <QString>

namespace accountform {

// "Required" when the text is empty after trimming.
QString _required(const QString& text);
// "Required", else "Invalid email" when it holds no "@".
QString _email(const QString& text);
// "Required", else "Min 6 characters" when the untrimmed text is shorter than 6.
QString _password(const QString& text);
// The password of an edit: empty keeps the old one; anything typed is checked by _password.
QString optionalPassword(const QString& text);

} // namespace accountform
