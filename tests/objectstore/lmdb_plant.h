#pragma once
// Writes bytes as the stored record of an entity straight into a closed store's LMDB files,
// the way a damaged disk or an older writer would leave them.
#include <QtTest>

#include <lmdb.h>

#include <cstdint>
#include <filesystem>
#include <string>

inline void plantRecord(const std::filesystem::path& dir, uint32_t entityId, uint64_t id, const uint8_t* data, size_t size)
{
    MDB_env* env = nullptr;
    QCOMPARE(mdb_env_create(&env), 0);
    mdb_env_set_maxdbs(env, 64);
    QCOMPARE(mdb_env_open(env, dir.string().c_str(), 0, 0664), 0);
    MDB_txn* txn = nullptr;
    QCOMPARE(mdb_txn_begin(env, nullptr, 0, &txn), 0);
    MDB_dbi dbi;
    const std::string name = "e" + std::to_string(entityId);
    QCOMPARE(mdb_dbi_open(txn, name.c_str(), MDB_INTEGERKEY, &dbi), 0);
    MDB_val k{sizeof id, &id}, v{size, const_cast<uint8_t*>(data)};
    QCOMPARE(mdb_put(txn, dbi, &k, &v, 0), 0);
    QCOMPARE(mdb_txn_commit(txn), 0);
    mdb_env_close(env);
}
