/*
 * Wraps two captures of a preview widget, PNG image and roll PDF, as coroutine tasks callers can
 * await.
 */
#include "features/sales/services/sale_pdf_image_service.h"

#include "core/documents/capture.h"

QCoro::Task<QByteArray> SalePdfImageService::capture(QPointer<QWidget> previewKey) {
    co_return documents::capturePng(previewKey);
}

QCoro::Task<QByteArray> SalePdfImageService::generateThermal(QPointer<QWidget> previewKey) {
    co_return documents::captureRollPdf(previewKey);
}
