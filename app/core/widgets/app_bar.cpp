/*
 * Lays out a back button, a title and a row of actions, and settles at each show whether the back
 * button appears. The constructor leaves that button hidden; showing the bar and clicking the
 * button each look the navigator up afresh, so no pointer to it is kept.
 */
#include "core/widgets/app_bar.h"
#include "core/navigation/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include "core/widgets/text_label.h"

namespace widgets {

AppBar::AppBar(const QString& title, QWidget* parent)
    : QWidget(parent), _back(new QToolButton(this)), _title(new widgets::TextLabel(title, this)), _actions(new QHBoxLayout) {
    setObjectName(QStringLiteral("AppBar"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(56);
    _back->setObjectName(QStringLiteral("AppBarBack"));
    _back->setText(QStringLiteral("←"));
    _back->setToolTip(tr("Back"));
    _back->setAccessibleName(tr("Back"));
    _back->setAutoRaise(true);
    _back->hide();
    connect(_back, &QToolButton::clicked, this, [this] {
        if (auto* nav = navigation::Navigator::of(this)) nav->maybePop();
    });
    _title->setObjectName(QStringLiteral("AppBarTitle"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 12, 0);
    layout->setSpacing(8);
    layout->addWidget(_back);
    // The stretch of 1 gives the title the spare width, which pushes the actions to the right end.
    layout->addWidget(_title, 1);
    layout->addLayout(_actions);
}

void AppBar::setTitle(const QString& title) { _title->setText(title); }
QString AppBar::title() const { return _title->text(); }
void AppBar::addAction(QWidget* action) { _actions->addWidget(action); }

void AppBar::showEvent(QShowEvent* event) {
    // Decided when shown: the page is then the navigator's top page.
    auto* nav = navigation::Navigator::of(this);
    // A bar on a page other than the navigator's current one, or with no navigator found, gets no
    // back button.
    _back->setVisible(nav && nav->canPop() && nav->currentPage() && nav->currentPage()->isAncestorOf(this));
    QWidget::showEvent(event);
}

} // namespace widgets
