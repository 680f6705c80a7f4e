/*
 * Packs a scaled picture into printer bytes, walking it in bands of 24 rows and, inside a band,
 * column by column with three bytes to a column. Setup commands go before the first band, feed and
 * cut after the last. The byte count is the one streamLength in the header computes, so the two
 * have to change together.
 */
#include "core/documents/escpos.h"

#include <cmath>

namespace escpos {

QByteArray rasterPrint(const QImage& picture, int width) {
    if (picture.isNull() || picture.width() <= 0 || width <= 0 || width > 0xFFFF) return {};
    const int height = std::max(1, int(std::lround(double(picture.height()) * width / picture.width())));
    QImage scaled = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                        .convertToFormat(QImage::Format_ARGB32);

    QByteArray out;
    out.reserve(streamLength(width, height));
    out.append("\x1B\x61\x31", 3);  // centre
    out.append("\x1C\x2E", 2);      // Kanji mode off
    // The explicit length matters: the command ends in a zero byte, which a length taken from the
    // string would drop.
    out.append("\x1B\x33\x00", 3);  // line spacing 0

    // One dot per pixel whose grey, over white paper, is below 128.
    const auto dark = [&](int x, int y) {
        const QRgb p = reinterpret_cast<const QRgb*>(scaled.constScanLine(y))[x];
        const int a = qAlpha(p);
        const int grey = (qGray(p) * a + 255 * (255 - a)) / 255;
        return grey < 128;
    };
    for (int top = 0; top < height; top += 24) {
        out.append("\x1B\x2A\x21", 3);  // bit image, 24-dot double density
        // Low byte first: a width of 576 (0x240) goes out as 0x40, 0x02.
        out.append(char(width & 0xFF));
        out.append(char((width >> 8) & 0xFF));
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < 3; ++k) {
                unsigned char byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int y = top + k * 8 + bit;
                    // The highest bit is the top dot; rows past the height in the last band stay
                    // blank.
                    if (y < height && dark(x, y)) byte |= 0x80 >> bit;
                }
                out.append(char(byte));
            }
        }
        out.append('\n');
    }
    out.append("\x1B\x32", 2);           // default line spacing
    out.append("\n\n\n\n\n", 5);         // feed past the cutter
    out.append("\x1D\x56\x30", 3);       // full cut
    return out;
}

} // namespace escpos
