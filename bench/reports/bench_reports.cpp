// Times the reports over 10,000 rows, offscreen:
//   appending them page by page (10 rows a page, as the server sends them) to a report's rows
//   model shown in its view at 1280 x 720 (cards) and at 480 px (tiles), each page laid out
//   and drawn before the next: the time of one page, mean and worst;
//   the sales report PDF and the day book PDF of all 10,000 rows: build and render.
// With a folder as its argument it also writes the two PDFs there (sales.pdf, daybook.pdf).
// Goals: a page appended under 16 ms; the PDF under 1 s.
#include "core/listkit/item_view.h"
#include "features/reports/services/report_pdf.h"
#include "features/reports/widgets/report_item_delegate.h"
#include "features/reports/widgets/report_rows_model.h"
#include "features/reports/screens/report_screens.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

namespace {

// 10,000 rows at 10 a page make 1,000 pages, and so 1,000 samples for each width.
constexpr int kRows = 10000;
constexpr int kPage = 10;

// The values repeat with different periods, so neighbouring rows differ while each run gets the
// same data. Row i = 12 is a walk-in sale of 112.5 with 1 returned, so 111.5 net; even rows are
// unpaid and owe all of it, odd rows are paid in full.
QList<SalesReportModel> salesRows() {
    QList<SalesReportModel> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        SalesReportModel r;
        r.id = i + 1;
        r.invoiceNo = QStringLiteral("INV-%1").arg(100000 + i);
        // The day stays between 01 and 28, so each date exists.
        r.date = QStringLiteral("2024-03-%1 10:30:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        r.customerName = i % 3 ? QStringLiteral("Meena Stores") : QStringLiteral("Walk-in");
        r.grandTotal = 100 + i % 977 + 0.5;
        r.returnAmount = i % 11;
        r.netTotal = r.grandTotal - r.returnAmount;
        r.paidAmount = i % 2 ? r.netTotal : 0;
        r.balance = r.netTotal - r.paidAmount;
        rows << r;
    }
    return rows;
}

void appendPages(const QList<SalesReportModel>& all, int width) {
    listkit::ItemView view;
    view.resize(width, 720);
    auto* model = new reports::ReportRowsModel<SalesReportModel>([](const SalesReportModel& r) { return r.invoiceNo; },
                                                                 &view);
    view.setModel(model);
    view.setCardAspect(2.4);
    // Cards and tiles get the same three lines, as the shape and the last argument are ignored. An
    // index without a row gives an empty item instead of reading through a null pointer.
    const auto describe = [](const QModelIndex& i, listkit::ItemDelegate::Shape, int) {
        const SalesReportModel* r = reports::ReportRowsModel<SalesReportModel>::itemAt(i);
        reports::PaintedItem p;
        if (!r) return p;
        p.lines = {{r->invoiceNo, {reports::Ink::Kind::title}, reports::displayDate(r->date), {reports::Ink::Kind::caption}},
                   {r->customerName, {reports::Ink::Kind::caption}},
                   {QStringLiteral("Net"), {}, reports::rupees(r->netTotal), {}}};
        return p;
    };
    view.setDelegates(new reports::ReportItemDelegate(listkit::ItemDelegate::Shape::card, describe),
                      new reports::ReportItemDelegate(listkit::ItemDelegate::Shape::tile, describe));
    // Shown, and its first events handled, before any timing, so that opening the window does not
    // count towards the first page.
    view.show();
    QApplication::processEvents();
    QList<SalesReportModel> shown;
    std::vector<double> times;
    for (int start = 0; start < all.size(); start += kPage) {
        // Done before the timer starts, so growing this list is not part of the page's time.
        shown.append(all.mid(start, kPage));
        const bool more = shown.size() < all.size();
        QElapsedTimer t;
        t.start();
        // The model is given all rows so far, not just the new page. The first call passes 10
        // rows, more = true and false for the first page; the last passes 10,000 rows, more =
        // false and true.
        model->update(shown, more, start > 0);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum()); // the user is at the end
        // repaint() draws at once, where update() would only schedule it, so the drawing falls
        // inside this sample; processEvents() then runs what was posted meanwhile.
        view.viewport()->repaint();
        QApplication::processEvents();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    double sum = 0;
    for (double t : times) sum += t;
    // The median, the 99th percentile and the worst are read by position, so the order matters: of
    // 1,000 samples they are at 500, 990 and 999.
    std::sort(times.begin(), times.end());
    std::printf("append %d rows a page at %d px (%s): mean %.2f ms, median %.2f ms, 99th %.2f ms, worst %.2f ms"
                " over %zu pages; rows shown %lld\n",
                kPage, width, view.isGrid() ? "cards" : "tiles", sum / times.size(), times[times.size() / 2],
                times[times.size() * 99 / 100], times.back(), times.size(), static_cast<long long>(model->rows().size()));
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testsupport::TestEnvironment env;
    QApplication app(argc, argv);
    const QList<SalesReportModel> rows = salesRows();

    appendPages(rows, 1280);
    appendPages(rows, 480);

    // Each round is printed by itself, not averaged, so costs paid only once show up in the first.
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        const reports::ReportDocument doc = SalesReportPdf::document(rows);
        const double documentMs = t.nsecsElapsed() / 1e6;
        // Called only to time the layout by itself. The sales figure runs from the start of the
        // round, so it includes this call along with document() and pdf().
        const documents::DocumentLayout layout = doc.layout();
        const double layoutMs = t.nsecsElapsed() / 1e6 - documentMs;
        const QByteArray pdf = doc.pdf();
        const double salesMs = t.nsecsElapsed() / 1e6;
        QList<DayBookModel> entries;
        entries.reserve(kRows);
        for (const SalesReportModel& r : rows)
            entries << DayBookModel{r.date, QStringLiteral("sale"), r.invoiceNo, r.netTotal, 0, r.balance};
        // Restarted after the entries are made, so converting the rows is not counted in the day
        // book's time.
        t.restart();
        const QByteArray day = DayBookPdf::document(entries).pdf();
        const double dayMs = t.nsecsElapsed() / 1e6;
        Q_UNUSED(layout);
        std::printf("  (rows %.0f ms, layout %.0f ms)\n", documentMs, layoutMs);
        // Both times are already taken, so writing the files does not affect them. The folder must
        // exist, since QFile does not create it; a file that cannot be opened is skipped without a
        // message.
        if (round == 0 && argc > 1) {
            for (auto [name, bytes] : {std::pair{"sales.pdf", pdf}, std::pair{"daybook.pdf", day}}) {
                QFile out(QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + QLatin1String(name));
                if (out.open(QIODevice::WriteOnly)) out.write(bytes);
            }
        }
        std::printf("round %d: sales report PDF of %d rows: %.0f ms, %lld KB; day book PDF: %.0f ms, %lld KB\n", round + 1,
                    kRows, salesMs, static_cast<long long>(pdf.size() / 1024), dayMs,
                    static_cast<long long>(day.size() / 1024));
    }
    return 0;
}
