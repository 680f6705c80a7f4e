#pragma once
// Where a window requested in logical pixels lands in physical pixels on a monitor of a given
// DPI, and the rectangle Qt needs to put it there.
#include <QRect>

struct LogicalPoint {
    unsigned int x = 0;
    unsigned int y = 0;
};

struct LogicalSize {
    unsigned int width = 0;
    unsigned int height = 0;
};

// The scale of a monitor: its DPI over the 96 of an unscaled one. A monitor that reports no
// DPI counts as unscaled.
double ScaleForDpi(double dpi);

// Origin and size multiplied by `scale`, each truncated toward zero.
QRect ScaledWindowRect(LogicalPoint origin, LogicalSize size, double scale);

// Qt places windows in its own device-independent pixels: a physical rectangle on a screen
// whose device pixel ratio is `devicePixelRatio` is that rectangle divided by the ratio.
QRect PhysicalToQtRect(const QRect& physical, double devicePixelRatio);
