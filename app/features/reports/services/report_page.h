#pragma once
// What a report controller publishes: the rows loaded so far in the server's order, the
// answer's totals as the report reads them, and whether the server offers a further page.
// Reports that are not paged never offer one.
#include <QList>

#include <optional>

namespace reports {

template <class Row, class Summary>
struct ReportPage {
    QList<Row> items;
    Summary summary{};
    bool more = false;

    bool hasMorePages() const { return more; }

    struct Changes {
        std::optional<QList<Row>> items;
        std::optional<bool> more;
        std::optional<Summary> summary;
    };
    ReportPage copyWith(Changes changes) const {
        ReportPage next = *this;
        if (changes.items) next.items = std::move(*changes.items);
        if (changes.more) next.more = *changes.more;
        if (changes.summary) next.summary = std::move(*changes.summary);
        return next;
    }
};

} // namespace reports
