#pragma once
// A text field that stands for a record picked from a list (a party, a product): the record
// counts only while the field shows the name it was picked with. The form says when a pick
// puts a name in the field (pick) or when it empties the field itself (clear). Any other change
// of the text lets the pick go: typing over the name, erasing it, a suggestion highlighted in
// the field's proposals and left without being picked. The form then hears dropped and lets go
// of its record, so that what the field shows and what the form stores never disagree.
//
// What a form stores follows state(): no record for an empty field, the picked record while it
// is picked, and a refusal for a text that no pick put there.
#include <QObject>
#include <QString>

class QLineEdit;

namespace widgets {

class PickedName : public QObject {
    Q_OBJECT
public:
    enum class State {
        empty,  // nothing but blanks in the field: no record
        picked, // the field shows the name of the record picked
        typed,  // a text that no pick put there
    };

    // Watches `field` (the line edit of an editable drop-down too); it goes with the field.
    explicit PickedName(QLineEdit* field);

    // A record named `name` was picked: the field shows the name, and the record is held.
    void pick(const QString& name);
    // The form empties the field and holds no record (another kind of party was chosen).
    void clear();

    State state() const;
    bool isPicked() const { return _picked; }

signals:
    // The text changed away from the name picked: the form lets go of its record.
    void dropped();

private:
    void _changed(const QString& text);

    QLineEdit* _field;
    QString _name;
    bool _picked = false;
};

} // namespace widgets
