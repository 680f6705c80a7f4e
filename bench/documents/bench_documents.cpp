// Times the documents: an A4 sale invoice of 100 lines, a roll invoice of 100 lines, the
// capture of a 400 x 1000 preview area and its ESC/POS stream for 80 mm paper. Each is run
// a number of times after one warm-up run (which also loads the fonts); prints the median.
#include "core/documents/capture.h"
#include "core/documents/document_layouts.h"
#include "core/documents/escpos.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace documents;

namespace {

InvoiceView invoice(int lines) {
    InvoiceView v;
    v.number = QStringLiteral("INV-B3-00012");
    v.date = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
    v.partyName = QStringLiteral("Asha Traders");
    for (int i = 1; i <= lines; ++i) {
        DocumentLine l;
        l.productNames = jsonio::Translations{{"en", QStringLiteral("Product number %1 with a longer name").arg(i)}};
        l.quantity = i % 7 + 1;
        l.price = 12.5 * i;
        l.total = l.quantity * l.price;
        v.lines << l;
        v.subtotal += l.total;
    }
    v.total = v.subtotal;
    return v;
}

// Runs must be at least 1, because the median, front and back are read from the sorted times. With
// 20 runs the median is element 10, the upper of the two middle values. The size printed is the
// one the last run returned.
void measure(const char* name, int runs, const std::function<qsizetype()>& work) {
    work();
    std::vector<double> times;
    qsizetype size = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        size = work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s median %8.2f ms  (min %.2f, max %.2f; %lld bytes)\n", name, times[times.size() / 2], times.front(),
                times.back(), static_cast<long long>(size));
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testsupport::TestEnvironment env;
    QApplication app(argc, argv);
    const InvoiceKind sale{QStringLiteral("SALE INVOICE"), QStringLiteral("Customer: "), true};
    const InvoiceView hundred = invoice(100);

    measure("A4 sale invoice, 100 lines", 20, [&] { return invoiceA4Pdf(hundred, sale).size(); });
    measure("80 mm roll invoice, 100 lines", 20, [&] { return invoiceRollPdf(hundred, sale).size(); });

    QLabel area;
    area.setStyleSheet(QStringLiteral("background: white;"));
    area.setWordWrap(true);
    area.setText(QString(QStringLiteral("Basmati Rice 3.0 x 25.0   75.00\n")).repeated(40));
    area.setFixedSize(400, 1000);
    area.show();
    // Lets the events queued by show() be handled before the label is captured.
    QApplication::processEvents();
    // Kept outside the lambda so that the image of the last run feeds the ESC/POS measurement.
    QImage captured;
    measure("capture of 400 x 1000 at ratio 3.5", 10, [&] {
        captured = captureImage(&area, 3.5);
        return captured.sizeInBytes();
    });
    // With a ratio of 1 the image's logical size equals its size in pixels.
    captured.setDevicePixelRatio(1.0);
    measure("ESC/POS stream of it, 640 dots", 10, [&] { return escpos::rasterPrint(captured, 640).size(); });
    measure("capture roll PDF", 10, [&] { return captureRollPdf(&area).size(); });
    return 0;
}
