/*
 * Builds the page once, in the constructor, as a column of bar and message owned by the page; the
 * route name is only stored for routeName() and does not change what is shown.
 */
#include "core/navigation/not_available_page.h"
#include "core/theme/app_text_styles.h"
#include "core/widgets/app_bar.h"

#include <QLabel>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

namespace navigation {

NotAvailablePage::NotAvailablePage(const QString& routeName, QWidget* parent) : QWidget(parent), _routeName(routeName) {
    setObjectName(QStringLiteral("NotAvailablePage"));
    auto* layout = new QVBoxLayout(this);
    // Without this the style's default margins would keep the bar off the page's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new widgets::AppBar(tr("Not Available"), this));
    auto* text = new widgets::TextLabel(tr("This page is not available."), this);
    text->setObjectName(QStringLiteral("NotAvailableText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    AppTextStyles::bind(text, AppTextStyles::Kind::body);
    // Stretch 1 against the bar's 0 gives the text the spare height, so its centring places it in
    // the middle of the space below the bar.
    layout->addWidget(text, 1);
}

} // namespace navigation
