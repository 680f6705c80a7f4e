/*
 * Builds a window-modal question, shows it and returns without waiting. The two buttons end the
 * dialog through reject or accept, and the caller's callback hangs on the accepted signal, so
 * Cancel, Escape and closing the window run nothing. The returned pointer is good only while the
 * dialog is open, so a caller that keeps it should hold it in a QPointer.
 */
#include "core/listkit/confirm_dialog.h"
#include "core/navigation/stray_clicks.h"
#include "core/theme/app_theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

namespace listkit {

QString deleteMessage(const QString& name) {
    return QStringLiteral("Are you sure you want to delete \"") + name + QStringLiteral("\"?");
}

QDialog* confirmDelete(QWidget* parent, const QString& title, const QString& name, std::function<void()> onConfirmed,
                       const QString& text) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("ConfirmDeleteDialog"));
    // Without this each answered dialog would stay, hidden, until its parent is destroyed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    dialog->setMinimumWidth(360);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    auto* heading = new widgets::TextLabel(title, dialog);
    heading->setObjectName(QStringLiteral("ConfirmDeleteTitle"));
    QFont hf = heading->font();
    hf.setPixelSize(18);
    hf.setWeight(QFont::DemiBold);
    heading->setFont(hf);
    column->addWidget(heading);
    auto* message = new widgets::TextLabel(text.isEmpty() ? deleteMessage(name) : text, dialog);
    message->setObjectName(QStringLiteral("ConfirmDeleteMessage"));
    message->setWordWrap(true);
    column->addWidget(message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("ConfirmDeleteCancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    cancel->setDefault(true);
    auto* confirm = new QPushButton(QStringLiteral("Delete"), dialog);
    confirm->setObjectName(QStringLiteral("ConfirmDeleteButton"));
    confirm->setAccessibleName(QStringLiteral("Delete"));
    // The colour is read once, while the dialog is built, and name() writes it as #rrggbb, a form
    // style sheets accept.
    confirm->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(AppTheme::current().errorText.name()));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    // The callback is moved into the connection, so whatever it captured lives until the dialog is
    // gone. An empty callback is allowed and skipped, as calling an empty std::function throws.
    QObject::connect(dialog, &QDialog::accepted, dialog, [onConfirmed = std::move(onConfirmed)] {
        if (onConfirmed) onConfirmed();
    });
    // Modality has to be set before show(): changing it on a visible window has no effect.
    dialog->setWindowModality(Qt::WindowModal);
    navigation::guardAnswers(dialog);
    // Nothing awaits the answer (onConfirmed acts on it), so no task is left waiting on a
    // question that is never answered.
    dialog->show();
    // With the focus here, Space cancels as Enter does until the user moves to the other button.
    cancel->setFocus();
    return dialog;
}

} // namespace listkit
