#pragma once
// FormField: one labelled input of a form with its message line under it ("Required",
// "Enter a valid number"). The input's accessible name is the label, its description the
// message, which a screen reader also speaks as it shows.
//
// Number inputs: readNumber() reads the text as formats::readNumber does. Empty text is no
// number and no error; any other text that is not a number is an error, so a mistyped price
// is refused under its field instead of being saved as 0. Numbers are shown in inputs as
// formats::numberText writes them (0.0, 120.0, 12.5).
#include "core/widgets/spoken_message.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace listkit {

class FormField : public QWidget {
    Q_OBJECT
public:
    FormField(const QString& label, QWidget* input, QWidget* parent = nullptr);
    // A field with a text input.
    static FormField* text(const QString& label, QWidget* parent = nullptr);

    QWidget* input() const { return _input; }
    QLineEdit* lineEdit() const;
    QString label() const;
    void setLabel(const QString& label);
    // Shows `message` under the input; an empty message hides the line. A refusal is spoken
    // each time it is set; a check made as one types passes whenNew.
    void setError(const QString& message, widgets::Spoken when = widgets::Spoken::eachTime);
    QString error() const;

private:
    QLabel* _label;
    QWidget* _input;
    QLabel* _error;
};

// The "Active" switch of edit forms: a check box titled "Active", green (#16A34A) when on.
QCheckBox* activeSwitch(bool on, QWidget* parent = nullptr);

struct NumberRead {
    std::optional<double> value; // none for empty text
    bool valid = true;           // false: text that is not a number
};
NumberRead readNumber(const QString& text);

inline const QString kInvalidNumber = QStringLiteral("Enter a valid number");

} // namespace listkit
