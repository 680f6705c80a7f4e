#pragma once
// Helpers for the store tests: fill every stored field of a record from its layout, compare
// two records field by field, read a record's stored bytes, and capture standard output.
#include "core/objectbox/entities/entities.h"
#include "core/objectbox/object_box_store.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryFile>

#include <lmdb.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace storetest {

// Gives every stored field a value that differs from its type's default and from the other
// fields (texts carry non-ASCII letters). Links point at `linkTarget` when it is not 0.
// With `optionalsAbsent`, every optional field is none and every other value is its default.
template <class T>
void fill(T& record, int seed, bool optionalsAbsent, std::int64_t linkTarget = 0) {
    std::apply(
        [&](auto... f) {
            auto one = [&](auto fd) {
                using F = decltype(fd);
                using V = typename F::Value;
                auto& m = record.*F::member;
                const int pid = static_cast<int>(fd.propertyId);
                if (pid == 1) return; // the id is the store's
                if constexpr (recordcodec::IsLink<V>::value) {
                    m.setTargetId(optionalsAbsent ? 0 : static_cast<std::uint64_t>(linkTarget));
                } else if constexpr (std::is_same_v<V, QString>) {
                    m = optionalsAbsent ? QString() : QStringLiteral("t%1-%2 ಕನ್ನಡ").arg(seed).arg(pid);
                } else if constexpr (std::is_same_v<V, std::optional<QString>>) {
                    if (optionalsAbsent)
                        m.reset();
                    else
                        m = QStringLiteral("o%1-%2 മലയാളം").arg(seed).arg(pid);
                } else if constexpr (std::is_same_v<V, bool>) {
                    m = !optionalsAbsent;
                } else if constexpr (std::is_same_v<V, double>) {
                    m = optionalsAbsent ? 0.0 : seed * 1000 + pid + 0.25;
                } else if constexpr (std::is_same_v<V, std::optional<double>>) {
                    if (optionalsAbsent)
                        m.reset();
                    else
                        m = seed * 1000 + pid + 0.5;
                } else if constexpr (std::is_same_v<V, std::int64_t>) {
                    m = optionalsAbsent ? 0 : std::int64_t(seed) * 1000000000000LL + pid;
                } else if constexpr (std::is_same_v<V, std::optional<std::int64_t>>) {
                    if (optionalsAbsent)
                        m.reset();
                    else
                        m = -(std::int64_t(seed) * 1000 + pid);
                }
            };
            (one(f), ...);
        },
        recordcodec::fieldsOf<T>());
}

// "" when every stored field of a and b is equal, else the first field that differs.
template <class T>
QString difference(const T& a, const T& b) {
    QString out;
    std::apply(
        [&](auto... f) {
            auto one = [&](auto fd) {
                using F = decltype(fd);
                using V = typename F::Value;
                if (!out.isEmpty()) return;
                const auto& x = a.*F::member;
                const auto& y = b.*F::member;
                bool same;
                if constexpr (recordcodec::IsLink<V>::value)
                    same = x.targetId() == y.targetId();
                else
                    same = x == y;
                if (!same) out = QStringLiteral("property %1 differs").arg(fd.propertyId);
            };
            (one(f), ...);
        },
        recordcodec::fieldsOf<T>());
    return out;
}

// The stored bytes of a record, as the store keeps them.
template <class T>
std::vector<std::uint8_t> storedBytes(std::int64_t id) {
    objectstore::detail::ReadContext rc(ObjectBoxStore::store());
    auto bytes = rc.record(EntityBinding<T>::entityId, static_cast<std::uint64_t>(id));
    if (!bytes) return {};
    return {bytes->begin(), bytes->end()};
}

// Leaves another program's data file in `folder`: a plain LMDB file with keys of its own, or a
// store of the object layer whose model shares no entity with the program's.
inline void writeForeignStore(const QString& folder, bool plainLmdb) {
    QDir().mkpath(folder);
    const std::filesystem::path dir(folder.toStdU16String());
    if (!plainLmdb) {
        using namespace objectstore;
        ModelBuilder b;
        b.entity("Invoice", {1, 5001}).property("id", PropertyType::Long, {1, 5101}, PropertyFlag::Id).lastProperty({1, 5101});
        b.lastEntity({1, 5001});
        Store::open(dir, b.build());
        return;
    }
    MDB_env* env = nullptr;
    MDB_txn* txn = nullptr;
    MDB_dbi dbi = 0;
    std::string key = "balance", value = "1250";
    MDB_val k{key.size(), key.data()}, v{value.size(), value.data()};
    if (mdb_env_create(&env) != 0) return;
    if (mdb_env_open(env, dir.string().c_str(), 0, 0664) == 0 && mdb_txn_begin(env, nullptr, 0, &txn) == 0) {
        if (mdb_dbi_open(txn, nullptr, 0, &dbi) == 0 && mdb_put(txn, dbi, &k, &v, 0) == 0) mdb_txn_commit(txn);
        else mdb_txn_abort(txn);
    }
    mdb_env_close(env);
}

// Captures what is written to standard output between construction and text().
class StdoutCapture {
public:
    StdoutCapture() {
        _file.open();
        std::fflush(stdout);
        _saved = dup(fileno(stdout));
        dup2(_file.handle(), fileno(stdout));
    }
    ~StdoutCapture() { restore(); }
    QString text() {
        restore();
        QFile f(_file.fileName());
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

private:
    void restore() {
        if (_saved < 0) return;
        std::fflush(stdout);
        dup2(_saved, fileno(stdout));
        close(_saved);
        _saved = -1;
    }
    QTemporaryFile _file;
    int _saved = -1;
};

} // namespace storetest
