#include "core/documents/capture.h"

#include "core/documents/document_canvas.h"
#include "core/documents/pdf_renderer.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>

namespace documents {

namespace {

// A white picture of `size` logical pixels at that pixel ratio, for a capture to paint on.
QImage whiteImage(const QSize& size, qreal pixelRatio) {
    QImage image(QSize(int(std::ceil(size.width() * pixelRatio)), int(std::ceil(size.height() * pixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) throw CaptureError("The document is too large to capture");
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    return image;
}

} // namespace

QImage captureImage(const QPointer<QWidget>& area, qreal pixelRatio) {
    if (!area) throw CaptureError("The document to capture is no longer shown");
    // A document sheet narrower than its window is taken alone: the empty white beside it
    // would shrink the document on the page (a 400-wide column in a 1280-wide window would
    // fill a third of the roll).
    const auto* canvas = qobject_cast<const DocumentCanvas*>(area.data());
    const QRect source = canvas ? canvas->sheetRect() : area->rect();
    const QSize size = source.size();
    if (size.isEmpty()) throw CaptureError("The document to capture has no size");
    QImage image = whiteImage(size, pixelRatio);
    {
        QPainter painter(&image);
        area->render(&painter, QPoint(), QRegion(source), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    }
    return image;
}

QImage captureRollImage(const QPointer<QWidget>& area, qreal pixelRatio) {
    constexpr int kColumn = 400, kMargin = 12;
    const auto* canvas = qobject_cast<const DocumentCanvas*>(area.data());
    if (!canvas || canvas->sheetRect().width() <= kColumn + 2 * kMargin) return captureImage(area, pixelRatio);
    // The canvas's own layout, measured as the canvas measures it, in the roll's column.
    const PaintTarget target{const_cast<DocumentCanvas*>(canvas), 1, true};
    const DocumentLayout& layout = canvas->documentLayout();
    const QSize size(kColumn + 2 * kMargin, int(std::ceil(layout.height(target, kColumn))) + 2 * kMargin);
    QImage image = whiteImage(size, pixelRatio);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        layout.paint(painter, target, kMargin, kMargin, kColumn);
    }
    return image;
}

QByteArray capturePng(const QPointer<QWidget>& area, qreal pixelRatio) {
    const QImage image = captureImage(area, pixelRatio);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || png.isEmpty()) throw CaptureError("The captured document could not be encoded");
    return png;
}

namespace {
// The picture as plain opaque pixels (it is drawn on white; no transparency to store): one
// point per pixel on the page, whatever ratio it was drawn at.
QImage plainPixels(QImage image) {
    image.setDevicePixelRatio(1.0);
    return image.convertToFormat(QImage::Format_RGB888);
}
} // namespace

QByteArray captureRollPdf(const QPointer<QWidget>& area) { return pictureRollPdf(plainPixels(captureRollImage(area))); }

QByteArray captureA4Pdf(const QPointer<QWidget>& area) { return pictureA4Pdf(plainPixels(captureImage(area))); }

} // namespace documents
