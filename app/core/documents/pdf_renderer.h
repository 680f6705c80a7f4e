#pragma once
// Turns a DocumentLayout, or a picture, into the bytes of a PDF file.
//
// Page formats, in points (1/72 inch):
//   A4 portrait 595.28 x 841.89, A4 landscape 841.89 x 595.28: a layout longer than one page
//   continues on further pages with the same margins (a row marked with repeatLastOnNewPage
//   heads each continued page);
//   the 80 mm roll, 226.77 wide: one page exactly as tall as its content plus the margins.
#include "core/documents/document_layout.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace documents {

struct PageFormat {
    QSizeF size;           // points; the height is ignored on a roll
    double margin = 0;     // points, on every side
    bool roll = false;     // the page grows with its content

    static constexpr double a4Width = 595.2756;
    static constexpr double a4Height = 841.8898;
    static constexpr double rollWidth = 226.7717;

    static PageFormat a4(double margin) { return {{a4Width, a4Height}, margin, false}; }
    static PageFormat a4Landscape(double margin) { return {{a4Height, a4Width}, margin, false}; }
    static PageFormat roll80(double margin) { return {{rollWidth, 0}, margin, true}; }
};

// The PDF of `layout` on pages of `format`. Texts marked bold are drawn in the regular face
// unless `boldFaces` is set (the report PDFs), which embeds the bold face as well. Throws
// FontAssetError when the fonts cannot be read and std::runtime_error when the PDF cannot be
// written.
QByteArray renderPdf(const DocumentLayout& layout, const PageFormat& format, const QString& title = {},
                     bool boldFaces = false);

// A roll page as tall as the picture placed on it: a picture wider than the roll is scaled
// down to its width (one point per pixel otherwise), centred across.
QByteArray pictureRollPdf(const QImage& picture);
// One A4 page with 2 cm margins holding the picture at the largest size that fits, centred.
QByteArray pictureA4Pdf(const QImage& picture);

} // namespace documents
