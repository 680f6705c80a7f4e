#pragma once
// The purchase preview's roll document, made from a capture of the preview.
#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class PurchasePdfImageService {
public:
    // The capture area as PNG at three pixels per logical pixel.
    static QCoro::Task<QByteArray> capture(QPointer<QWidget> previewKey);
    static QCoro::Task<QByteArray> generateThermal(QPointer<QWidget> previewKey);
};
