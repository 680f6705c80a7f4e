/*
 * Writes a label's text and accessible name together; without a caption the name is the bare
 * figure, with no leading space.
 */
#include "core/widgets/figure_label.h"

#include <QLabel>

namespace widgets {

void showFigure(QLabel* label, const QString& caption, const QString& figure) {
    label->setTextFormat(Qt::PlainText);
    label->setText(figure);
    label->setAccessibleName(caption.isEmpty() ? figure : caption + QLatin1Char(' ') + figure);
}

} // namespace widgets
