/*
 * Shows a DocumentLayout as one widget whose height follows from its width. Height queries and
 * painting share one cached placement, keyed by widget width, so blocks are measured again only
 * when the width, document or column limit changes. Changing either of the latter two must reset
 * that key before the next query.
 */
#include "core/documents/document_canvas.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace documents {

DocumentCanvas::DocumentCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DocumentCanvas"));
    setAccessibleName(tr("Document"));
    setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

DocumentCanvas::~DocumentCanvas() = default;

void DocumentCanvas::setDocument(DocumentLayout layout) {
    _layout = std::move(layout);
    _placedWidth = -1;
    setAccessibleDescription(_layout.plainText());
    updateGeometry();
    // Runs after the key is reset; otherwise the old document's height would be returned at an
    // unchanged width.
    setMinimumHeight(heightForWidth(width()));
    update();
}

void DocumentCanvas::setMaxColumnWidth(int width) {
    _maxColumn = width;
    _placedWidth = -1;
    updateGeometry();
    update();
}

double DocumentCanvas::columnWidth(int width) const {
    const double inner = std::max(0, width - 2 * kMargin);
    return _maxColumn > 0 ? std::min<double>(inner, _maxColumn) : inner;
}

void DocumentCanvas::placeAt(int width) const {
    if (_placedWidth == width) return;
    // PaintTarget takes a non-const device, hence the cast in this const method.
    const PaintTarget target{const_cast<DocumentCanvas*>(this), 1, true};
    _placed = _layout.place(target, columnWidth(width));
    _placedHeight = 0;
    for (const auto& p : _placed) _placedHeight += p->height;
    _placedWidth = width;
}

QRect DocumentCanvas::sheetRect() const {
    // With a 400 limit in a 1280-wide widget, the sheet is 400 + 24 = 424 wide and starts at x =
    // 428.
    const int sheet = std::min(width(), int(std::ceil(columnWidth(width()))) + 2 * kMargin);
    return {(width() - sheet) / 2, 0, sheet, height()};
}

int DocumentCanvas::heightForWidth(int width) const {
    placeAt(width);
    return int(std::ceil(_placedHeight)) + 2 * kMargin;
}

QSize DocumentCanvas::sizeHint() const {
    const int w = std::max(width(), 360);
    return {w, heightForWidth(w)};
}

void DocumentCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int h = heightForWidth(event->size().width());
    if (minimumHeight() != h) setMinimumHeight(h);
}

void DocumentCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    // A size query for another width, such as sizeHint's 360 minimum, may have replaced the cached
    // blocks.
    placeAt(width());
    const double column = columnWidth(width());
    double y = kMargin;
    const double x = (width() - column) / 2;
    for (const auto& p : _placed) {
        p->paint(painter, x, y);
        y += p->height;
    }
}

} // namespace documents
