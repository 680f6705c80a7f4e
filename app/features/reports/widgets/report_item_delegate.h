#pragma once
// The cards and tiles of the report screens, painted (no widget per row). A report describes
// one row as lines:
//   a card:  lines of a text at the left and one at the right, and dividers;
//   a tile:  an icon on a tinted square at the left, lines in the middle, and a right-aligned
//            column of a fixed width.
#include "core/listkit/item_delegate.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace reports {

struct Ink {
    enum class Kind { title, body, caption };
    Kind kind = Kind::body;
    int weight = 0; // 0: the style's own; else a QFont weight (600, 700)
    std::optional<QColor> color;
};

struct PaintLine {
    QString left;
    Ink leftInk;
    QString right;
    Ink rightInk;
    bool divider = false;
    // A line of `shares` parts across (one-line rows): each text with its share of the width.
    QList<QPair<QString, int>> columns;
};

struct PaintedItem {
    QString icon;                // Material icon name; "" none
    QColor iconColor;
    QList<PaintLine> lines;      // card body, or a tile's middle
    QList<PaintLine> side;       // a tile's right column
    int sideWidth = 100;
};

class ReportItemDelegate : public listkit::ItemDelegate {
public:
    using Describe = std::function<PaintedItem(const QModelIndex& index, Shape shape, int width)>;
    ReportItemDelegate(Shape shape, Describe describe, int tileHeight = 84, QObject* parent = nullptr);

    int tileHeight() const override { return _tileHeight; }
    void setTileHeight(int height) { _tileHeight = height; }

    static const QColor green;
    static const QColor red;
    static const QColor blue;

protected:
    void paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                      const QStyleOptionViewItem& option) const override;

private:
    Describe _describe;
    int _tileHeight;
};

} // namespace reports
