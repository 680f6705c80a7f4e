#pragma once
// Reads PDFs in tests through the poppler tools: the text as laid out, the page sizes, the
// fonts and the pictures of a document held in memory.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace testsupport {

struct PdfFont {
    QString name;
    bool embedded = false;
};

// `pdftotext -layout`; pages are separated by form feeds.
QString pdfText(const QByteArray& pdf);
int pdfPageCount(const QByteArray& pdf);
// Size of page `page` (1-based) in points.
QSizeF pdfPageSize(const QByteArray& pdf, int page = 1);
QList<PdfFont> pdfFonts(const QByteArray& pdf);
// Width x height of each embedded picture (`pdfimages -list`).
QList<QSize> pdfImageSizes(const QByteArray& pdf);
// Page `page` rendered at `dpi` (`pdftoppm`).
QImage pdfPageImage(const QByteArray& pdf, int page = 1, int dpi = 72);

// True when `texts` appear in `haystack` in this order (each after the previous one).
bool inOrder(const QString& haystack, const QStringList& texts, QString* missing = nullptr);

} // namespace testsupport
