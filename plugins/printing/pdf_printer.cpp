/*
 * Loads a PDF from memory and sends it one of two ways: its bytes unchanged into the output file,
 * or its pages as pictures through one QPainter job that spans all copies. Page numbers count from
 * 1 in the printer's range and from 0 in the document. A failure part-way returns false, though
 * earlier pages may already have been handed to the printer.
 */
#include "plugins/pdf_printer.h"

#include <QBuffer>
#include <QEventLoop>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace plugins {

bool printPdfPages(const QByteArray& pdf, QPrinter& printer) {
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= 0) return false;

    // Printed to a PDF file, every page: the document is written as it is, so that its text
    // stays text (read back, searched, selected) and its lines stay sharp.
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() && !range) {
        // QSaveFile replaces the target only at commit, so a failed write leaves an existing file
        // as it was.
        QSaveFile file(printer.outputFileName());
        if (!file.open(QIODevice::WriteOnly)) return false;
        if (file.write(pdf) != pdf.size()) {
            file.cancelWriting();
            return false;
        }
        return file.commit();
    }

    const int last = document.pageCount();
    int from = 1, to = last;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // Of 8 pages, a range of 3 to 20 prints 3 to 8; a start of 12 prints page 8 alone.
        from = std::clamp(printer.fromPage(), 1, last);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() : last, from, last);
    }
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double dpi = std::min(printer.resolution(), 300);
    // A printer that makes copies itself gets the pages once; otherwise the loop repeats the whole
    // range.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int page = from; page <= to; ++page) {
            if (!first && !printer.newPage()) return false;
            first = false;
            const QSizeF points = document.pagePointSize(page - 1);
            // PDF points are 1/72 inch: 595 points at 300 dpi give 2479.2, rounded up to 2480
            // pixels.
            const QSize pixels(int(std::ceil(points.width() * dpi / 72)), int(std::ceil(points.height() * dpi / 72)));
            const QImage image = document.render(page - 1, pixels);
            if (image.isNull()) return false;
            const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
            const QRectF target(0, 0, area.width(), area.height());
            // A 1000 by 2000 picture in a 3000 by 4000 area becomes 2000 by 4000, with 500 left on
            // either side.
            const QSizeF fitted = QSizeF(pixels).scaled(target.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(QPointF((target.width() - fitted.width()) / 2, (target.height() - fitted.height()) / 2),
                                     fitted),
                              image);
        }
    }
    return painter.end();
}

} // namespace plugins
