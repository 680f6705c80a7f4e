/*
 * Builds a label, an input and a hidden error line into one column, and keeps the input's
 * accessible name equal to the label. Any QWidget can be the input; the text-only parts work when
 * it is a QLineEdit. Reading numbers is a separate step, whose result tells the caller whether to
 * set an error.
 */
#include "core/listkit/form_field.h"

#include "core/format/formats.h"
#include "core/theme/app_text_styles.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include "core/widgets/spoken_message.h"
#include "core/widgets/text_label.h"


namespace listkit {

FormField::FormField(const QString& label, QWidget* input, QWidget* parent)
    : QWidget(parent), _label(new widgets::TextLabel(label, this)), _input(input), _error(new widgets::TextLabel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    _label->setObjectName(QStringLiteral("FieldLabel"));
    _label->setBuddy(input);
    column->addWidget(_label);
    // From here the field owns the input, so callers pass one made without a parent, as text()
    // does.
    input->setParent(this);
    input->setAccessibleName(label);
    // A compound input hands the focus to an inner widget, and that is the one a screen reader
    // announces, so it needs the name as well.
    if (input->focusProxy()) input->focusProxy()->setAccessibleName(label);
    input->setMinimumHeight(36);
    column->addWidget(input);
    _error->setObjectName(QStringLiteral("FieldError"));
    _error->setWordWrap(true);
    AppTextStyles::bind(_error, AppTextStyles::Kind::error);
    _error->hide();
    widgets::markSpoken(_error);
    column->addWidget(_error);
}

FormField* FormField::text(const QString& label, QWidget* parent) {
    return new FormField(label, new QLineEdit, parent);
}

// Null when the field was built around some other kind of input.
QLineEdit* FormField::lineEdit() const { return qobject_cast<QLineEdit*>(_input); }
QString FormField::label() const { return _label->text(); }

void FormField::setLabel(const QString& label) {
    _label->setText(label);
    _input->setAccessibleName(label);
    if (_input->focusProxy()) _input->focusProxy()->setAccessibleName(label);
}

void FormField::setError(const QString& message, widgets::Spoken when) {
    // Spoken as it shows (the Save that set it leaves the focus where it was), and read with
    // the input when it takes the focus.
    widgets::showFieldMessage(_error, _input, message, when);
}

// isHidden() looks at the line's own flag, so a set message is still returned while the whole form
// is off screen; isVisible() would not allow that.
QString FormField::error() const { return _error->isHidden() ? QString() : _error->text(); }

QCheckBox* activeSwitch(bool on, QWidget* parent) {
    auto* box = new QCheckBox(QStringLiteral("Active"), parent);
    box->setObjectName(QStringLiteral("ActiveSwitch"));
    box->setAccessibleName(QStringLiteral("Active"));
    box->setChecked(on);
    box->setStyleSheet(QStringLiteral("QCheckBox::indicator:checked { background: #16A34A; border: 1px solid #16A34A;"
                                      " border-radius: 3px; }"));
    return box;
}

// Blank text, spaces included, gives no value but stays valid; "abc" gives no value and valid =
// false; "12.5" gives 12.5 and true. Callers must check `valid` first, as a missing value alone
// does not tell the first two apart.
NumberRead readNumber(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    const std::optional<double> value = formats::readNumber(text);
    if (!value) return {std::nullopt, false};
    return {value, true};
}

} // namespace listkit
