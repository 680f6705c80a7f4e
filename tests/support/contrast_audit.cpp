#include "support/contrast_audit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QColor>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <cmath>

namespace testsupport {
namespace {

double luminance(QRgb c) {
    static const auto linear = [] {
        std::array<double, 256> table{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            table[i] = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return table;
    }();
    return 0.2126 * linear[qRed(c)] + 0.7152 * linear[qGreen(c)] + 0.0722 * linear[qBlue(c)];
}

double ratioOf(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text a widget shows and the palette role it draws it in; no text when it shows none.
struct ShownText {
    QString text;
    QPalette::ColorRole role = QPalette::NoRole;
};

ShownText shownText(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // Icons of the icon font are drawn as text but read as pictures.
        if (label->font().family().contains(QLatin1String("Material"), Qt::CaseInsensitive)) return {};
        return {label->text(), w->foregroundRole()};
    }
    // A field's action buttons and icon-only tool buttons show their text as a tool tip only.
    if (w->inherits("QLineEditIconButton")) return {};
    if (auto* button = qobject_cast<QToolButton*>(w); button && button->toolButtonStyle() == Qt::ToolButtonIconOnly &&
                                                       !button->icon().isNull())
        return {};
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return {button->text(), w->foregroundRole()};
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // A spin box's field shows its figure; a drop-down's search box its choice.
        if (!edit->text().isEmpty()) return {edit->text(), QPalette::Text};
        return {edit->placeholderText(), QPalette::PlaceholderText};
    }
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable())
        return {combo->currentText(), w->foregroundRole()};
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
        if (!edit->toPlainText().isEmpty()) return {edit->toPlainText(), QPalette::Text};
        return {edit->placeholderText(), QPalette::PlaceholderText};
    }
    if (auto* edit = qobject_cast<QTextEdit*>(w)) {
        if (!edit->toPlainText().isEmpty()) return {edit->toPlainText(), QPalette::Text};
        return {edit->placeholderText(), QPalette::PlaceholderText};
    }
    return {};
}

// "QLabel#DashboardCardStatus "Manage Transactions"" and the nearest named ancestors.
QString describe(QWidget* w, const QString& text) {
    QString shown = text.simplified();
    if (shown.size() > 40) shown = shown.left(39) + QChar(0x2026);
    QString where = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) where += QLatin1Char('#') + w->objectName();
    where += QStringLiteral(" \"%1\"").arg(shown);
    int named = 0;
    for (QWidget* p = w->parentWidget(); p && !p->isWindow() && named < 2; p = p->parentWidget()) {
        if (p->objectName().isEmpty() || p->objectName().startsWith(QLatin1String("qt_"))) continue;
        where += QStringLiteral(" < ") + p->objectName();
        ++named;
    }
    return where;
}

// The most common colour of `area` in `image`.
QColor commonestColour(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) ++counts[line[x] | 0xFF000000u];
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor(best);
}

int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The colour the text in `area` is drawn in: `ink` when the area shows it (a pixel at least
// two thirds of the way from the ground to it, as the cores of anti-aliased glyphs are), else
// (a widget that paints its text in a colour of its own) the area's colour that stands out
// most from the ground.
QColor drawnInk(const QImage& image, const QRect& area, const QColor& ink, const QColor& ground) {
    const QRect r = area.intersected(image.rect());
    const int far = distance(ink.rgb(), ground.rgb());
    QColor best = ink;
    double most = -1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            if (3 * distance(line[x], ink.rgb()) <= far) return ink;
            const double ratio = ratioOf(line[x], ground.rgb());
            if (ratio > most) {
                most = ratio;
                best = QColor(line[x]);
            }
        }
    }
    return best;
}

// `ink` with its alpha laid over `ground`.
QColor opaque(const QColor& ink, const QColor& ground) {
    const double a = ink.alphaF();
    if (a >= 1.0) return ink;
    const auto mix = [a](float top, float under) { return float(top * a + under * (1 - a)); };
    return QColor::fromRgbF(mix(ink.redF(), ground.redF()), mix(ink.greenF(), ground.greenF()),
                            mix(ink.blueF(), ground.blueF()));
}

// The widget's area that shows, scrolling it into sight in its scroll areas when it is out of it.
// Returns the area in the window's coordinates; empty when none of it shows. `scrolled` is set
// when a scroll area moved.
QRect shownArea(QWidget* w, bool* scrolled) {
    QRect area = w->visibleRegion().boundingRect();
    if (area.isEmpty()) {
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(p); scroll && scroll->widget() && scroll->widget()->isAncestorOf(w)) {
                scroll->ensureWidgetVisible(w, 0, 0);
                *scrolled = true;
            }
        area = w->visibleRegion().boundingRect();
    }
    if (area.isEmpty()) return {};
    return area.translated(w->mapTo(w->window(), QPoint(0, 0)));
}

// The days and weekday names of a calendar's grid: text drawn in the colours the calendar's
// model gives each cell (its formats), the chosen day in the highlighted text colour.
void auditCalendar(QCalendarWidget* calendar, const QImage& image, ContrastAudit& audit) {
    auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (!view || !view->isVisible() || !view->model()) return;
    QAbstractItemModel* model = view->model();
    QWidget* window = calendar->window();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect cell = view->visualRect(index).intersected(view->viewport()->rect());
            // Days out of the calendar's range cannot be chosen: left out as disabled widgets are.
            if (text.trimmed().isEmpty() || cell.isEmpty() || !(index.flags() & Qt::ItemIsEnabled)) continue;
            const QRect area = cell.translated(view->viewport()->mapTo(window, QPoint(0, 0)));
            const bool chosen = view->selectionModel() && view->selectionModel()->isSelected(index);
            QColor given = chosen ? view->palette().color(QPalette::HighlightedText)
                                  : index.data(Qt::ForegroundRole).value<QColor>();
            if (!given.isValid()) given = view->palette().color(QPalette::Text);
            const QColor ground = commonestColour(image, area);
            const QColor ink = drawnInk(image, area, opaque(given, ground), ground);
            const double ratio = ratioOf(ink.rgb(), ground.rgb());
            ++audit.texts;
            if (ratio < 4.5)
                audit.faults << QStringLiteral("%1: %2 on %3, %4:1")
                                    .arg(describe(calendar, text), ink.name(), ground.name())
                                    .arg(ratio, 0, 'f', 2);
        }
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) { return ratioOf(a.rgb(), b.rgb()); }

ContrastAudit contrastAudit(QWidget* root) {
    ContrastAudit audit;
    QWidget* window = root->window();
    QImage image;
    const auto grabWindow = [&] {
        QCoreApplication::processEvents();
        image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // A grab is in device pixels; areas are in logical ones.
        image.setDevicePixelRatio(1.0);
        const qreal ratio = window->devicePixelRatioF();
        if (ratio != 1.0) image = image.scaled(window->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    };
    grabWindow();
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (!w->isVisible() || !w->isEnabled() || w->width() <= 0 || w->height() <= 0) continue;
        if (auto* calendar = qobject_cast<QCalendarWidget*>(w)) auditCalendar(calendar, image, audit);
        const ShownText shown = shownText(w);
        if (shown.text.trimmed().isEmpty()) continue;
        bool scrolled = false;
        const QRect area = shownArea(w, &scrolled);
        if (area.isEmpty()) continue;
        if (scrolled) grabWindow();
        const QColor ground = commonestColour(image, area);
        const QColor ink = drawnInk(image, area, opaque(w->palette().color(shown.role), ground), ground);
        const double ratio = contrastRatio(ink, ground);
        ++audit.texts;

        if (ratio < 4.5)
            audit.faults << QStringLiteral("%1: %2 on %3, %4:1")
                                .arg(describe(w, shown.text), ink.name(), ground.name())
                                .arg(ratio, 0, 'f', 2);
    }
    audit.faults.removeDuplicates();
    return audit;
}

} // namespace testsupport
