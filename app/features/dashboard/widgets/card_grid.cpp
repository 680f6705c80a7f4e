/*
 * Lays out cards of equal size in rows, with column count and proportions depending on the
 * window's width. New cards and resizes both lead to _place, which sets the positions and then the
 * minimum height, so that a surrounding scroll area knows how far to scroll.
 */
#include "features/dashboard/widgets/card_grid.h"
#include "core/widgets/discard.h"

#include <cmath>

CardGrid::CardGrid(CardGridSpec spec, QWidget* parent) : QWidget(parent), _spec(spec) {
    setObjectName(QStringLiteral("CardGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CardGrid::setCards(const QList<QWidget*>& cards) {
    for (const auto& c : _cards) widgets::discard(c);
    _cards.clear();
    for (QWidget* c : cards) {
        c->setParent(this);
        // Setting a parent hides a widget, so it has to be shown again.
        c->show();
        _cards.append(c);
    }
    // Keyboard order follows the grid's order.
    for (int i = 1; i < cards.size(); ++i) setTabOrder(cards[i - 1], cards[i]);
    _place();
    updateGeometry();
}

bool CardGrid::_wide() const {
    const QWidget* w = window();
    // Measures the window, not the grid: a scroll bar that narrows the grid does not change the
    // number of columns.
    return (w ? w->width() : width()) >= _spec.breakpoint;
}

int CardGrid::columns() const {
    return _wide() ? _spec.wideColumns : _spec.narrowColumns;
}

qreal CardGrid::aspect() const {
    return _wide() ? _spec.wideAspect : _spec.narrowAspect;
}

int CardGrid::heightForWidth(int width) const {
    const int cols = columns();
    // Rounds up: 6 cards in 4 columns give (6 + 3) / 4 = 2 rows.
    const int rows = (int(_cards.size()) + cols - 1) / cols;
    if (rows == 0) return _spec.margins.top() + _spec.margins.bottom();
    // With width 1000, margins and spacing of 16 and 4 columns, 1000 - 32 - 48 = 920 remains, so a
    // cell is 230 wide. At aspect 1, two rows need 460 + 16 + 32 = 508.
    const qreal inner = width - _spec.margins.left() - _spec.margins.right() - _spec.spacing * (cols - 1);
    const qreal cellH = std::max<qreal>(1, inner / cols / aspect());
    return int(std::ceil(rows * cellH + (rows - 1) * _spec.spacing)) + _spec.margins.top() + _spec.margins.bottom();
}

QSize CardGrid::sizeHint() const {
    return {400, heightForWidth(400)};
}

void CardGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

void CardGrid::_place() {
    const int cols = columns();
    const qreal inner = width() - _spec.margins.left() - _spec.margins.right() - _spec.spacing * (cols - 1);
    const qreal cellW = std::max<qreal>(1, inner / cols);
    const qreal cellH = std::max<qreal>(1, cellW / aspect());
    for (int i = 0; i < _cards.size(); ++i) {
        // A missing card leaves its cell empty; later ones do not move up.
        if (!_cards[i]) continue;
        const int r = i / cols;
        const int c = i % cols;
        const qreal x = _spec.margins.left() + c * (cellW + _spec.spacing);
        const qreal y = _spec.margins.top() + r * (cellH + _spec.spacing);
        _cards[i]->setGeometry(QRectF(x, y, cellW, cellH).toRect());
    }
    const int needed = heightForWidth(width());
    // A new minimum can cause another resize and lead back here, so it is set only when it
    // differs.
    if (minimumHeight() != needed) setMinimumHeight(needed);
}
