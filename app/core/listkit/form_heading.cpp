/*
 * Supplies the decorated parts of a form: a heading row with a tinted avatar, a card that holds
 * the fields, and icons inside line edits. Colours are read from the palette once, when each part
 * is made, so a later palette change does not recolour them.
 */
#include "core/listkit/form_heading.h"

#include "core/listkit/form_shell.h"
#include "core/widgets/app_card.h"
#include "core/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

namespace listkit {

FormHeading::FormHeading(const QString& icon, const QString& text, QWidget* parent)
    : QWidget(parent), _icon(icon), _text(new widgets::TextLabel(text, this)) {
    setObjectName(QStringLiteral("FormHeading"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 8);
    row->setSpacing(12);
    auto* avatar = new widgets::TextLabel(this);
    avatar->setObjectName(QStringLiteral("FormHeadingAvatar"));
    const int diameter = 44;
    avatar->setFixedSize(diameter, diameter);
    avatar->setAlignment(Qt::AlignCenter);
    const QColor accent = palette().color(QPalette::Highlight);
    avatar->setPixmap(widgets::materialIcon(icon, accent, 24).pixmap(24, 24));
    QColor tint = accent;
    tint.setAlphaF(0.15);
    // HexArgb keeps the 15% alpha, which the default name() would drop, leaving a solid disc. Half
    // of 44 gives a radius of 22, so the square becomes a circle.
    avatar->setStyleSheet(QStringLiteral("QLabel#FormHeadingAvatar { background: %1; border-radius: %2px; }")
                              .arg(tint.name(QColor::HexArgb))
                              .arg(diameter / 2));
    row->addWidget(avatar);
    QFont f = _text->font();
    f.setPointSizeF(18);
    f.setWeight(QFont::DemiBold);
    _text->setFont(f);
    _text->setAccessibleName(text);
    row->addWidget(_text, 1);
}

QString FormHeading::text() const { return _text->text(); }

QVBoxLayout* addFormCard(FormShell* shell) {
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("FormCardRows"));
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // The card goes into the shell while still empty; rows added later to the returned layout
    // appear inside it.
    shell->addField(new widgets::AppCard(rows, QMargins(20, 20, 20, 20)));
    return column;
}

void addLeadingIcon(QLineEdit* edit, const QString& name) {
    const QColor ink = edit->palette().color(QPalette::PlaceholderText);
    // The action's text is the edit's accessible name at this moment, so call this after the edit
    // has been named, for instance by wrapping it in a FormField.
    edit->addAction(widgets::materialIcon(name, ink, 20), QLineEdit::LeadingPosition)->setText(edit->accessibleName());
}

} // namespace listkit
