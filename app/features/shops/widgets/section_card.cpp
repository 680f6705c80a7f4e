/*
 * Builds a card from two nested columns: the outer one holds the heading and, below it, an inner
 * one that takes the rows. Rows can therefore be added at any time after construction and still
 * land under the heading in call order.
 */
#include "features/shops/widgets/section_card.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/app_card.h"
#include "core/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

SectionCard::SectionCard(const QString& title, const QString& icon, QWidget* parent)
    : QWidget(parent), _title(title) {
    setObjectName(QStringLiteral("SectionCard"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* iconLabel = new widgets::TextLabel;
    iconLabel->setPixmap(widgets::materialIcon(icon, palette().color(QPalette::Highlight), 22).pixmap(22, 22));
    auto* titleLabel = new widgets::TextLabel(title);
    titleLabel->setObjectName(QStringLiteral("SectionTitle"));
    AppTextStyles::bind(titleLabel, AppTextStyles::Kind::title);
    head->addWidget(iconLabel);
    head->addWidget(titleLabel, 1);
    column->addLayout(head);

    // Kept apart from the heading's column so that its 12 pixel spacing does not come between the
    // rows.
    _rows = new QVBoxLayout;
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    column->addLayout(_rows);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new widgets::AppCard(content, QMargins(16, 16, 16, 8)));
}

// The layout hands the row to the card's content widget as its parent, which then owns and deletes
// it.
void SectionCard::addRow(QWidget* row) { _rows->addWidget(row); }
