/*
 * Stateless arithmetic that turns a DPI into a scale, logical pixels into physical ones, and
 * physical ones into Qt's.
 */
#include "window_geometry.h"

#include <cmath>

double ScaleForDpi(double dpi) { return dpi > 0.0 ? dpi / 96.0 : 1.0; }

QRect ScaledWindowRect(LogicalPoint origin, LogicalSize size, double scale) {
    auto scaled = [scale](unsigned int v) { return static_cast<int>(std::trunc(v * scale)); };
    return QRect(scaled(origin.x), scaled(origin.y), scaled(size.width), scaled(size.height));
}

QRect PhysicalToQtRect(const QRect& physical, double devicePixelRatio) {
    if (devicePixelRatio <= 0.0) devicePixelRatio = 1.0;
    // Rounding to nearest can recover what truncation dropped: at 1.5, 15 scales to 22, and 22 /
    // 1.5 = 14.67 gives 15, not 14.
    auto toQt = [devicePixelRatio](int v) { return static_cast<int>(std::lround(v / devicePixelRatio)); };
    return QRect(toQt(physical.x()), toQt(physical.y()), toQt(physical.width()), toQt(physical.height()));
}
