#include "core/widgets/picked_name.h"

#include <QLineEdit>

namespace widgets {

PickedName::PickedName(QLineEdit* field) : QObject(field), _field(field) {
    // textChanged, not textEdited: a suggestion highlighted in the proposals is put in the
    // field by the completer, without an edit, and it is no pick either.
    connect(field, &QLineEdit::textChanged, this, &PickedName::_changed);
}

void PickedName::pick(const QString& name) {
    _name = name;
    _picked = true;
    if (_field->text() != name) _field->setText(name);
    _field->setCursorPosition(static_cast<int>(name.size()));
}

void PickedName::clear() {
    _picked = false;
    _name.clear();
    _field->clear();
}

PickedName::State PickedName::state() const {
    if (_picked && _field->text() == _name) return State::picked;
    if (_field->text().trimmed().isEmpty()) return State::empty;
    return State::typed;
}

void PickedName::_changed(const QString& text) {
    if (!_picked || text == _name) return;
    _picked = false;
    _name.clear();
    emit dropped();
}

} // namespace widgets
