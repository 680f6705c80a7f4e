#pragma once
// ListPicker: a drop-down of the items of another list (the categories or units of a product
// form). While that list loads a spinner stands in its place, when it failed the failure's
// text; the rest of the form works either way. The choice is kept by key (uuid): when the
// list reloads the same item stays chosen, and a chosen item the list does not hold (deleted
// elsewhere, or not read yet) is still shown as an entry of its own and stays the choice until
// the user picks another, so that the field shows what the form stores.
#include "core/widgets/held_choice.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QStackedWidget;

namespace listkit {

class ListPicker : public QWidget {
    Q_OBJECT
public:
    using Entry = widgets::Choice; // key: uuid; text: shown

    explicit ListPicker(QWidget* parent = nullptr);

    void showLoading();
    void showFailure(const QString& message);
    // The entries to offer; keeps the current choice by key.
    void setEntries(const QList<Entry>& entries);
    // The chosen key (none when nothing is chosen).
    std::optional<QString> chosenKey() const {
        return _chosen ? std::optional<QString>(_chosen->key) : std::nullopt;
    }
    // Chooses `entry` (none: nothing) as if the user had, without announcing it; its text is
    // what the field shows while the entries offered do not hold its key.
    void setChosen(std::optional<Entry> entry);
    QComboBox* comboBox() const { return _combo; }
    QString failureText() const;
    bool isLoading() const;

signals:
    // The user chose another entry.
    void chosen(const QString& key);

private:
    void _select();

    QStackedWidget* _stack;
    QComboBox* _combo;
    QLabel* _failure;
    QList<Entry> _entries;
    std::optional<Entry> _chosen;
};

} // namespace listkit
