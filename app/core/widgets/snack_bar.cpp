/*
 * Shows a message as a label that is a direct child of the window and finds it again by its object
 * name, so no list of bars is kept. Replacing a bar and its time running out end it the same way:
 * marked dismissed, hidden, then deleted by the event loop. The error form is the plain one with a
 * style put on it.
 */
#include "core/widgets/snack_bar.h"

#include "core/theme/app_theme.h"
#include "core/widgets/spoken_message.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include "core/widgets/text_label.h"

namespace widgets {
namespace {

// Keeps the snack bar at the bottom of its window while the window is resized.
class SnackBar : public TextLabel {
public:
    SnackBar(const QString& text, QWidget* window) : TextLabel(text, window) {
        setObjectName(QStringLiteral("SnackBar"));
        setWordWrap(true);
        setAccessibleName(text);
        markSpoken(this); // spoken as it shows
        // A message never takes a click meant for the control under it ("Save", "Confirm").
        setAttribute(Qt::WA_TransparentForMouseEvents);
        window->installEventFilter(this);
    }
    // The width comes first because the height of wrapped text depends on it. A window 400 wide
    // gives a bar of 376 at x 12; one 1000 wide gives the full 560 at x 220.
    void place() {
        QWidget* w = parentWidget();
        const int margin = 12;
        const int width = qMin(w->width() - 2 * margin, 560);
        setFixedWidth(qMax(width, 0));
        adjustSize();
        move((w->width() - this->width()) / 2, w->height() - height() - margin);
        raise();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) place();
        // The resize is only watched: false lets the window handle it too.
        return false;
    }
};

} // namespace

QLabel* currentSnackBar(const QWidget* context) {
    if (!context) return nullptr;
    for (QLabel* l : context->window()->findChildren<QLabel*>(QStringLiteral("SnackBar"), Qt::FindDirectChildrenOnly))
        if (!l->property("dismissed").toBool()) return l;
    return nullptr;
}

QLabel* showSnackBar(QWidget* context, const QString& text, int milliseconds) {
    if (!context) return nullptr;
    QWidget* window = context->window();
    if (QLabel* old = currentSnackBar(window)) {
        // deleteLater() leaves the old bar a child of the window until the event loop deletes it;
        // the mark keeps currentSnackBar() from returning it meanwhile.
        old->setProperty("dismissed", true);
        old->hide();
        old->deleteLater();
    }
    auto* bar = new SnackBar(text, window);
    bar->place();
    announce(bar);
    QPointer<QLabel> guard(bar);
    // With the bar as the timer's context, a bar replaced and deleted early takes its pending call
    // with it.
    QTimer::singleShot(milliseconds, bar, [guard] {
        if (!guard) return;
        guard->setProperty("dismissed", true);
        guard->hide();
        guard->deleteLater();
    });
    return bar;
}

QLabel* showErrorSnackBar(QWidget* context, const QString& text, int milliseconds) {
    QLabel* bar = showSnackBar(context, text, milliseconds);
    if (bar) {
        bar->setProperty("error", true);
        const ThemeData& theme = AppTheme::current();
        bar->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 4px; padding: 14px 16px;")
                               .arg(theme.error.name(), theme.onError.name()));
    }
    return bar;
}

} // namespace widgets
