#pragma once
// Painting helpers for cards and tiles that show a record as an avatar and a column of text
// lines (the parties' lists): the avatar with the first letter of a name, and the lines
// stacked (centred in a card's height, from the top in a tile).
#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

namespace listkit {

// The fonts and colours of the title, body and caption text styles for `widget`.
struct CardFonts {
    CardFonts(const QWidget* widget, const QFont& base);
    QFont title, body, caption;
    QColor titleColor, bodyColor, captionColor;
};

struct CardLine {
    QString text;
    QFont font;
    QColor color;
    int maxLines = 1;
};

// "K" for "kaveri", "?" for an empty name.
QString initialOf(const QString& name);

// Draws a round avatar of `diameter` holding the name's initial at the left of `content`
// (centred in a card's height, at the top of a tile); gives the room right of it.
QRect paintInitialAvatar(QPainter* painter, const QRect& content, const QString& name, int diameter, bool centred);

// Draws `lines` one under the other in `room` (skipping empty ones), 4 apart; centred in the
// room's height when `centred`, together with `below` pixels the caller draws under them (a
// chip). Gives the bottom of the last line drawn.
int paintCardLines(QPainter* painter, const QRect& room, const QList<CardLine>& lines, bool centred, int below = 0);

// A rounded chip of `text` in `font`, `ink` on `fill`, with its top-left at `topLeft`.
QSize chipSize(const QString& text, const QFont& font);
QRect paintChip(QPainter* painter, QPoint topLeft, const QString& text, const QFont& font, const QColor& ink,
                const QColor& fill);

} // namespace listkit
