#pragma once
// ESC/POS commands for printing a picture on a thermal printer: the picture in 24-dot
// double-density bit-image bands, then five line feeds and a full cut. A pixel prints as a dot
// when its grey level is below 128 of 255 (transparent pixels count as white paper).
#include <QByteArray>
#include <QImage>

namespace escpos {

// The picture scaled to `width` pixels (the height in proportion, rounded, nearest-neighbour
// sampling) and turned into the printer's stream, ending in the cut. An empty picture or a
// width outside 1..65535 gives an empty stream.
QByteArray rasterPrint(const QImage& picture, int width);

// Stream length for a picture `width` x `height` after scaling: 18 + ceil(height/24)*(3*width+6).
constexpr qsizetype streamLength(int width, int height) {
    return 18 + qsizetype((height + 23) / 24) * (3 * qsizetype(width) + 6);
}

} // namespace escpos
