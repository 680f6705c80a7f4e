/*
 * Builds the question shown before a logout with unsent records and turns its answer into a bool.
 * The count picks the wording, the two buttons end the dialog as rejected or accepted, and the
 * coroutine waits on that result. Whatever is not an acceptance, a missing result included, comes
 * back as false.
 */
#include "features/auth/widgets/logout_question.h"

#include "core/navigation/stray_clicks.h"
#include "core/widgets/dialog_result.h"
#include "core/widgets/text_label.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The question's text for `unsent` records (none: they could not be counted).
QString logoutQuestionText(std::optional<int> unsent) {
    // The empty count is tested first, so both dereferences below it read a set value. A count of
    // 1 takes the singular sentence; 3 gives "3 records on this computer are not sent".
    const QString first = !unsent     ? QStringLiteral("Some records on this computer could not be counted and may not be "
                                                       "sent to the server yet.")
                          : *unsent == 1 ? QStringLiteral("1 record on this computer is not sent to the server yet.")
                                         : QStringLiteral("%1 records on this computer are not sent to the server yet.")
                                               .arg(*unsent);
    // An empty optional never equals 1, so an uncounted number gets "them", which agrees with
    // "Some records".
    const QString them = unsent == 1 ? QStringLiteral("it") : QStringLiteral("them");
    // arg() applies to this second sentence alone, and one call fills both places of %1.
    return first + QStringLiteral(" Go back to sync %1, or log out and keep %1 in this computer's backup, which the "
                                  "next sign-in offers to restore.")
                       .arg(them);
}

} // namespace

QCoro::Task<bool> askLogoutWithUnsent(QWidget* over, std::optional<int> unsent) {
    const QString title = QStringLiteral("Records not sent");
    // The QPointer turns null by itself if the dialog is destroyed, for instance together with its
    // parent window.
    QPointer<QDialog> dialog = new QDialog(over ? over->window() : nullptr);
    dialog->setObjectName(QStringLiteral("LogoutUnsentDialog"));
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    dialog->setMinimumWidth(380);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    auto* heading = new widgets::TextLabel(title, dialog);
    QFont font = heading->font();
    // Scaled from the label's own font: 10 points become 12.5.
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setBold(true);
    heading->setFont(font);
    column->addWidget(heading);
    auto* text = new widgets::TextLabel(logoutQuestionText(unsent), dialog);
    text->setObjectName(QStringLiteral("LogoutUnsentText"));
    text->setWordWrap(true);
    column->addWidget(text);
    auto* back = new QPushButton(QStringLiteral("Go back"), dialog);
    back->setObjectName(QStringLiteral("LogoutUnsentBack"));
    back->setAccessibleName(QStringLiteral("Go back"));
    auto* leave = new QPushButton(QStringLiteral("Log out"), dialog);
    leave->setObjectName(QStringLiteral("LogoutUnsentLeave"));
    leave->setAccessibleName(QStringLiteral("Log out"));
    // Enter presses the focused button; the one focused at first keeps the records on screen.
    back->setAutoDefault(true);
    // With autoDefault on both buttons, Enter follows the focus: after tabbing to "Log out" it
    // presses that one.
    leave->setAutoDefault(true);
    back->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addWidget(leave);
    column->addLayout(buttons);
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(leave, &QPushButton::clicked, dialog, &QDialog::accept);
    back->setFocus();
    navigation::guardAnswers(dialog);
    QCoro::Task<std::optional<int>> answering = widgets::runDialog(dialog);
    const std::optional<int> answer = co_await answering;
    // An empty answer compares unequal to Accepted and so gives false, as Rejected does.
    co_return answer == QDialog::Accepted;
}
