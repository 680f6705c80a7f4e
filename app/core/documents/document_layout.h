#pragma once
// A document as a column of rows (texts, spaces, rules, table rows, shaded bands), laid out
// across a given width and painted on any paint device: a PDF page, a printer, a widget.
// Sizes are in the layout's unit: points on a PDF page, logical pixels on the screen.
//
//   documents::DocumentLayout doc(10);             // base text size
//   doc.text("SALE INVOICE", {.size = 20, .bold = true});
//   doc.rule();
//   doc.row({{"Item", 3}, {"Qty"}, {"Price"}}, {.background = QColor(224, 224, 224), .padding = 6});
//   doc.repeatLastOnNewPage();                     // a table head, repeated on continued pages
//
// The fonts are the document fonts (DocumentFonts): Noto Sans with the Kannada and Malayalam
// faces for the letters it lacks, so that any script in a name or address is shaped and shown.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

namespace documents {

struct PlacedBlock;

enum class Align { left, center, right };

struct TextStyle {
    double size = 0;  // 0: the layout's base size
    bool bold = false;
    QColor color = Qt::black;
};

// One cell of a row. `flex` shares of the width left after the fixed cells; a cell with flex 0
// takes its text's natural width. `gapBefore` is room left empty before the cell.
struct Cell {
    QString text;
    int flex = 1;
    Align align = Align::left;
    bool bold = false;
    double gapBefore = 0;
};

struct RowOptions {
    std::optional<QColor> background;
    double padding = 0;  // inner space on all four sides of a shaded band
    double size = 0;     // text size of the cells; 0: the base size
    // A table row: each cell boxed in lines of this colour, its text `cellPadding` inside.
    std::optional<QColor> border;
    double cellPadding = 0;
};

// Where a layout is drawn: the device that measures and paints, how many device pixels one
// layout unit is, and whether bold texts are drawn heavier (an invoice PDF draws them in the
// regular face, so that only the embedded regular fonts are needed, and its titles stand out
// by size; the report PDFs draw them in the bold face, see renderPdf).
struct PaintTarget {
    QPaintDevice* device = nullptr;
    double unit = 1;
    bool drawBold = true;
};

class DocumentLayout {
public:
    explicit DocumentLayout(double baseSize = 10);
    ~DocumentLayout();
    DocumentLayout(DocumentLayout&&) noexcept;
    DocumentLayout& operator=(DocumentLayout&&) noexcept;

    double baseSize() const { return _baseSize; }

    DocumentLayout& text(const QString& text, TextStyle style = {}, Align align = Align::left);
    DocumentLayout& space(double height);
    // A line `thickness` thick across the full width, centred in a band `height` high.
    DocumentLayout& rule(double height = 16, double thickness = 1, QColor color = Qt::black);
    DocumentLayout& row(QList<Cell> cells, RowOptions options = {});
    // A text at the left edge and one at the right edge of one row, centred on each other.
    DocumentLayout& ends(const QString& left, const QString& right, TextStyle leftStyle = {},
                         TextStyle rightStyle = {});
    // The last row added is drawn again at the top of every continued page, until
    // stopRepeating(): pages that continue with the rows added after that get no head.
    DocumentLayout& repeatLastOnNewPage();
    DocumentLayout& stopRepeating();
    // The rows added from here on (totals, closing line) end the document on one page: where
    // they do not fit below the rows before them, the last row before them goes over to the new
    // page with them, so that no page holds the closing rows alone.
    DocumentLayout& keepRestTogether() {
        _keepFrom = _blocks.size();
        return *this;
    }

    // The text of every row in order, cells separated by tabs: what a reader of the page sees.
    QString plainText() const;

    // Blocks, measured and drawn by the renderers.
    struct Block;
    const std::vector<std::unique_ptr<Block>>& blocks() const { return _blocks; }
    // The index of the repeated head and of the first row that no longer gets it.
    std::optional<size_t> repeatedHead() const { return _head; }
    size_t repeatEnd() const { return _headEnd; }
    // The index of the first row kept together with the end, if any.
    std::optional<size_t> keptTogetherFrom() const { return _keepFrom; }

    // Every block laid out `width` device pixels wide, in order.
    std::vector<std::unique_ptr<PlacedBlock>> place(const PaintTarget& target, double width) const;
    // Height in device pixels of the whole layout `width` device pixels wide.
    double height(const PaintTarget& target, double width) const;
    // Paints the whole layout with its top-left corner at (x, y), in device pixels.
    void paint(QPainter& painter, const PaintTarget& target, double x, double y, double width) const;

    // The document font at `size` layout units for the target.
    static QFont font(const PaintTarget& target, double size, bool bold);

private:
    double _baseSize;
    std::vector<std::unique_ptr<Block>> _blocks;
    std::optional<size_t> _head;
    size_t _headEnd = static_cast<size_t>(-1);
    std::optional<size_t> _keepFrom;
};

// A block laid out at one width: its height and how to draw it.
struct PlacedBlock {
    virtual ~PlacedBlock() = default;
    double height = 0;
    virtual void paint(QPainter& painter, double x, double y) const = 0;
};

struct DocumentLayout::Block {
    virtual ~Block() = default;
    virtual std::unique_ptr<PlacedBlock> place(const PaintTarget& target, double width, double baseSize) const = 0;
    virtual QString plainText() const { return {}; }
};

} // namespace documents
