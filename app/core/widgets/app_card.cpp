/*
 * Wraps one widget in a styled frame with a drop shadow; the layout's margins are the only record
 * of the padding, and padding() reads them back.
 */
#include "core/widgets/app_card.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

namespace widgets {

AppCard::AppCard(QWidget* child, std::optional<QMargins> padding, QWidget* parent) : QFrame(parent), _child(child) {
    setObjectName(QStringLiteral("AppCard"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding.value_or(defaultPadding()));
    layout->setSpacing(0);
    // A null child leaves an empty card; any other becomes this card's child and is deleted with
    // it.
    if (child) layout->addWidget(child);
    // Elevation 1.5: a soft shadow just below the card.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 1.5);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);
}

QMargins AppCard::padding() const { return layout()->contentsMargins(); }

} // namespace widgets
