/*
 * Refills a drop-down in one pass that also looks for the held key, and appends the held record
 * when the pass missed it.
 */
#include "core/widgets/held_choice.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace widgets {

void fillChoices(QComboBox* box, const QList<Choice>& offered, const std::optional<Choice>& held) {
    const QSignalBlocker block(box);
    box->clear();
    int current = -1;
    for (const Choice& c : offered) {
        box->addItem(c.text, c.key);
        // The first match wins when a key is offered twice.
        if (held && current < 0 && c.key == held->key) current = box->count() - 1;
    }
    if (held && current < 0) {
        box->addItem(held->text, held->key);
        current = box->count() - 1;
    }
    // Needed even for -1, since adding to an empty box can make its first entry current.
    box->setCurrentIndex(current);
}

} // namespace widgets
