/*
 * Paints laid-out blocks or a single picture through a QPainter into a QPdfWriter that writes to
 * memory. Sizes arrive in points and are multiplied by the writer's pixels per point before
 * anything is drawn. The page size has to be set before the painter begins, so the roll route
 * measures its blocks first, while the paged route decides block by block where a new page starts.
 * The picture functions only compute a page and a rectangle and share one drawing routine. In both
 * routines the writer lives in an inner scope, so it is finished before the bytes are checked and
 * returned.
 */
#include "core/documents/pdf_renderer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <stdexcept>

namespace documents {

namespace {

// An inch is 72 points or 25.4 mm, so the roll's 226.7717 points divide to 80 mm.
constexpr double kPointsPerMm = 72.0 / 25.4;

QPageSize pageSizeOf(QSizeF points) {
    // Millimetres keep the fractional sizes (a point size would be rounded to whole points).
    return QPageSize(QSizeF(points.width() / kPointsPerMm, points.height() / kPointsPerMm), QPageSize::Millimeter,
                     QString(), QPageSize::ExactMatch);
}

// Writes into `out`; the caller begins painting once the page size is final.
void setUp(QPdfWriter& writer, const QString& title) {
    writer.setCreator(QStringLiteral("mondrel"));
    if (!title.isEmpty()) writer.setTitle(title);
    // The writer's own margins are zero, so painter coordinates start at the page corner and the
    // callers add their margin themselves.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

void begin(QPainter& painter, QPdfWriter& writer) {
    if (!painter.begin(&writer)) throw std::runtime_error("The PDF could not be written");
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

} // namespace

QByteArray renderPdf(const DocumentLayout& layout, const PageFormat& format, const QString& title, bool boldFaces) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        setUp(writer, title);
        // At 1200 dots per inch a point is 16.67 device pixels.
        const double unit = writer.resolution() / 72.0;  // device pixels per point
        const PaintTarget target{&writer, unit, boldFaces};
        const double margin = format.margin * unit;
        const double width = format.size.width() * unit - 2 * margin;

        // Placing needs no painter, so the block heights, in device pixels, are known before the
        // page size is set.
        const auto placed = layout.place(target, width);
        if (format.roll) {
            double content = 0;
            for (const auto& p : placed) content += p->height;
            // The summed height goes back from pixels to points: at 16.67 pixels per point, 5000
            // pixels of content with a margin of 10 make a page 320 points tall.
            writer.setPageSize(pageSizeOf({format.size.width(), content / unit + 2 * format.margin}));
            QPainter painter;
            begin(painter, writer);
            double y = margin;
            for (const auto& p : placed) {
                p->paint(painter, margin, y);
                y += p->height;
            }
            painter.end();
        } else {
            const bool landscape = format.size.width() > format.size.height();
            // The page size is given upright and the orientation turns it, so a landscape format
            // is transposed first. The bottom limit below still uses the untransposed height,
            // because that is the height painted on.
            const QSizeF portrait = landscape ? format.size.transposed() : format.size;
            const bool isA4 = qAbs(portrait.width() - PageFormat::a4Width) < 0.5 &&
                              qAbs(portrait.height() - PageFormat::a4Height) < 0.5;
            writer.setPageSize(isA4 ? QPageSize(QPageSize::A4) : pageSizeOf(portrait));
            writer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            const double bottom = format.size.height() * unit - margin;
            // The head of continued pages, laid out once.
            const size_t headIndex = layout.repeatedHead().value_or(placed.size());
            const size_t headEnd = layout.repeatEnd();
            std::unique_ptr<PlacedBlock> head;
            if (headIndex < placed.size()) head = layout.blocks()[headIndex]->place(target, width, layout.baseSize());
            // The end kept together: it starts a new page, with the row before it, where it
            // does not fit below that row (unless even a fresh page cannot hold it).
            const size_t kept = std::min(layout.keptTogetherFrom().value_or(placed.size()), placed.size());
            // The row before the kept end moves with it, unless there is none or it is the head
            // row or one above it. With the head at 2, an end from 8 carries row 7 along, but an
            // end from 3 starts at 3 itself.
            const bool carry = kept > 0 && kept < placed.size() && (!head || kept - 1 > headIndex);
            const size_t carried = carry ? kept - 1 : kept;
            double endHeight = 0;
            for (size_t i = carried; i < placed.size(); ++i) endHeight += placed[i]->height;
            // Where content would start on a fresh page: below the repeated head when the carried
            // row lies in the head's range, otherwise at the margin.
            const double freshTop = margin + (head && carried > headIndex && carried < headEnd ? head->height : 0);
            QPainter painter;
            begin(painter, writer);
            double y = margin;
            // Guards against blank pages: a block taller than a page is painted where it is when
            // nothing with height precedes it, instead of breaking again and again.
            bool pageEmpty = true;
            for (size_t i = 0; i < placed.size(); ++i) {
                const auto& p = placed[i];
                // Decided once, at the first carried row. With the bottom at 800, y at 700, an end
                // of 150 and a fresh top of 60, 850 does not fit but 210 does, so the page breaks
                // here.
                const bool keepEnd = i == carried && kept < placed.size() && y + endHeight > bottom &&
                                     freshTop + endHeight <= bottom;
                if (!pageEmpty && (keepEnd || y + p->height > bottom)) {
                    writer.newPage();
                    y = margin;
                    pageEmpty = true;
                    // The head returns only above rows that follow it and lie before the end of
                    // its range; later blocks continue without it.
                    if (head && i > headIndex && i < headEnd) {
                        head->paint(painter, margin, y);
                        y += head->height;
                    }
                }
                p->paint(painter, margin, y);
                y += p->height;
                if (p->height > 0) pageEmpty = false;
            }
            painter.end();
        }
    }
    if (bytes.isEmpty()) throw std::runtime_error("The PDF could not be written");
    return bytes;
}

namespace {

// `page` and `placement` are in points. A null picture throws here, so the callers may compute a
// meaningless rectangle for it first.
QByteArray picturePdf(const QImage& picture, QSizeF page, const QRectF& placement) {
    if (picture.isNull()) throw std::runtime_error("There is no picture to place");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        setUp(writer, {});
        writer.setPageSize(pageSizeOf(page));
        const double unit = writer.resolution() / 72.0;
        QPainter painter;
        begin(painter, writer);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(placement.x() * unit, placement.y() * unit, placement.width() * unit,
                                 placement.height() * unit),
                          picture);
        painter.end();
    }
    if (bytes.isEmpty()) throw std::runtime_error("The PDF could not be written");
    return bytes;
}

} // namespace

QByteArray pictureRollPdf(const QImage& picture) {
    const double w = picture.width(), h = picture.height();
    // Only shrinks: a picture twice as wide as the roll gets 0.5, a narrower one keeps 1.0 and is
    // centred by the offset below.
    const double scale = w > PageFormat::rollWidth ? PageFormat::rollWidth / w : 1.0;
    const QSizeF placed(w * scale, h * scale);
    return picturePdf(picture, {PageFormat::rollWidth, placed.height()},
                      QRectF(QPointF((PageFormat::rollWidth - placed.width()) / 2, 0), placed));
}

QByteArray pictureA4Pdf(const QImage& picture) {
    constexpr double margin = 2 * 72.0 / 2.54;  // 2 cm
    const QSizeF area(PageFormat::a4Width - 2 * margin, PageFormat::a4Height - 2 * margin);
    // At least 1, so that a null picture does not divide by zero before picturePdf rejects it.
    const double w = std::max(1, picture.width()), h = std::max(1, picture.height());
    // The tighter side decides, and small pictures are enlarged too. A 1000 x 1000 picture in the
    // 481.89 x 728.50 area gets 0.48189 and starts 180 points from the top.
    const double scale = std::min(area.width() / w, area.height() / h);
    const QSizeF placed(w * scale, h * scale);
    const QPointF at(margin + (area.width() - placed.width()) / 2, margin + (area.height() - placed.height()) / 2);
    return picturePdf(picture, {PageFormat::a4Width, PageFormat::a4Height}, QRectF(at, placed));
}

} // namespace documents
