/*
 * Wraps three preview captures as coroutines. None awaits anything, so the capture has already run
 * when the task is returned, and the QPointer copy does not keep the widget alive.
 */
#include "features/estimates/services/estimate_pdf_image_service.h"

#include "core/documents/capture.h"

QCoro::Task<QByteArray> EstimatePdfImageService::capture(QPointer<QWidget> previewKey) {
    co_return documents::capturePng(previewKey);
}

QCoro::Task<QByteArray> EstimatePdfImageService::generateThermal(QPointer<QWidget> previewKey) {
    co_return documents::captureRollPdf(previewKey);
}

QCoro::Task<QByteArray> EstimatePdfImageService::generateA4(QPointer<QWidget> previewKey) {
    co_return documents::captureA4Pdf(previewKey);
}
