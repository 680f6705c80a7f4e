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
// kind's committed writes (it follows them through the kind's store access, BoxAccess::follow:
// a write whose transaction fails or is rolled back leaves it as it was), and built again when
// the kind's write generation moved without it, another store was opened or the number of
// records changed (another path wrote).
#include "core/data/kind_writes.h"
#include "core/objectbox/object_box_store.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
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
// follow(follower) (BoxAccess), numberingRule(), documentNumber(const Entity&) ->
// std::optional<QString> and forEachNumber(visit(record id, number)): every stored record's
// number, read from the stored bytes without reading the records whole.
template <class K>
class NumberIndex {
public:
    using Entity = typename K::Entity;

    static QString next(qint64 branchId) {
        const NumberingRule& rule = K::numberingRule();
        const State& s = current();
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
        const State& s = current();
        for (const QString& branch : read->branches) {
            const auto it = s.byBranch.constFind(branch);
            if (it != s.byBranch.constEnd() && it->count(read->sequence)) return true;
        }
        return false;
    }

    static void forget() { index()->clear(); }

private:
    struct State : data::WriteFollower<Entity> {
        bool built = false;
        std::uint64_t store = 0;
        std::uint64_t generation = 0;
        std::uint64_t following = 0; // the store whose writes it follows (0: none)
        QHash<qint64, NumberEntry> byRecord;
        QHash<QString, std::map<qint64, int>> byBranch; // sequence -> how many records hold it

        void clear() {
            built = false;
            byRecord.clear();
            byBranch.clear();
        }

        // Records were just stored in an open transaction: their numbers are taken now and
        // counted when it commits, so that a write that fails or is rolled back leaves the
        // index as it was.
        std::function<void()> written(const Entity* records, std::size_t count) override {
            // An index not built, or built from another store, is built again when asked.
            if (!built || store != K::storeGeneration()) return {};
            std::vector<std::pair<qint64, std::optional<QString>>> numbers;
            numbers.reserve(count);
            for (std::size_t i = 0; i < count; ++i)
                numbers.emplace_back(static_cast<qint64>(records[i].id), K::documentNumber(records[i]));
            return [this, numbers = std::move(numbers)] {
                // An index that missed a write, or describes another store, is built again.
                if (!built || store != K::storeGeneration() || generation + 1 != K::generation()) {
                    built = false;
                    return;
                }
                for (const auto& [id, number] : numbers) set(id, number);
                generation = K::generation();
            };
        }

        void set(qint64 recordId, const std::optional<QString>& number) {
            if (auto old = byRecord.constFind(recordId); old != byRecord.constEnd()) {
                for (const QString& branch : old->branches) {
                    auto& counts = byBranch[branch];
                    if (auto c = counts.find(old->sequence); c != counts.end() && --c->second == 0) counts.erase(c);
                }
                byRecord.erase(old);
            }
            // Every record has an entry, counting or not, so the record count checks the index.
            NumberEntry entry;
            if (auto read = readDocumentNumber(number.value_or(QString()), K::numberingRule())) entry = *read;
            else entry.branches.clear();
            for (const QString& branch : entry.branches) ++byBranch[branch][entry.sequence];
            byRecord.insert(recordId, std::move(entry));
        }
    };

    // One index per kind for the program's life; it follows the open store's writes.
    static const std::shared_ptr<State>& index() {
        static const std::shared_ptr<State> s = std::make_shared<State>();
        return s;
    }

    // The index of the open store, built from the store unless it follows every committed write
    // to it (a write through another path changes the record count).
    static const State& current() {
        State& s = *index();
        const std::uint64_t store = K::storeGeneration();
        if (s.built && s.store == store && s.generation == K::generation() &&
            static_cast<std::uint64_t>(s.byRecord.size()) == K::storedCount())
            return s;
        s.clear();
        s.store = store;
        s.generation = K::generation();
        K::forEachNumber([&s](std::uint64_t id, const std::optional<QString>& number) { s.set(static_cast<qint64>(id), number); });
        s.built = true;
        if (s.following != store) {
            K::follow(index());
            s.following = store;
        }
        return s;
    }
};

} // namespace data
