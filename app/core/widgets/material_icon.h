#pragma once
// Icons of the Material icon font, drawn through the font's ligatures ("receipt_long",
// "visibility_off"). The font is the one copied into data/assets/fonts at build time.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QLabel;

namespace widgets {

// The icon font at `pixelSize`; the default font when the icon font cannot be loaded.
QFont materialIconFont(int pixelSize);
// The icon `name` in `color`, `size` logical pixels square.
QIcon materialIcon(const QString& name, const QColor& color, int size = 24);
// Shows the icon `name` in `label` at `pixelSize`; screen readers announce it as `word`, never
// as the font's ligature name.
void showIcon(QLabel* label, const QString& name, const QString& word, int pixelSize);

} // namespace widgets
