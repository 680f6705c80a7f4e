#pragma once
// StatusBadge: the "ACTIVE" / "INACTIVE" chip of list cards and tiles: the text in the status
// colour (green #16A34A, red #DC2626) on a 15 % tint of it, with rounded ends. Cards are
// painted, so the chip is a painting helper.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace listkit {

class StatusBadge {
public:
    static QString text(bool active) { return active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"); }
    static QColor color(bool active) { return active ? QColor(0x16, 0xA3, 0x4A) : QColor(0xDC, 0x26, 0x26); }
    static QColor tint(bool active) {
        QColor c = color(active);
        c.setAlphaF(0.15);
        return c;
    }
    // The chip's font: `pixelSize`, semi-bold.
    static QFont font(int pixelSize, const QFont& base = QFont());
    static QSize size(bool active, const QFont& font);
    // Draws the chip with its top-left corner at `topLeft`; gives its rectangle.
    static QRect paint(QPainter* painter, QPoint topLeft, bool active, const QFont& font);
};

} // namespace listkit
