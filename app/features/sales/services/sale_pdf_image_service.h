#pragma once
// Roll documents made from a capture of a preview: the sale preview when its language is not
// English, and the sales-return and purchase-return previews always.
#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class SalePdfImageService {
public:
    // The capture area as PNG at three pixels per logical pixel.
    static QCoro::Task<QByteArray> capture(QPointer<QWidget> previewKey);
    static QCoro::Task<QByteArray> generateThermal(QPointer<QWidget> previewKey);
};
