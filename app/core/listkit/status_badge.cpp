/*
 * Measures and draws the chip; `paint` takes its rectangle from `size`, so a layout that calls
 * `size` with the same font reserves what is drawn.
 */
#include "core/listkit/status_badge.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace listkit {

QFont StatusBadge::font(int pixelSize, const QFont& base) {
    QFont f = base;
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::DemiBold);
    return f;
}

QSize StatusBadge::size(bool active, const QFont& font) {
    const QFontMetrics metrics(font);
    // Adds 8 px at each side and 2 px above and below: a 50 by 14 text gives a 66 by 18 chip.
    return {metrics.horizontalAdvance(text(active)) + 16, metrics.height() + 4};
}

QRect StatusBadge::paint(QPainter* painter, QPoint topLeft, bool active, const QFont& font) {
    const QRect chip(topLeft, size(active, font));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(chip), chip.height() / 2.0, chip.height() / 2.0);
    painter->fillPath(path, tint(active));
    painter->setPen(color(active));
    painter->setFont(font);
    painter->drawText(chip, Qt::AlignCenter, text(active));
    painter->restore();
    return chip;
}

} // namespace listkit
