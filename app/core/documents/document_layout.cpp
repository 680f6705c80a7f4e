#include "core/documents/document_layout.h"

#include "core/documents/document_fonts.h"

#include <QPaintDevice>
#include <QPainter>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <optional>

namespace documents {

namespace {

// A text shaped and broken into lines at a width; its lines start at y = 0. A text that fits
// on one line is kept as its shaped glyphs and drawn as they are (most table cells): laying
// out a QTextLayout for each of thousands of cells, or shaping each cell's text again (and
// matching its font to the device) when it is drawn, is what made long tables slow.
struct Shaped {
    std::unique_ptr<QTextLayout> layout;
    double height = 0;
    double width = 0;  // widest line's natural width
    QColor color;
    // One line: its glyphs (placed from the line's top-left corner) and how far they are moved
    // right.
    QList<QGlyphRun> runs;
    double indent = 0;

    void paint(QPainter& painter, double x, double y) const {
        painter.setPen(color);
        if (layout) {
            layout->draw(&painter, QPointF(x, y));
            return;
        }
        for (const QGlyphRun& run : runs) painter.drawGlyphRun(QPointF(x + indent, y), run);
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

// A text measured and shaped as one plain line: its natural width (as the font's measures
// give it), its glyphs placed with the baseline `ascent` below the top, and that ascent.
struct Line {
    double width = 0;
    double ascent = 0;
    double height = 0;
    QList<QGlyphRun> runs;
};

Line shapeLine(const QString& text, const QFont& font, QPaintDevice* device) {
    const QFontMetricsF& fm = metricsOf(font, device);
    Line l;
    l.ascent = fm.ascent();
    l.height = fm.ascent() + fm.descent();
    if (text.isEmpty()) return l;
    l.width = fm.horizontalAdvance(text);
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e9);
        // The line's own baseline moved to the font's, where a drawn text puts it.
        line.setPosition(QPointF(0, l.ascent - line.ascent()));
    }
    layout.endLayout();
    l.runs = layout.glyphRuns();
    return l;
}

// The lines shaped while one layout is placed, by font and text: a table repeats its dates,
// names and amounts on many rows, each shaped once.
struct LineCache {
    struct ByFont {
        QFont font;
        QPaintDevice* device;
        QHash<QString, Line> lines;
    };
    std::vector<ByFont> fonts;

    const Line& line(const QString& text, const QFont& font, QPaintDevice* device) {
        ByFont* entry = nullptr;
        for (ByFont& f : fonts)
            if (f.device == device && f.font == font) entry = &f;
        if (!entry) entry = &fonts.emplace_back(ByFont{font, device, {}});
        auto it = entry->lines.constFind(text);
        if (it == entry->lines.constEnd()) it = entry->lines.insert(text, shapeLine(text, font, device));
        return *it;
    }
};

// The cache of the layout being placed (see DocumentLayout::place); none outside it.
LineCache*& currentLineCache() {
    static thread_local LineCache* cache = nullptr;
    return cache;
}

// `width` < 0: no wrapping (the natural width).
Shaped shape(const QString& text, const QFont& font, QPaintDevice* device, double width, Align align,
             const QColor& color) {
    Shaped s;
    s.color = color;
    if (plainLine(text)) {
        std::optional<Line> own;
        const Line& l = currentLineCache() ? currentLineCache()->line(text, font, device)
                                           : own.emplace(shapeLine(text, font, device));
        const double room = width >= 0 ? std::max(width, 0.0) : 1e9;
        if (l.width <= room) {
            s.runs = l.runs;
            s.width = l.width;
            s.height = l.height;
            if (width >= 0 && align == Align::right) s.indent = room - l.width;
            else if (width >= 0 && align == Align::center) s.indent = (room - l.width) / 2;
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
            // The one-line cells' glyphs of one face and colour go out as one run: a PDF writes
            // each run drawn with its own state, font and colour.
            struct Merged {
                QRawFont font;
                QColor color;
                QList<quint32> glyphs;
                QList<QPointF> positions;
            };
            QVarLengthArray<Merged, 4> merged;
            for (size_t i = 0; i < cells.size(); ++i) {
                const Shaped& cell = cells[i];
                const double left = x + padding + offsets[i] + cellPadding, top = y + padding + cellPadding;
                if (cell.layout) {
                    cell.paint(painter, left, top);
                    continue;
                }
                const QPointF at(left + cell.indent, top);
                for (const QGlyphRun& run : cell.runs) {
                    const QRawFont font = run.rawFont();
                    Merged* into = nullptr;
                    for (Merged& m : merged)
                        if (m.color == cell.color && m.font == font) into = &m;
                    if (!into) into = &merged.emplace_back(Merged{font, cell.color, {}, {}});
                    into->glyphs.append(run.glyphIndexes());
                    for (const QPointF& p : run.positions()) into->positions.append(p + at);
                }
            }
            for (const Merged& m : merged) {
                QGlyphRun run;
                run.setRawFont(m.font);
                run.setGlyphIndexes(m.glyphs);
                run.setPositions(m.positions);
                painter.setPen(m.color);
                painter.drawGlyphRun(QPointF(0, 0), run);
            }
            if (!border) return;
            painter.save();
            painter.setPen(QPen(*border, line));
            painter.setBrush(Qt::NoBrush);
            QVarLengthArray<QRectF, 16> rects;
            for (size_t i = 0; i < boxes.size(); ++i)
                rects.append(QRectF(x + padding + offsets[i], y + padding, boxes[i], height - 2 * padding));
            painter.drawRects(rects.data(), static_cast<int>(rects.size()));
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
    // Sized so that it is `size` layout units tall on the target, whatever the device's dpi.
    const double dpi = target.device ? target.device->logicalDpiY() : 72.0;
    const double points = size * target.unit * 72.0 / dpi;
    const bool heavy = bold && target.drawBold;
    const QStringList families = DocumentFonts::families();
    // The fonts last made, handed out again: copies of one font share its matched faces,
    // where a font made anew for each cell is matched to the faces again at each use.
    struct Made {
        QStringList families;
        double points;
        bool heavy;
        QFont font;
    };
    static std::vector<Made> made;
    for (const Made& m : made)
        if (m.points == points && m.heavy == heavy && m.families == families) return m.font;
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(points);
    f.setWeight(heavy ? QFont::Bold : QFont::Normal);
    f.setKerning(true);
    if (made.size() >= 16) made.erase(made.begin());
    made.push_back(Made{families, points, heavy, f});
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
    // One cache of shaped lines for the whole layout (an outer one when placing is nested),
    // given back when placing ends, also by a failure.
    struct CacheInUse {
        LineCache own;
        LineCache* const outer = currentLineCache();
        CacheInUse() {
            if (!outer) currentLineCache() = &own;
        }
        ~CacheInUse() { currentLineCache() = outer; }
    } cache;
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
