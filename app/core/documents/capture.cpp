#include "core/documents/capture.h"

#include "core/documents/pdf_renderer.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>

namespace documents {

QImage captureImage(const QPointer<QWidget>& area, qreal pixelRatio) {
    if (!area) throw CaptureError("The document to capture is no longer shown");
    const QSize size = area->size();
    if (size.isEmpty()) throw CaptureError("The document to capture has no size");
    QImage image(QSize(int(std::ceil(size.width() * pixelRatio)), int(std::ceil(size.height() * pixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) throw CaptureError("The document is too large to capture");
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        area->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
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

QByteArray captureRollPdf(const QPointer<QWidget>& area) { return pictureRollPdf(plainPixels(captureImage(area))); }

QByteArray captureA4Pdf(const QPointer<QWidget>& area) { return pictureA4Pdf(plainPixels(captureImage(area))); }

} // namespace documents
