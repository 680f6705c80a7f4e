#include "core/documents/document_layout.h"

#include "core/documents/document_fonts.h"

#include <QPaintDevice>
#include <QPainter>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace documents {

namespace {

// A text shaped and broken into lines at a width; its lines start at y = 0. A text that fits
// on one line is kept as the text alone and drawn straight with the painter (most table
// cells): laying out a QTextLayout for each of thousands of cells is what made long tables
// slow.
struct Shaped {
    std::unique_ptr<QTextLayout> layout;
    double height = 0;
    double width = 0;  // widest line's natural width
    QColor color;
    // One line: the text, its font, where its baseline lies and how far it is moved right.
    QString line;
    QFont font;
    double ascent = 0;
    double indent = 0;

    void paint(QPainter& painter, double x, double y) const {
        painter.setPen(color);
        if (layout) {
            layout->draw(&painter, QPointF(x, y));
            return;
        }
        if (line.isEmpty()) return;
        painter.setFont(font);
        painter.drawText(QPointF(x + indent, y + ascent), line);
    }
};

Qt::Alignment qtAlign(Align align) {
    switch (align) {
    case Align::center: return Qt::AlignHCenter;
    case Align::right: return Qt::AlignRight;
    case Align::left: break;
    }
    return Qt::AlignLeft;
}

// The font's measures on a device, kept for the fonts last asked for: a table asks for the
// same two or three fonts for every cell.
const QFontMetricsF& metricsOf(const QFont& font, QPaintDevice* device) {
    struct Entry {
        QFont font;
        int dpiX = 0, dpiY = 0;
        QFontMetricsF metrics;
    };
    static std::vector<Entry> cache;
    const int dpiX = device ? device->logicalDpiX() : 0, dpiY = device ? device->logicalDpiY() : 0;
    for (const Entry& e : cache)
        if (e.dpiX == dpiX && e.dpiY == dpiY && e.font == font) return e.metrics;
    if (cache.size() >= 8) cache.erase(cache.begin());
    cache.push_back(Entry{font, dpiX, dpiY, device ? QFontMetricsF(font, device) : QFontMetricsF(font)});
    return cache.back().metrics;
}

// Whether a text can be measured and drawn as one plain line: Latin letters alone (the base
// font holds them all, so the line's height is the base font's) and no breaks or tabs. Other
// scripts fall back to the Kannada or Malayalam faces, whose taller lines the text layout
// measures.
bool plainLine(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() >= 0x250) return false;
    return true;
}

// `width` < 0: no wrapping (the natural width).
Shaped shape(const QString& text, const QFont& font, QPaintDevice* device, double width, Align align,
             const QColor& color) {
    Shaped s;
    s.color = color;
    if (plainLine(text)) {
        const QFontMetricsF& fm = metricsOf(font, device);
        const double natural = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
        const double room = width >= 0 ? std::max(width, 0.0) : 1e9;
        if (natural <= room) {
            s.line = text;
            s.font = font;
            s.width = natural;
            s.height = fm.ascent() + fm.descent();
            s.ascent = fm.ascent();
            if (width >= 0 && align == Align::right) s.indent = room - natural;
            else if (width >= 0 && align == Align::center) s.indent = (room - natural) / 2;
            return s;
        }
    }
    s.layout = std::make_unique<QTextLayout>(text, font, device);
    QTextOption option(qtAlign(align));
    option.setWrapMode(width < 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    s.layout->setTextOption(option);
    s.layout->setCacheEnabled(true);
    s.layout->beginLayout();
    double y = 0;
    for (QTextLine line = s.layout->createLine(); line.isValid(); line = s.layout->createLine()) {
        // Unwrapped text is measured on a line wider than any text.
        line.setLineWidth(width >= 0 ? std::max(width, 0.0) : 1e9);
        line.setPosition(QPointF(0, y));
        y += line.height();
        s.width = std::max(s.width, line.naturalTextWidth());
    }
    s.layout->endLayout();
    s.height = y;
    return s;
}

double sizeOf(double size, double baseSize) { return size > 0 ? size : baseSize; }

// ---- blocks ----

struct TextBlock final : DocumentLayout::Block {
    QString text;
    TextStyle style;
    Align align;

    struct Placed final : PlacedBlock {
        Shaped shaped;
        void paint(QPainter& painter, double x, double y) const override { shaped.paint(painter, x, y); }
    };

    std::unique_ptr<PlacedBlock> place(const PaintTarget& t, double width, double base) const override {
        auto p = std::make_unique<Placed>();
        p->shaped = shape(text, DocumentLayout::font(t, sizeOf(style.size, base), style.bold), t.device, width, align,
                          style.color);
        p->height = p->shaped.height;
        return p;
    }
    QString plainText() const override { return text; }
};

struct SpaceBlock final : DocumentLayout::Block {
    double space;
    struct Placed final : PlacedBlock {
        void paint(QPainter&, double, double) const override {}
    };
    std::unique_ptr<PlacedBlock> place(const PaintTarget& t, double, double) const override {
        auto p = std::make_unique<Placed>();
        p->height = space * t.unit;
        return p;
    }
};

struct RuleBlock final : DocumentLayout::Block {
    double band, thickness;
    QColor color;
    struct Placed final : PlacedBlock {
        double width, thickness;
        QColor color;
        void paint(QPainter& painter, double x, double y) const override {
            painter.fillRect(QRectF(x, y + (height - thickness) / 2, width, thickness), color);
        }
    };
    std::unique_ptr<PlacedBlock> place(const PaintTarget& t, double width, double) const override {
        auto p = std::make_unique<Placed>();
        p->height = band * t.unit;
        p->width = width;
        p->thickness = thickness * t.unit;
        p->color = color;
        return p;
    }
    QString plainText() const override { return QStringLiteral("—"); }
};

struct RowBlock final : DocumentLayout::Block {
    QList<Cell> cells;
    RowOptions options;

    struct Placed final : PlacedBlock {
        std::vector<Shaped> cells;
        std::vector<double> offsets;
        std::vector<double> boxes; // a bordered row: each cell's box width
        std::optional<QColor> background, border;
        double width = 0, padding = 0, cellPadding = 0, line = 0;
        void paint(QPainter& painter, double x, double y) const override {
            if (background) painter.fillRect(QRectF(x, y, width, height), *background);
            for (size_t i = 0; i < cells.size(); ++i)
                cells[i].paint(painter, x + padding + offsets[i] + cellPadding, y + padding + cellPadding);
            if (!border) return;
            painter.save();
            painter.setPen(QPen(*border, line));
            painter.setBrush(Qt::NoBrush);
            for (size_t i = 0; i < boxes.size(); ++i)
                painter.drawRect(QRectF(x + padding + offsets[i], y + padding, boxes[i], height - 2 * padding));
            painter.restore();
        }
    };

    std::unique_ptr<PlacedBlock> place(const PaintTarget& t, double width, double base) const override {
        auto p = std::make_unique<Placed>();
        p->background = options.background;
        p->width = width;
        p->padding = options.padding * t.unit;
        p->border = options.border;
        p->cellPadding = options.border ? options.cellPadding * t.unit : 0;
        p->line = 0.5 * t.unit;
        const double inner = std::max(0.0, width - 2 * p->padding);
        const double size = sizeOf(options.size, base);

        // Fixed cells and gaps first; the flexible ones share what is left.
        std::vector<double> widths(cells.size(), 0);
        double fixed = 0;
        int shares = 0;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const Cell& c = cells[i];
            fixed += c.gapBefore * t.unit;
            if (c.flex <= 0) {
                widths[i] = shape(c.text, DocumentLayout::font(t, size, c.bold), t.device, -1, c.align, Qt::black).width;
                fixed += widths[i];
            } else {
                shares += c.flex;
            }
        }
        const double free = std::max(0.0, inner - fixed);
        double x = 0;
        double height = 0;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const Cell& c = cells[i];
            x += c.gapBefore * t.unit;
            if (c.flex > 0) widths[i] = shares > 0 ? free * c.flex / shares : 0;
            // A fixed cell is given a hair more than its measured width so it never wraps.
            double w = c.flex > 0 ? widths[i] : widths[i] + 0.01 * t.unit;
            if (p->border) {
                p->boxes.push_back(widths[i]);
                w = std::max(0.0, w - 2 * p->cellPadding);
            }
            p->cells.push_back(shape(c.text, DocumentLayout::font(t, size, c.bold), t.device, w, c.align, Qt::black));
            p->offsets.push_back(x);
            height = std::max(height, p->cells.back().height + 2 * p->cellPadding);
            x += widths[i];
        }
        p->height = height + 2 * p->padding;
        return p;
    }

    QString plainText() const override {
        QStringList texts;
        for (const Cell& c : cells) texts << c.text;
        return texts.join(QLatin1Char('\t'));
    }
};

struct EndsBlock final : DocumentLayout::Block {
    QString left, right;
    TextStyle leftStyle, rightStyle;

    struct Placed final : PlacedBlock {
        Shaped left, right;
        double width = 0;
        void paint(QPainter& painter, double x, double y) const override {
            left.paint(painter, x, y + (height - left.height) / 2);
            right.paint(painter, x + width - right.width, y + (height - right.height) / 2);
        }
    };

    std::unique_ptr<PlacedBlock> place(const PaintTarget& t, double width, double base) const override {
        auto p = std::make_unique<Placed>();
        p->width = width;
        const QFont rightFont = DocumentLayout::font(t, sizeOf(rightStyle.size, base), rightStyle.bold);
        p->right = shape(right, rightFont, t.device, -1, Align::left, rightStyle.color);
        p->right.width = std::min(p->right.width, width);
        // The left text wraps in the room the right one leaves.
        p->left = shape(left, DocumentLayout::font(t, sizeOf(leftStyle.size, base), leftStyle.bold), t.device,
                        std::max(0.0, width - p->right.width - 4 * t.unit), Align::left, leftStyle.color);
        p->height = std::max(p->left.height, p->right.height);
        return p;
    }
    QString plainText() const override { return left + QLatin1Char('\t') + right; }
};

} // namespace

DocumentLayout::DocumentLayout(double baseSize) : _baseSize(baseSize) {}
DocumentLayout::~DocumentLayout() = default;
DocumentLayout::DocumentLayout(DocumentLayout&&) noexcept = default;
DocumentLayout& DocumentLayout::operator=(DocumentLayout&&) noexcept = default;

QFont DocumentLayout::font(const PaintTarget& target, double size, bool bold) {
    QFont f;
    f.setFamilies(DocumentFonts::families());
    // Sized so that it is `size` layout units tall on the target, whatever the device's dpi.
    const double dpi = target.device ? target.device->logicalDpiY() : 72.0;
    f.setPointSizeF(size * target.unit * 72.0 / dpi);
    f.setWeight(bold && target.drawBold ? QFont::Bold : QFont::Normal);
    f.setKerning(true);
    return f;
}

DocumentLayout& DocumentLayout::text(const QString& text, TextStyle style, Align align) {
    auto b = std::make_unique<TextBlock>();
    b->text = text;
    b->style = style;
    b->align = align;
    _blocks.push_back(std::move(b));
    return *this;
}

DocumentLayout& DocumentLayout::space(double height) {
    auto b = std::make_unique<SpaceBlock>();
    b->space = height;
    _blocks.push_back(std::move(b));
    return *this;
}

DocumentLayout& DocumentLayout::rule(double height, double thickness, QColor color) {
    auto b = std::make_unique<RuleBlock>();
    b->band = height;
    b->thickness = thickness;
    b->color = color;
    _blocks.push_back(std::move(b));
    return *this;
}

DocumentLayout& DocumentLayout::row(QList<Cell> cells, RowOptions options) {
    auto b = std::make_unique<RowBlock>();
    b->cells = std::move(cells);
    b->options = options;
    _blocks.push_back(std::move(b));
    return *this;
}

DocumentLayout& DocumentLayout::ends(const QString& left, const QString& right, TextStyle leftStyle,
                                     TextStyle rightStyle) {
    auto b = std::make_unique<EndsBlock>();
    b->left = left;
    b->right = right;
    b->leftStyle = leftStyle;
    b->rightStyle = rightStyle;
    _blocks.push_back(std::move(b));
    return *this;
}

DocumentLayout& DocumentLayout::repeatLastOnNewPage() {
    if (!_blocks.empty()) _head = _blocks.size() - 1;
    _headEnd = static_cast<size_t>(-1);
    return *this;
}

DocumentLayout& DocumentLayout::stopRepeating() {
    _headEnd = _blocks.size();
    return *this;
}

QString DocumentLayout::plainText() const {
    QStringList lines;
    for (const auto& b : _blocks) {
        const QString t = b->plainText();
        if (!t.isNull()) lines << t;
    }
    return lines.join(QLatin1Char('\n'));
}

std::vector<std::unique_ptr<PlacedBlock>> DocumentLayout::place(const PaintTarget& target, double width) const {
    std::vector<std::unique_ptr<PlacedBlock>> placed;
    placed.reserve(_blocks.size());
    for (const auto& b : _blocks) placed.push_back(b->place(target, width, _baseSize));
    return placed;
}

double DocumentLayout::height(const PaintTarget& target, double width) const {
    double h = 0;
    for (const auto& p : place(target, width)) h += p->height;
    return h;
}

void DocumentLayout::paint(QPainter& painter, const PaintTarget& target, double x, double y, double width) const {
    for (const auto& p : place(target, width)) {
        p->paint(painter, x, y);
        y += p->height;
    }
}

} // namespace documents
