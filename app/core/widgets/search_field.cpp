#include "core/widgets/search_field.h"

#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"

#include <QAction>

namespace widgets {

SearchField::SearchField(const QString& hint, QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(hint);
    setAccessibleName(hint);
    _icon = addAction(materialIcon(QStringLiteral("search"), AppTheme::current().onSurfaceVariant, 20),
                      QLineEdit::LeadingPosition);
    _icon->setText(QStringLiteral("Search"));
}

void SearchField::setIconLook(const QColor& color, int size) {
    _icon->setIcon(materialIcon(QStringLiteral("search"), color, size));
}

void SearchField::offerClearing() {
    setClearButtonEnabled(true);
    // Qt makes the clear button from an action of its own, without a text: the button's text,
    // and so its name for screen readers, comes from that action.
    if (auto* clear = findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"), Qt::FindDirectChildrenOnly))
        clear->setText(kClearName);
}

} // namespace widgets
