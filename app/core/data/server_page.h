#pragma once
// One page of a list that the server pages (stock, shops, users): the rows in the server's
// order with the page's number and the number of the last page. The server sends it as
//   {"data": {"data": [rows], "current_page": n, "last_page": m, ...}}
// and each kind decodes the inner object with fromJson; other keys are ignored.
//
// Kinds differ only in how strictly the page is read:
//   strict  - "data" must be a list of objects and both page numbers must be integers; any
//             other value fails the whole page.
//   lenient - "data" absent or not a list gives no rows; a page number that is an integer is
//             taken, any other value is read as the decimal text of a whole number ("3" is 3,
//             but 2.0 is not), and absent, null or unreadable gives 1.
// In both a row that does not decode fails the whole page.
#include "core/json/json_readers.h"

#include <QList>

#include <optional>

namespace data {

enum class PageNumbers { strict, lenient };

template <class Model, PageNumbers Rule>
struct ServerPage {
    QList<Model> items;
    int page = 1;
    int lastPage = 1;

    // More pages follow this one.
    bool hasMorePages() const { return page < lastPage; }

    struct Changes {
        std::optional<QList<Model>> items;
        std::optional<int> page;
        std::optional<int> lastPage;
    };
    ServerPage copyWith(Changes changes) const {
        ServerPage next = *this;
        if (changes.items) next.items = std::move(*changes.items);
        if (changes.page) next.page = *changes.page;
        if (changes.lastPage) next.lastPage = *changes.lastPage;
        return next;
    }

    // Reads the object under the answer's "data"; each row with Model::fromJson.
    static ServerPage fromJson(const jsonio::Json& json) {
        jsonio::requireObject(json, "data");
        ServerPage out;
        const jsonio::Json* rows = jsonio::member(json, "data");
        if constexpr (Rule == PageNumbers::strict) {
            if (!rows || !rows->is_array()) jsonio::fail("data", "a list", rows);
        }
        if (rows && rows->is_array()) {
            out.items.reserve(static_cast<qsizetype>(rows->size()));
            for (const jsonio::Json& row : *rows) {
                if constexpr (Rule == PageNumbers::strict) jsonio::requireObject(row, "data[]");
                out.items.append(Model::fromJson(row));
            }
        }
        out.page = readNumber(json, "current_page");
        out.lastPage = readNumber(json, "last_page");
        return out;
    }

private:
    static int readNumber(const jsonio::Json& json, const char* key) {
        if constexpr (Rule == PageNumbers::strict) {
            return static_cast<int>(jsonio::requireInt(json, key));
        } else {
            const jsonio::Json* value = jsonio::member(json, key);
            if (!value) return 1;
            if (value->is_number_integer()) return value->get<int>();
            bool ok = false;
            const int parsed = jsonio::anyText(value).trimmed().toInt(&ok);
            return ok ? parsed : 1;
        }
    }
};

} // namespace data
