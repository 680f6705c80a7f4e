/*
 * Turns icon names into text set in an icon font, either painted into a pixmap for a QIcon or
 * shown by a label. Both ways get their font from materialIconFont, which rests on one family
 * lookup shared by the whole process.
 */
#include "core/widgets/material_icon.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace widgets {

namespace {

QString iconFamily() {
    // The search runs once, on first use, and a failure is kept as well: a font file that appears
    // later is not seen until the program restarts.
    static const QString family = [] {
        const QStringList candidates{
            QCoreApplication::applicationDirPath() + "/data/assets/fonts/MaterialIcons-Regular.ttf",
            QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf")};
        for (const QString& path : candidates) {
            if (!QFile::exists(path)) continue;
            const int id = QFontDatabase::addApplicationFont(path);
            if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
                return QFontDatabase::applicationFontFamilies(id).first();
        }
        return QString();
    }();
    return family;
}

} // namespace

QFont materialIconFont(int pixelSize) {
    QFont font;
    const QString family = iconFamily();
    // Without a family the default font stays, and the icon's name shows as ordinary letters.
    if (!family.isEmpty()) font = QFont(family);
    font.setPixelSize(pixelSize);
    return font;
}

QIcon materialIcon(const QString& name, const QColor& color, int size) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // At a ratio of 2, size 24 gives 48 by 48 device pixels, while the painter still works in 24
    // by 24 coordinates.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color);
    painter.setFont(materialIconFont(size));
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    return QIcon(pixmap);
}

void showIcon(QLabel* label, const QString& name, const QString& word, int pixelSize) {
    label->setFont(materialIconFont(pixelSize));
    label->setTextFormat(Qt::PlainText);
    label->setText(name);
    label->setAccessibleName(word);
}

} // namespace widgets
