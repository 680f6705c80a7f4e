#pragma once
// TextLabel: the program's label. It shows its text exactly as given, never as rich text: a
// QLabel guesses rich text from the text itself, so a customer named "Ravi <h1>PAID</h1>" or a
// server message holding "<img src=...>" would be drawn as markup. Every label that can show a
// name, a number, a note or a server's message is a TextLabel.
//
//   auto* name = new widgets::TextLabel(customer.name, row);
//
// A label that is rich on purpose sets Qt::RichText itself and inserts data only through
// QString::toHtmlEscaped().
#include <QLabel>

namespace widgets {

class TextLabel : public QLabel {
    Q_OBJECT
public:
    explicit TextLabel(QWidget* parent = nullptr) : TextLabel(QString(), parent) {}
    explicit TextLabel(const QString& text, QWidget* parent = nullptr) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setText(text);
    }
};

// Button, tab and menu texts take "&" as the mark of a keyboard shortcut and do not show it:
// the text with each "&" doubled shows as typed ("Salt & Pepper").
QString literalAmpersands(const QString& text);

// Tool tips guess rich text as labels do: a tool tip that holds data is set through this, which
// leaves a text as it is unless it would be taken for markup, and then gives it escaped.
QString plainToolTip(const QString& text);

} // namespace widgets
