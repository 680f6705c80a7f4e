/*
 * Draws a three-quarter arc and turns it by a timer that the show event starts and the hide event
 * stops. A tick adds 12 degrees every 40 ms, so a full turn takes 30 ticks, about 1.2 seconds.
 */
#include "core/widgets/spinner.h"

#include "core/theme/app_theme.h"

#include <QPainter>

Spinner::Spinner(int diameter, QWidget* parent) : QWidget(parent), _diameter(diameter) {
    setFixedSize(diameter, diameter);
    setAccessibleName(QStringLiteral("Loading"));
    _timer.setInterval(40);
    connect(&_timer, &QTimer::timeout, this, [this] {
        _angle = (_angle + 12) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int stroke = qMax(2, _diameter / 10);
    QPen pen(_color.value_or(AppTheme::current().primary), stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const QRectF r = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise when positive; the negated start
    // makes the arc turn clockwise.
    p.drawArc(r, -_angle * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent*) { _timer.start(); }
void Spinner::hideEvent(QHideEvent*) { _timer.stop(); }
