/*
 * Swaps a spinner with other content while work runs. WaitingPage shows its spinner or an error
 * text, and message() tells which from the label's visibility. BusyButtonFace stacks an empty page
 * and a spinner page over a button, and setBusy changes the page, the label and the enabled state
 * together.
 */
#include "core/listkit/busy_pieces.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/spinner.h"
#include "core/widgets/spoken_message.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

namespace listkit {

WaitingPage::WaitingPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    _spinner = new Spinner(36);
    _spinner->setAccessibleName(QStringLiteral("Loading"));
    _message = new widgets::TextLabel;
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    AppTextStyles::bind(_message, AppTextStyles::Kind::error);
    widgets::markSpoken(_message);
    layout->addStretch();
    layout->addWidget(_spinner, 0, Qt::AlignCenter);
    layout->addWidget(_message);
    layout->addStretch();
}

void WaitingPage::showLoading() {
    _spinner->setVisible(true);
    widgets::showSpoken(_message, QString());
}

void WaitingPage::showError(const QString& text) {
    _spinner->setVisible(false);
    // Spoken as it comes, not again as the form is drawn again with it.
    widgets::showSpoken(_message, text, widgets::Spoken::whenNew);
}

QString WaitingPage::message() const {
    // isVisibleTo asks whether the label would show if this page did, so the answer holds even
    // while the page itself is off screen.
    return _message->isVisibleTo(this) ? _message->text() : QStringLiteral("loading");
}

// The button needs an accessible name: setBusy(false) writes that name as the label, and without
// one the button would end up blank.
BusyButtonFace::BusyButtonFace(QPushButton* button, const QColor& spinnerColor) : _button(button) {
    auto* spinner = new Spinner(18);
    spinner->setColor(spinnerColor);
    spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    _face = new QStackedLayout(button);
    // StackAll keeps both pages visible and only raises the current one, which is why the
    // spinner's page is also hidden and shown by hand.
    _face->setStackingMode(QStackedLayout::StackAll);
    auto* blank = new QWidget;
    // The pages cover the whole button and would otherwise take its clicks.
    blank->setAttribute(Qt::WA_TransparentForMouseEvents);
    _face->addWidget(blank);
    // A stacked layout gives every page the whole button, which leaves a fixed-size spinner in
    // the top-left corner: a page of its own centres it.
    auto* middle = new QWidget;
    middle->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* centre = new QHBoxLayout(middle);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(spinner, 0, Qt::AlignCenter);
    _face->addWidget(middle);
    middle->setVisible(false);
}

void BusyButtonFace::setBusy(bool busy) {
    _button->setEnabled(!busy);
    _face->setCurrentIndex(busy ? 1 : 0);
    _face->widget(1)->setVisible(busy);
    _button->setText(busy ? QString() : _button->accessibleName());
}

} // namespace listkit
