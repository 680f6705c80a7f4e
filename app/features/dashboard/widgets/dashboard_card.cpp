/*
 * Builds a clickable card from child labels and paints its body, border and shadow itself.
 * Whatever changes the value, or carries the window across the width limit, goes through _build,
 * which throws the content widget away and makes a new row or column. Hovering drives an animation
 * of _scale, from which both the layout margins and the painted rectangle are worked out, so
 * content and body grow together. Clicks and keys meet in _open.
 */
#include "features/dashboard/widgets/dashboard_card.h"

#include "core/navigation/navigator.h"
#include "core/theme/app_text_styles.h"
#include "core/widgets/material_icon.h"
#include "core/format/formats.h"
#include "features/dashboard/dashboard_menus.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

namespace {
constexpr int kInset = 6;  // room around the card for its shadow and for growing on hover
// The card is white in both themes; its texts take ink for white.
const QColor kFill(Qt::white);
const QColor kTitleColor(0x21, 0x21, 0x21);
}  // namespace

DashboardCard::DashboardCard(QString title, QString icon, QString route, QColor color, std::optional<int> value,
                             bool countFailed, QWidget* parent)
    : QAbstractButton(parent), _title(std::move(title)), _icon(std::move(icon)), _route(std::move(route)),
      _color(std::move(color)), _value(value), _countFailed(countFailed) {
    setObjectName(QStringLiteral("DashboardCard"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(_title);
    AppTheme::keepGround(this, kFill);
    connect(this, &QAbstractButton::clicked, this, &DashboardCard::_open);
    _hoverAnimation.setDuration(180);
    // Each step of the animation moves the margins and repaints, since the labels follow the
    // layout but the card's body exists only in paintEvent.
    connect(&_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _scale = v.toReal();
        _applyInset();
        update();
    });
    // The layout must exist before _build, which adds the content through layout() and then sets
    // its margins.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kInset, kInset, kInset, kInset);
    _build();
}

// An equal value returns early and keeps the present widgets. Any other change rebuilds the
// content, because the badge is a label that is created only when there is text for it.
void DashboardCard::setValue(std::optional<int> value, bool countFailed) {
    if (value == _value && countFailed == _countFailed) return;
    _value = value;
    _countFailed = countFailed;
    _build();
}

QString DashboardCard::statusText() const {
    return dashboardCardStatus(_title, _value, _countFailed).text;
}

QString DashboardCard::badgeText() const {
    return _value && !_countFailed ? formats::countBadgeText(*_value) : QString();
}

// Measures the whole window, not the card: 600 counts as wide, 599 as narrow. A card without a
// parent is its own window, so its own width decides until it is placed in one.
bool DashboardCard::_windowIsWide() const {
    const QWidget* w = window();
    return (w ? w->width() : width()) >= narrowBelowWidth;
}

void DashboardCard::_build() {
    if (_content) {
        layout()->removeWidget(_content);
        // deleteLater leaves the old content alive until the event loop runs, so it is taken out
        // of the layout and hidden first; otherwise it would still show beneath the new one.
        _content->hide();
        _content->deleteLater();
    }
    // Must be set before the layout methods run, as they parent their labels to _content.
    _content = new QWidget(this);
    _content->setObjectName(QStringLiteral("DashboardCardContent"));
    layout()->addWidget(_content);
    _desktop = _windowIsWide();
    if (_desktop)
        _desktopLayout();
    else
        _mobileLayout();
    setAccessibleDescription(statusText());
    _applyInset();
    // A rebuild can happen while the card is on screen, and a child created then stays hidden
    // until it is shown.
    _content->show();
}

namespace {
// A one-line label that cuts its text with an ellipsis when it does not fit.
class ElidedLabel : public widgets::TextLabel {
public:
    using widgets::TextLabel::TextLabel;

protected:
    // The cut is made anew at each paint for the current width, so text() keeps the full wording
    // and a wider card shows more of it without further work.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        const QRect r = contentsRect();
        p.drawText(r, alignment() | Qt::TextSingleLine, fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};
}  // namespace

QLabel* DashboardCard::_statusText() {
    const CardStatus status = dashboardCardStatus(_title, _value, _countFailed);
    auto* label = new ElidedLabel(_content);
    label->setObjectName(QStringLiteral("DashboardCardStatus"));
    QFont f = label->font();
    f.setPixelSize(12);
    f.setWeight(status.semiBold ? QFont::DemiBold : QFont::Normal);
    label->setFont(f);
    AppTheme::setInk(label, AppTheme::readable(status.color, kFill));
    label->setAlignment(Qt::AlignCenter);
    // One line, cut with an ellipsis when the card is narrow.
    label->setText(status.text);
    label->setMinimumWidth(1);
    // Ignoring the width hint keeps a long status from forcing the card wider; the tooltip carries
    // the whole text when it is cut.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setToolTip(widgets::plainToolTip(status.text));
    return label;
}

QWidget* DashboardCard::_iconBox() {
    auto* box = new QWidget(_content);
    box->setObjectName(QStringLiteral("DashboardCardIconBox"));
    // The icon's 46 pixel square starts at y 8 and ends at the box's bottom, 54. The space above
    // and to its right is for the badge, which overlaps the icon's upper right corner.
    box->setFixedSize(64, 54);
    auto* icon = new widgets::TextLabel(box);
    icon->setObjectName(QStringLiteral("DashboardCardIcon"));
    icon->setGeometry(0, 8, 46, 46);
    icon->setAlignment(Qt::AlignCenter);
    widgets::showIcon(icon, _icon, _title, 24);
    QColor tint = _color;
    tint.setAlphaF(0.12);
    icon->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4); color: %5; border-radius: 10px;")
                            .arg(tint.red())
                            .arg(tint.green())
                            .arg(tint.blue())
                            .arg(tint.alphaF())
                            .arg(_color.name()));
    const QString badge = badgeText();
    if (!badge.isEmpty()) {
        auto* b = new widgets::TextLabel(badge, box);
        b->setObjectName(QStringLiteral("DashboardCardBadge"));
        QFont f = b->font();
        f.setPixelSize(10);
        f.setBold(true);
        b->setFont(f);
        b->setAlignment(Qt::AlignCenter);
        // The width grows with the text: 18 for one character, 22 for two, 26 for more. The centre
        // stays at x 50, as 46 - 9 + 4 = 41 for width 18 and 46 - 13 + 4 = 37 for width 26, whose
        // right edge, 63, still fits the box of 64.
        const int w = badge.size() > 2 ? 26 : (badge.size() > 1 ? 22 : 18);
        b->setGeometry(46 - w / 2 + 4, 0, w, 18);
        b->setStyleSheet(AppTheme::current().badgeCss() + QStringLiteral(" border-radius: 9px;"));
    }
    return box;
}

void DashboardCard::_desktopLayout() {
    auto* row = new QHBoxLayout(_content);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(14);
    row->addWidget(_iconBox(), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new ElidedLabel(_title, _content);
    title->setObjectName(QStringLiteral("DashboardCardTitle"));
    TextStyle style = AppTextStyles::title(this);
    style.weight = 600;
    style.applyTo(title);
    AppTheme::setInk(title, kTitleColor);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addStretch();
    texts->addWidget(title);
    QLabel* status = _statusText();
    // Replaces the centring that _statusText sets, which suits only the column layout.
    status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    texts->addWidget(status);
    texts->addStretch();
    row->addLayout(texts, 1);
    auto* arrow = new widgets::TextLabel(_content);
    arrow->setObjectName(QStringLiteral("DashboardCardArrow"));
    widgets::showIcon(arrow, QStringLiteral("arrow_forward_ios"), QStringLiteral("Open"), 16);
    arrow->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    row->addWidget(arrow, 0, Qt::AlignVCenter);
}

void DashboardCard::_mobileLayout() {
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    column->addStretch();
    column->addWidget(_iconBox(), 0, Qt::AlignHCenter);
    auto* title = new ElidedLabel(_title, _content);
    title->setObjectName(QStringLiteral("DashboardCardTitle"));
    TextStyle style = AppTextStyles::subtitle(this);
    style.weight = 600;
    style.applyTo(title);
    AppTheme::setInk(title, kTitleColor);
    title->setAlignment(Qt::AlignCenter);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(title);
    column->addWidget(_statusText());
    column->addStretch();
}

void DashboardCard::_applyInset() {
    // Growing by 2 % means the painted card and its content take a little of the inset.
    const int grow = qRound((_scale - 1.0) * width() / 2.0);
    const int inset = qMax(0, kInset - grow);
    layout()->setContentsMargins(inset, inset, inset, inset);
}

void DashboardCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int grow = qRound((_scale - 1.0) * width() / 2.0);
    const int inset = qMax(0, kInset - grow);
    const QRectF card = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Soft shadow: a few translucent rounded rectangles beneath the card.
    for (int i = 3; i >= 1; --i) {
        // Drawn from the largest to the smallest, before the body covers their middle. The layers
        // overlap, so the shadow is darkest near the card. The largest reaches 2 pixels sideways
        // and 3 below, within the resting inset of 6.
        QPainterPath shadow;
        shadow.addRoundedRect(card.adjusted(-i + 1, -i + 2, i - 1, i), 14 + i, 14 + i);
        p.fillPath(shadow, QColor(0, 0, 0, _hovered ? 14 : 9));
    }
    QPainterPath path;
    path.addRoundedRect(card, 14, 14);
    p.fillPath(path, kFill);
    // The thicker border in the card's own colour is the mark of keyboard focus.
    p.setPen(QPen(hasFocus() ? _color : QColor(0xE0, 0xE0, 0xE0), hasFocus() ? 2 : 1));
    p.drawPath(path);
}

void DashboardCard::_setHovered(bool hovered) {
    if (_hovered == hovered) return;
    _hovered = hovered;
    _hoverAnimation.stop();
    // Starting from the present scale lets a pointer that leaves halfway through the growth shrink
    // the card from there without a jump.
    _hoverAnimation.setStartValue(_scale);
    _hoverAnimation.setEndValue(hovered ? 1.02 : 1.0);
    _hoverAnimation.start();
    // The shadow's strength depends on _hovered rather than on the scale, so it changes at once.
    update();
}

void DashboardCard::enterEvent(QEnterEvent* event) {
    _setHovered(true);
    QAbstractButton::enterEvent(event);
}

void DashboardCard::leaveEvent(QEvent* event) {
    _setHovered(false);
    QAbstractButton::leaveEvent(event);
}

// These keys open the route on press and are not passed on, so the base class's own handling of
// Space cannot click the button a second time.
void DashboardCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        _open();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void DashboardCard::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // Rebuilds only when the window has crossed the limit since the last build. The inset is
    // renewed in either case, because the growth depends on the card's width.
    if (_windowIsWide() != _desktop) _build();
    _applyInset();
}

void DashboardCard::_open() {
    // Receivers connected directly run before the push, and the card must still exist when they
    // return. Without a navigator around the card, the signal is the only effect.
    emit activated(_route);
    if (auto* navigator = navigation::Navigator::of(this)) navigator->pushNamed(_route);
}
