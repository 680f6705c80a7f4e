/*
 * Lists the backups in a modal dialog and hands back the path of the chosen one, or none after a
 * skip. Each row carries its path as item data; picking a row stores it in _choice and closes the
 * dialog. The coroutine choose() opens the dialog, copies the choice when it finishes and returns
 * once the dialog object is destroyed.
 */
#include "features/auth/widgets/backup_dialog.h"

#include "core/navigation/stray_clicks.h"
#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"

#include <QCoroSignal>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include "core/widgets/text_label.h"

BackupDialog::BackupDialog(const Backups& backups, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Restore Backup"));
    setObjectName(QStringLiteral("BackupDialog"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new widgets::TextLabel(QStringLiteral("Restore Backup"), this);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    layout->addWidget(title);

    _list = new QListWidget(this);
    _list->setFixedWidth(300);
    _list->setAccessibleName(QStringLiteral("Backups"));
    const QIcon icon = widgets::materialIcon(QStringLiteral("restore"), AppTheme::current().primary);
    for (const auto& backup : backups) {
        auto* item = new QListWidgetItem(icon, backup.value(QStringLiteral("name")), _list);
        item->setData(Qt::UserRole, backup.value(QStringLiteral("path")));
    }
    // 40 pixels a row and 4 more: three backups give 124, and an empty list still has the height
    // of one row, 44.
    _list->setFixedHeight(qMax(1, _list->count()) * 40 + 4);
    _list->setIconSize(QSize(24, 24));
    layout->addWidget(_list);

    auto* buttons = new QDialogButtonBox(this);
    _skip = buttons->addButton(QStringLiteral("Skip"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    auto pick = [this](QListWidgetItem* item) {
        // Stored before accept(), which emits finished, where choose() reads it.
        _choice = item->data(Qt::UserRole).toString();
        accept();
    };
    connect(_list, &QListWidget::itemClicked, this, pick);
    connect(_list, &QListWidget::itemActivated, this, pick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Choosing a row replaces the store: a click or key meant for the login beneath it, which
    // it opens over, is not taken as a choice.
    navigation::guardAnswers(this);
}

QCoro::Task<std::optional<QString>> BackupDialog::choose(QWidget* screen, Backups backups) {
    QPointer<BackupDialog> dialog = new BackupDialog(backups, screen ? screen->window() : nullptr);
    // Shared with the handler below and separate from the dialog, so the answer outlives it.
    auto choice = std::make_shared<std::optional<QString>>();
    DialogCloseRelay relay;
    QObject::connect(dialog, &QDialog::finished, &relay, [dialog, choice] {
        if (dialog) *choice = dialog->choice();
        if (dialog) dialog->deleteLater();
    });
    // The wait is for the destruction, not for finished: a dialog destroyed along with its parent
    // window may never finish, and the coroutine would then hang. In that case the choice stays
    // empty.
    QObject::connect(dialog, &QObject::destroyed, &relay, &DialogCloseRelay::closed);
    dialog->setModal(true);
    // open() returns at once, so the wait below is in place before the user can answer.
    dialog->open();
    co_await qCoro(&relay, &DialogCloseRelay::closed);
    co_return *choice;
}
