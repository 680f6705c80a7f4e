#pragma once
// Documents made from a capture of a preview: the estimate preview's roll document when its
// language is not English, and the A4 page of every preview that prints its capture.
#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class EstimatePdfImageService {
public:
    // The capture area as PNG at three pixels per logical pixel.
    static QCoro::Task<QByteArray> capture(QPointer<QWidget> previewKey);
    static QCoro::Task<QByteArray> generateThermal(QPointer<QWidget> previewKey);
    // One A4 page with 2 cm margins holding the capture, fitted and centred.
    static QCoro::Task<QByteArray> generateA4(QPointer<QWidget> previewKey);
};
