#pragma once
// FormField: one labelled input of a form with its message line under it ("Required",
// "Enter a valid number"). The input's accessible name is the label, its description the
// message, which a screen reader also speaks when it comes.
//
// Number inputs: readNumber() reads the text as formats::readNumber does. Empty text is no
// number and no error; any other text that is not a number is an error, so a mistyped price
// is refused under its field instead of being saved as 0. Numbers are shown in inputs as
// formats::numberText writes them (0.0, 120.0, 12.5).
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
    // Shows `message` under the input; an empty message hides the line.
    void setError(const QString& message);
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
