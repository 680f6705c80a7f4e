/*
 * Keeps one optional choice beside the entries on offer and fills the drop-down from both in
 * _select(), whether the entries were reloaded or the choice was set from outside. A stack shows
 * one page at a time, and the page numbers used by the methods follow the order in which the
 * constructor adds them: combo 0, spinner 1, failure 2. A pick by the user is what emits chosen().
 */
#include "core/listkit/list_picker.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/spinner.h"
#include "core/widgets/spoken_message.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include "core/widgets/text_label.h"

namespace listkit {

ListPicker::ListPicker(QWidget* parent)
    : QWidget(parent), _stack(new QStackedWidget(this)), _combo(new QComboBox(_stack)), _failure(new widgets::TextLabel(_stack)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_stack);
    _stack->addWidget(_combo);
    auto* loading = new QWidget(_stack);
    auto* loadingLayout = new QHBoxLayout(loading);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->addWidget(new Spinner(22, loading));
    loadingLayout->addStretch();
    _stack->addWidget(loading);
    _failure->setWordWrap(true);
    AppTextStyles::bind(_failure, AppTextStyles::Kind::error);
    widgets::markSpoken(_failure);
    _stack->addWidget(_failure);
    _combo->setMinimumHeight(36);
    setFocusProxy(_combo);
    // activated comes from the user's picks and not from refilling the combo, so _select() cannot
    // set off this handler. With three entries offered, an index of 3 or more leaves the choice
    // alone and announces nothing.
    connect(_combo, &QComboBox::activated, this, [this](int index) {
        const bool offered = index >= 0 && index < _entries.size();
        if (offered) _chosen = _entries.at(index);
        // The entry of an item no longer offered goes once another is chosen, so that no
        // entry stands for an item that is not the choice.
        if (_combo->count() != _entries.size()) _select();
        // Emitted last, so that a listener asking chosenKey() already gets the new key.
        if (offered) emit chosen(_chosen->key);
    });
}

void ListPicker::showLoading() { _stack->setCurrentIndex(1); }

void ListPicker::showFailure(const QString& message) {
    widgets::showSpokenPage(_stack, _failure, message);
}

void ListPicker::setEntries(const QList<Entry>& entries) {
    _entries = entries;
    // The chosen item is shown by the name the list now gives it.
    if (_chosen)
        for (const Entry& e : _entries)
            if (e.key == _chosen->key) _chosen->text = e.text;
    // Runs after the renaming above, because it fills from _chosen; a key missing from the new
    // entries keeps its last text.
    _select();
    _stack->setCurrentIndex(0);
}

// Leaves the page as it is: a choice set while the spinner shows is seen once setEntries() brings
// the combo back.
void ListPicker::setChosen(std::optional<Entry> entry) {
    _chosen = std::move(entry);
    _select();
}

void ListPicker::_select() { widgets::fillChoices(_combo, _entries, _chosen); }

QString ListPicker::failureText() const { return _stack->currentIndex() == 2 ? _failure->text() : QString(); }
bool ListPicker::isLoading() const { return _stack->currentIndex() == 1; }

} // namespace listkit
