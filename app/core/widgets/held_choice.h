#pragma once
// A drop-down of records of which a form holds one (an account head, a supplier, a branch, a
// category, a unit): the field always shows the record the form will store. When the list
// offered does not hold that record (deleted elsewhere and synchronised since, or not read
// yet while a long list is still being read), it stands as an entry of its own after the
// list, so that the field shows it and Save stores what is shown. Filling the drop-down again
// never lets the held record go: only the user's choice of another entry does.
#include <QList>
#include <QString>

#include <optional>

class QComboBox;

namespace widgets {

struct Choice {
    QString key;  // the record's uuid
    QString text; // its name as shown
};

// Fills `box` with `offered` (each entry's data is its key), with the box's signals blocked,
// and makes the held record's entry current: the offered entry of its key, else an entry of
// its own after the offered ones; no entry is current when nothing is held. The entries past
// `offered.size()` are never a choice of another record.
void fillChoices(QComboBox* box, const QList<Choice>& offered, const std::optional<Choice>& held);

// The same for records keyed by their uuid and shown by their name (an account head, a
// supplier, a branch): entry i is records[i].
template <class Record>
void fillRecordChoices(QComboBox* box, const QList<Record>& records, const std::optional<Record>& held) {
    QList<Choice> offered;
    offered.reserve(records.size());
    for (const Record& r : records) offered.append({r.uuid, r.name});
    fillChoices(box, offered, held ? std::optional<Choice>(Choice{held->uuid, held->name}) : std::nullopt);
}

} // namespace widgets
