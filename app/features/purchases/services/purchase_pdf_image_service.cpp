/*
 * Makes a PNG or a roll PDF from the preview widget; neither coroutine awaits anything, so the
 * capture is done within the call.
 */
#include "features/purchases/services/purchase_pdf_image_service.h"

#include "core/documents/capture.h"

QCoro::Task<QByteArray> PurchasePdfImageService::capture(QPointer<QWidget> previewKey) {
    co_return documents::capturePng(previewKey);
}

QCoro::Task<QByteArray> PurchasePdfImageService::generateThermal(QPointer<QWidget> previewKey) {
    co_return documents::captureRollPdf(previewKey);
}
