#pragma once
// Pieces the shop and user forms share: a text field with its icon and check, the header
// card, and the text of a failed save.
#include "features/shops/widgets/account_validators.h"

#include <QString>

#include <exception>
#include <functional>

class QLineEdit;
class QWidget;

namespace listkit {
class FormField;
}

namespace accountform {

using Validator = std::function<QString(const QString&)>;

struct FieldOptions {
    bool obscure = false;
    bool enabled = true;
    Validator validator;
};

// A text field labelled `label` with the Material icon `icon` in front and, below it, the
// message of its check (shown only when validate() runs).
listkit::FormField* _field(const QString& label, const QString& icon, FieldOptions options = {});
QLineEdit* lineEditOf(listkit::FormField* field);
// Runs the field's check and shows its message; true when valid.
bool validate(listkit::FormField* field);

// The header card: an avatar with `icon`, the title and the line under it.
QWidget* headerCard(const QString& icon, const QString& title, const QString& subtitle);

// What a failed save shows: the server's reason when it gave one, else the error's text.
// Never holds a request body, so never a password.
QString failureText(std::exception_ptr error);

} // namespace accountform
