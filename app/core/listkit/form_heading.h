#pragma once
// The heading row at the top of a form's card: a round avatar holding a Material icon
// ("person_add" when adding, "edit" when editing) and the form's heading ("New Customer",
// "Update Customer") in 18-point semi-bold type.
#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace listkit {

class FormHeading : public QWidget {
    Q_OBJECT
public:
    FormHeading(const QString& icon, const QString& text, QWidget* parent = nullptr);
    QString text() const;
    QString icon() const { return _icon; }

private:
    QString _icon;
    QLabel* _text;
};

class FormShell;

// Adds a raised card to the form's column and gives the column inside it, for the heading and
// the fields (the shell's "Cancel" and "Save" stay below it).
QVBoxLayout* addFormCard(FormShell* shell);

// Puts the Material icon `name` at the start of `edit` (the fields' leading icons).
void addLeadingIcon(QLineEdit* edit, const QString& name);

} // namespace listkit
