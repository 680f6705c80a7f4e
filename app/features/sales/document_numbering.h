#pragma once
// Per-branch document numbers made on the device: "<prefix><branch id>-<sequence>", the
// sequence one more than the largest trailing number among the kind's stored numbers that
// name the branch ("B<branch id>-" anywhere in them), at least five digits.
//
// Every stored record counts, soft-deleted ones too, so a deleted document's number is never
// given again. A number whose trailing digits are too long to read, or already hold the
// largest 64-bit value, is skipped.
//
// The numbers are kept in a per-kind index: built from the store once, kept current by the
// kind's own writes (put and putMany note each record), and built again when the kind's write
// generation moved without it (another path wrote), another store was opened or the number
// of records changed.
#include "core/objectbox/object_box_store.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace data {

struct NumberingRule {
    QString prefix;        // "INV-B", "EST-B"
    bool skipOff = false;  // numbers beginning with "OFF" do not count
};

// What one stored number contributes: its trailing sequence and the branch ids it names.
struct NumberEntry {
    qint64 sequence = 0;
    QStringList branches; // the digit texts of each "B<digits>-" it holds
};

// Reads one number; none when it does not count under `rule`.
std::optional<NumberEntry> readDocumentNumber(const QString& number, const NumberingRule& rule);
// "<prefix><branchId>-" and the sequence padded to five digits.
QString formatDocumentNumber(const NumberingRule& rule, qint64 branchId, qint64 sequence);

// The index of one kind. K gives Entity, generation(), storedCount(), storeGeneration(),
// numberingRule(), documentNumber(const Entity&) -> std::optional<QString> and
// forEachNumber(visit(record id, number)): every stored record's number, read from the stored
// bytes without reading the records whole.
template <class K>
class NumberIndex {
public:
    using Entity = typename K::Entity;

    static QString next(qint64 branchId) {
        const NumberingRule& rule = K::numberingRule();
        ensureCurrent();
        qint64 largest = 0;
        const auto it = s.byBranch.constFind(QString::number(branchId));
        if (it != s.byBranch.constEnd() && !it->empty()) largest = it->rbegin()->first;
        return formatDocumentNumber(rule, branchId, largest + 1);
    }

    // Whether a stored record, deleted ones included, holds `number`: one that names the same
    // branch with the same sequence. A number that does not count under the rule (a "LOCAL-"
    // stand-in) is held by none.
    static bool holds(const QString& number) {
        const std::optional<NumberEntry> read = readDocumentNumber(number, K::numberingRule());
        if (!read) return false;
        ensureCurrent();
        for (const QString& branch : read->branches) {
            const auto it = s.byBranch.constFind(branch);
            if (it != s.byBranch.constEnd() && it->count(read->sequence)) return true;
        }
        return false;
    }

    // Called by the kind after it stored `e`; `generationBefore` is the kind's write
    // generation before that write. Keeps a current index current without reading the store.
    static void noted(const Entity& e, std::uint64_t generationBefore) {
        if (!s.built || s.generation != generationBefore || s.store != K::storeGeneration()) return;
        set(static_cast<qint64>(e.id), K::documentNumber(e));
        s.generation = K::generation();
    }
    // The same for records stored together in one write.
    static void notedAll(const std::vector<Entity>& records, std::uint64_t generationBefore) {
        if (!s.built || s.generation != generationBefore || s.store != K::storeGeneration()) return;
        for (const Entity& e : records) set(static_cast<qint64>(e.id), K::documentNumber(e));
        s.generation = K::generation();
    }

    static void forget() { s = State{}; }

private:
    struct State {
        bool built = false;
        std::uint64_t store = 0;
        std::uint64_t generation = 0;
        QHash<qint64, NumberEntry> byRecord;
        QHash<QString, std::map<qint64, int>> byBranch; // sequence -> how many records hold it
    };
    static inline State s;

    static void ensureCurrent() {
        const std::uint64_t store = K::storeGeneration();
        if (s.built && s.store == store && s.generation == K::generation() &&
            static_cast<std::uint64_t>(s.byRecord.size()) == K::storedCount())
            return;
        State fresh;
        fresh.store = store;
        fresh.generation = K::generation();
        s = std::move(fresh);
        K::forEachNumber([](std::uint64_t id, const std::optional<QString>& number) { set(static_cast<qint64>(id), number); });
        s.built = true;
    }

    static void set(qint64 recordId, const std::optional<QString>& number) {
        if (auto old = s.byRecord.constFind(recordId); old != s.byRecord.constEnd()) {
            for (const QString& branch : old->branches) {
                auto& counts = s.byBranch[branch];
                if (auto c = counts.find(old->sequence); c != counts.end() && --c->second == 0) counts.erase(c);
            }
            s.byRecord.erase(old);
        }
        // Every record has an entry, counting or not, so the record count checks the index.
        NumberEntry entry;
        if (auto read = readDocumentNumber(number.value_or(QString()), K::numberingRule())) entry = *read;
        else entry.branches.clear();
        for (const QString& branch : entry.branches) ++s.byBranch[branch][entry.sequence];
        s.byRecord.insert(recordId, std::move(entry));
    }
};

} // namespace data
