/*
 * Escapes text for widgets: one function doubles every ampersand, the other changes only text that
 * Qt's own guess takes for markup.
 */
#include "core/widgets/text_label.h"

#include <QTextDocument>

namespace widgets {

QString literalAmpersands(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

QString plainToolTip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

} // namespace widgets
