#pragma once
// Damages a closed store's data file as a bad sector would: the page that holds the list of its
// databases (the main database's root, as the newer of the two headers names it) is zeroed.
// LMDB stops on one of its assertions when it walks that page.
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>

namespace testsupport {

inline bool zeroMainDatabaseRoot(const QString& dataFile, qint64 pageSize = 4096)
{
    QFile file(dataFile);
    if (!file.open(QIODevice::ReadWrite)) return false;
    // Each header page: a page header (16 bytes), then magic, version, map address, map size,
    // the free pages' database and the main database (48 bytes each, the root at 40), the last
    // page and the transaction id.
    auto field = [&](qint64 page, qint64 at) {
        file.seek(page * pageSize + at);
        const QByteArray bytes = file.read(8);
        std::uint64_t value = 0;
        if (bytes.size() == 8) std::memcpy(&value, bytes.constData(), 8);
        return value;
    };
    const qint64 header = field(1, 144) > field(0, 144) ? 1 : 0;
    const auto root = static_cast<qint64>(field(header, 16 + 24 + 48 + 40));
    if (root < 2 || (root + 1) * pageSize > file.size()) return false;
    file.seek(root * pageSize);
    return file.write(QByteArray(static_cast<int>(pageSize), '\0')) == pageSize;
}

} // namespace testsupport
