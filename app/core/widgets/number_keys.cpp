#include "core/widgets/number_keys.h"

#include "core/format/typed_number.h"

#include <QLineEdit>
#include <QValidator>

namespace widgets {

namespace {

// What the keys take of `put`, typed or pasted between `front` and `back`: digits, a decimal
// point when the text has none, a minus sign (when the field takes one) at the very front; the
// rest is left out.
QString taken(QStringView put, QStringView front, QStringView back, NumberSign sign) {
    QString kept;
    for (const QChar c : put) {
        const bool atFront = front.isEmpty() && kept.isEmpty();
        // Nothing goes in front of a minus sign that begins the text.
        if (atFront && back.startsWith(QLatin1Char('-'))) continue;
        const bool take =
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
            (c == QLatin1Char('.') && !front.contains(c) && !kept.contains(c) && !back.contains(c)) ||
            (c == QLatin1Char('-') && sign == NumberSign::minus && atFront);
        if (take) kept += c;
    }
    return kept;
}

// Checks each change of the text against the text before it: only the characters the change
// put in are judged, so that a text the program set keeps what the keys could not type.
class NumberKeys final : public QValidator {
public:
    NumberKeys(QLineEdit* field, NumberSign sign)
        : QValidator(field), _field(field), _sign(sign), _before(field->text()) {}

    State validate(QString& text, int& cursor) const override {
        // A change the program made leaves the field unmodified (setText, or an undo back to
        // the text it set); only the user's own changes mark it modified.
        if (!_field->isModified() || text == _before) return accepted(text);
        // The span the change put in: what lies between the part both texts begin with and
        // the part both end with.
        const QString& before = _before;
        qsizetype tail = 0;
        while (tail < before.size() && tail < text.size() &&
               before[before.size() - 1 - tail] == text[text.size() - 1 - tail])
            ++tail;
        qsizetype head = 0;
        while (head < before.size() - tail && head < text.size() - tail && before[head] == text[head]) ++head;
        const QString front = text.left(head);
        const QString put = text.mid(head, text.size() - tail - head);
        const QString back = text.right(tail);
        if (put.isEmpty()) return accepted(text); // a deletion

        const QString kept = taken(put, front, back, _sign);
        if (kept == put) return accepted(text);
        if (kept.isEmpty()) return Invalid; // nothing of it taken: the change is refused whole
        // Part of it taken: the cursor stays after what was taken.
        const qsizetype end = head + put.size();
        if (cursor >= end) cursor -= int(put.size() - kept.size());
        else if (cursor > head) cursor = int(head + kept.size());
        text = front + kept + back;
        return accepted(text);
    }

private:
    State accepted(const QString& text) const {
        _before = text;
        return Acceptable;
    }

    QLineEdit* _field;
    NumberSign _sign;
    mutable QString _before; // the text last accepted: the one each change starts from
};

} // namespace

QString numberShown(const QString& text, NumberSign sign) {
    if (formats::readsAsNumber(text)) return text;
    const QString kept = taken(text.trimmed(), {}, {}, sign);
    return kept.isEmpty() ? text : kept;
}

void takeNumberKeys(QLineEdit* field, NumberSign sign) {
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setValidator(new NumberKeys(field, sign));
}

} // namespace widgets
