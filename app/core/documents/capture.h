#pragma once
// Pictures of an on-screen document (a preview's capture area), and the PDFs made of them.
#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <stdexcept>

namespace documents {

class CaptureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Renders `area` (all of it, also where it is scrolled out of view; of a DocumentCanvas, its
// sheet) into an image of
// `pixelRatio` image pixels per logical pixel, on white. Throws CaptureError when the area
// is gone, was never laid out, or is empty.
QImage captureImage(const QPointer<QWidget>& area, qreal pixelRatio = 3.0);
// The picture for a roll (a thermal page or a Bluetooth print): as captureImage, but a document
// sheet wider than a roll's 400-pixel column is laid out again in that column, so that a preview
// in a wide window does not print its texts a few points high across the roll.
QImage captureRollImage(const QPointer<QWidget>& area, qreal pixelRatio = 3.0);
// The same, encoded as PNG.
QByteArray capturePng(const QPointer<QWidget>& area, qreal pixelRatio = 3.0);

// The capture placed on a roll page as tall as the picture / on one A4 page (2 cm margins).
QByteArray captureRollPdf(const QPointer<QWidget>& area);
QByteArray captureA4Pdf(const QPointer<QWidget>& area);

} // namespace documents
