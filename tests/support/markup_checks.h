#pragma once
// Finds the labels that Qt would draw as markup: those set to rich text, and those left to
// guess whose text looks like markup. A screen showing data must have none (see TextLabel).
#include <QLabel>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

namespace testsupport {

inline QStringList labelsDrawnAsMarkup(const QWidget* root) {
    QStringList found;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        const Qt::TextFormat format = label->textFormat();
        if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(label->text())))
            found << label->objectName() + QLatin1String(": ") + label->text();
    }
    return found;
}

} // namespace testsupport
