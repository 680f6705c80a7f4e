#include "core/navigation/page_accessible.h"

#include "core/widgets/accessible_factories.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

namespace navigation {
namespace {

const char* const kPage = "navigatorPage";

class PageAccessible : public QAccessibleWidget {
public:
    explicit PageAccessible(QWidget* page) : QAccessibleWidget(page, QAccessible::Pane) {}
    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        if (t != QAccessible::Name || !s.isEmpty()) return s;
        // The title shown: a guarded route's page holds the title of its refusal too, hidden.
        for (const QLabel* title : widget()->findChildren<QLabel*>(QStringLiteral("AppBarTitle")))
            if (title->isVisibleTo(widget())) return title->text();
        return s;
    }
};

QAccessibleInterface* pageInterface(const QString&, QObject* object) {
    auto* page = qobject_cast<QWidget*>(object);
    return page && page->property(kPage).toBool() ? new PageAccessible(page) : nullptr;
}

void installPageInterface() { widgets::installAccessibleFactory(pageInterface); }
Q_COREAPP_STARTUP_FUNCTION(installPageInterface)

} // namespace

void markAsPage(QWidget* page) {
    page->setProperty(kPage, true);
    widgets::renewAccessibleInterface(page, QAccessible::Pane);
}

} // namespace navigation
