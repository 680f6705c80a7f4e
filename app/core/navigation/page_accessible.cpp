#include "core/navigation/page_accessible.h"

#include "core/widgets/accessible_factories.h"

#include <QLabel>
#include <QWidget>

namespace navigation {

void markAsPage(QWidget* page) {
    widgets::setAccessibleRole(page, QAccessible::Pane, [](const QWidget* w) {
        // The title shown: a guarded route's page holds the title of its refusal too, hidden.
        for (const QLabel* title : w->findChildren<QLabel*>(QStringLiteral("AppBarTitle")))
            if (title->isVisibleTo(w)) return title->text();
        return QString();
    });
}

} // namespace navigation
