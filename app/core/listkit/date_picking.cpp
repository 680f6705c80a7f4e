/*
 * Asks for a day in a calendar dialog and makes a text field open that dialog. openCalendarOn
 * attaches a CalendarOpener to the field; a mouse release or an opening key on the field, or a
 * click on its icon, ends in openSoon, which runs askDate from the event loop. A valid day goes to
 * the `chosen` callback, while an invalid one, askDate's sign that nothing was picked, is dropped.
 */
#include "core/listkit/date_picking.h"

#include "core/theme/app_theme.h"
#include "core/widgets/calendar.h"
#include "core/widgets/dialog_result.h"
#include "core/widgets/material_icon.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace listkit {

QCoro::Task<QDate> askDate(QWidget* parent, QDate selected) {
    // The parent may be destroyed while the question is open and takes the dialog with it; the
    // QPointer then turns null.
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("DateDialog"));
    dialog->setWindowTitle(QStringLiteral("Date"));
    dialog->setAccessibleName(QStringLiteral("Date"));
    auto* calendar = new widgets::Calendar(dialog);
    calendar->setAccessibleName(QStringLiteral("Date"));
    calendar->setMinimumDate(QDate(2020, 1, 1));
    // Both end days can still be picked.
    calendar->setMaximumDate(QDate(2100, 1, 1));
    calendar->setSelectedDate(selected);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // A double click or Enter on a day answers at once, without the OK button.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    calendar->setFocus();
    QCoro::Task<std::optional<int>> answering = widgets::runDialog(dialog);
    const std::optional<int> answer = co_await answering;
    // A destroyed dialog, a missing answer and Cancel all give an invalid date. The check comes
    // before the calendar is read because the calendar is the dialog's child and dies with it.
    if (!dialog || answer != QDialog::Accepted) co_return QDate();
    co_return calendar->selectedDate();
}

namespace {

// The opener is a child of the field, so it needs no other owner.
class CalendarOpener : public QObject {
public:
    CalendarOpener(QLineEdit* field, std::function<QDate()> current, std::function<void(QDate)> chosen)
        : QObject(field), _field(field), _current(std::move(current)), _chosen(std::move(chosen)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != _field) return false;
        // The release of any mouse button opens the calendar.
        bool open = event->type() == QEvent::MouseButtonRelease;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            open = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        }
        // Other events, such as Tab, go on to the field as usual; an opening one is swallowed
        // below.
        if (!open) return false;
        openSoon();
        return true;
    }

public:
    // Opened after the event is done with, so the dialog never runs inside the field's (or its
    // icon's) handler. The calendar belongs to the field's screen and goes with it.
    void openSoon() {
        // `this` is the context of the timer and of the awaited answer, so neither callback runs
        // once the opener is gone.
        QTimer::singleShot(0, this, [this] {
            if (!_field) return;
            // The starting day is asked for at each opening, so the calendar follows changes made
            // since the field was set up.
            QCoro::connect(askDate(_field, _current()), this, [this](QDate day) {
                if (day.isValid()) _chosen(day);
            });
        });
    }

private:
    QPointer<QLineEdit> _field;
    std::function<QDate()> _current;
    std::function<void(QDate)> _chosen;
};

} // namespace

void openCalendarOn(QLineEdit* field, std::function<QDate()> current, std::function<void(QDate)> chosen) {
    // The user cannot type here, and this code writes no text either: a picked day shows in the
    // field only if `chosen` puts it there.
    field->setReadOnly(true);
    field->setToolTip(QStringLiteral("Pick a date (Enter or Space)"));
    auto* opener = new CalendarOpener(field, std::move(current), std::move(chosen));
    field->installEventFilter(opener);
    // The icon is a button of its own inside the field: its click never reaches the field's
    // filter, so it opens the calendar through its action.
    QAction* icon = field->addAction(widgets::materialIcon(QStringLiteral("calendar_today"), AppTheme::current().onSurfaceVariant, 20),
                                     QLineEdit::TrailingPosition);
    icon->setText(QStringLiteral("Choose date"));
    QObject::connect(icon, &QAction::triggered, opener, &CalendarOpener::openSoon);
}

} // namespace listkit
