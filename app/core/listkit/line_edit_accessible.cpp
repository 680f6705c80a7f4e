// What screen readers hear of a line edit, for every QLineEdit of the program: its text whole,
// and nothing of a password.
//
// Qt 6.4's own interface for QLineEdit gives every character a text-attribute run of its own
// that ends where it starts. Orca reads a field's line in runs of one language, joined from
// those: the last character fell outside, so "Lake Stores" was read "Lake Store", a date
// "18/12/202" and a single "0" as nothing. Its word and sentence at the end of the text (where
// the caret stands after typing) never return. Here the whole text is one run, and the line,
// the word and the sentence at any offset, the end included, are whole.
//
// A password field (any echo mode but Normal) offers no text at all. Qt's line edit sends each
// change of its text with the characters typed, whatever its echo mode ("s", "e", "c"...), and
// the platforms' bridges pass a text change on only from an object that offers text: so none
// of the password reaches a listener, and the reader has nothing to read back. Its value is
// one "*" a character, its role a password text's (readers echo no key typed in one).
#include "core/widgets/accessible_factories.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QValidator>

#include <algorithm>

namespace listkit {
namespace {

class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QLineEdit* edit() const { return static_cast<QLineEdit*>(object()); }
    bool secret() const { return edit()->echoMode() != QLineEdit::Normal; }
    QString all() const { return edit()->text(); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (!secret() && type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (!secret() && type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            if (!secret()) return all();
            return edit()->echoMode() == QLineEdit::NoEcho ? QString() : QString(all().size(), QLatin1Char('*'));
        }
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) return QAccessibleWidget::setText(t, text);
        if (secret()) return;
        setChecked(text);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (edit()->isReadOnly()) s.readOnly = true;
        else s.editable = true;
        s.passwordEdit = secret();
        s.selectableText = !secret();
        return s;
    }

    // The text interface (never for a password field).
    QString text(int start, int end) const override {
        const QString t = all();
        if (end < 0 || end > t.size()) end = int(t.size());
        start = std::clamp(start, 0, end);
        return t.mid(start, end - start);
    }
    int characterCount() const override { return int(all().size()); }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return around(0, offset, type, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return around(-1, offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return around(1, offset, type, start, end);
    }

    // One run: a line edit has no attributes of its own text.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !edit()->hasSelectedText()) return;
        *start = edit()->selectionStart();
        *end = edit()->selectionEnd();
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) edit()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0) edit()->setSelection(start, end - start);
    }

    // Where a character is drawn: measured from the caret, whose place Qt reports.
    QRect characterRect(int offset) const override {
        const QString t = edit()->displayText();
        if (offset < 0 || offset >= t.size()) return {};
        const QFontMetrics metrics(edit()->font());
        const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int cursor = edit()->cursorPosition();
        const int x = caret.x() + metrics.horizontalAdvance(t.left(offset)) - metrics.horizontalAdvance(t.left(cursor));
        const QRect r(x, caret.y(), metrics.horizontalAdvance(t.mid(offset, 1)), caret.height());
        return QRect(edit()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override {
        edit()->setCursorPosition(end);
        edit()->setCursorPosition(start);
    }

    // The editable text interface: changes as typing would make them, refused by a validator
    // as typing is.
    void deleteText(int start, int end) override { setChecked(all().remove(start, end - start)); }
    void insertText(int offset, const QString& text) override { setChecked(all().insert(offset, text)); }
    void replaceText(int start, int end, const QString& text) override {
        setChecked(all().replace(start, end - start, text));
    }

private:
    void setChecked(QString text) {
        if (const QValidator* validator = edit()->validator()) {
            int pos = 0;
            if (validator->validate(text, pos) != QValidator::Acceptable) return;
        }
        edit()->setText(text);
    }

    // The piece of `type` at (0), before (-1) or after (1) `offset` (-2: the caret, -1: the end).
    // A line edit holds one line: its line, paragraph and whole text are the text.
    QString around(int where, int offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
        *start = *end = -1;
        const QString t = all();
        const int length = int(t.size());
        if (offset == -2) offset = cursorPosition();
        else if (offset == -1) offset = length;
        if (offset < 0 || offset > length) return {};

        if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary ||
            type == QAccessible::NoBoundary) {
            if (where != 0) return {};
            *start = 0;
            *end = length;
            return t;
        }
        if (type == QAccessible::CharBoundary) {
            const int at = offset + where;
            if (at < 0 || at >= length) return {};
            *start = at;
            *end = at + 1;
            return t.mid(at, 1);
        }
        // Words and sentences as Qt's text boundaries cut them; the end of the text belongs
        // to the piece before it.
        QTextBoundaryFinder finder(type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                      : QTextBoundaryFinder::Sentence,
                                   t);
        if (length == 0) return {};
        // The piece holding character `at`: from the boundary at or before it to the next one.
        const auto pieceAt = [&](int at, int* from, int* to) {
            finder.setPosition(at + 1);
            *from = int(finder.toPreviousBoundary());
            finder.setPosition(at);
            *to = int(finder.toNextBoundary());
        };
        int from = 0, to = 0;
        pieceAt(std::min(offset, length - 1), &from, &to);
        if (where < 0) {
            if (from == 0) return {};
            pieceAt(from - 1, &from, &to);
        } else if (where > 0) {
            if (to >= length) return {};
            pieceAt(to, &from, &to);
        }
        *start = from;
        *end = to;
        return t.mid(from, to - from);
    }
};

QAccessibleInterface* lineEditInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("QLineEdit"))
        if (auto* edit = qobject_cast<QLineEdit*>(object)) return new LineEditAccessible(edit);
    return nullptr;
}

void installLineEditInterface() { widgets::installAccessibleFactory(lineEditInterface); }
Q_COREAPP_STARTUP_FUNCTION(installLineEditInterface)

} // namespace
} // namespace listkit
