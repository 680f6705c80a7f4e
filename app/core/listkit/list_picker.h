#pragma once
// ListPicker: a drop-down of the items of another list (the categories or units of a product
// form). While that list loads a spinner stands in its place, when it failed the failure's
// text; the rest of the form works either way. The choice is kept by key (uuid): when the
// list reloads the same item stays chosen, and a chosen item the list does not hold shows an
// empty field but stays the choice until the user picks another.
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QStackedWidget;

namespace listkit {

class ListPicker : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString key;  // uuid
        QString text; // shown
    };

    explicit ListPicker(QWidget* parent = nullptr);

    void showLoading();
    void showFailure(const QString& message);
    // The entries to offer; keeps the current choice by key.
    void setEntries(const QList<Entry>& entries);
    // The chosen key (none when nothing is chosen).
    std::optional<QString> chosenKey() const { return _chosen; }
    // Chooses `key` (none: nothing) as if the user had, without announcing it.
    void setChosenKey(std::optional<QString> key);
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
    std::optional<QString> _chosen;
};

} // namespace listkit
