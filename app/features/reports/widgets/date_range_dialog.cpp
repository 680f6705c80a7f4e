/*
 * Lets the user type or click a start and an end date and gives them back as a pair. The two text
 * fields hold the only state: a calendar click just writes into them, and each change of text runs
 * _check, which sets the message and enables OK. Both range() and _check read the fields through
 * readDate, so typed and clicked dates obey the same bounds. pick wraps this in a coroutine that
 * opens the dialog and waits for its end.
 */
#include "features/reports/widgets/date_range_dialog.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/calendar.h"
#include "core/widgets/dialog_result.h"
#include "core/widgets/spoken_message.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

namespace reports {

namespace {
const QString kFormat = QStringLiteral("d/M/yyyy");
}

DateRangeDialog::DateRangeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DateRangeDialog"));
    setWindowTitle(QStringLiteral("Select date range"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    _start = new QLineEdit(this);
    _end = new QLineEdit(this);
    for (auto [field, label] : {std::pair{_start, QStringLiteral("Start date")}, std::pair{_end, QStringLiteral("End date")}}) {
        field->setPlaceholderText(QStringLiteral("d/M/yyyy"));
        field->setAccessibleName(label);
        form->addRow(label, field);
        // A change of text runs _check, which uses _problem and _ok. Neither field may be given a
        // text before both are created further down.
        connect(field, &QLineEdit::textChanged, this, [this] { _check(); });
    }
    layout->addLayout(form);
    _calendar = new widgets::Calendar(this);
    _calendar->setAccessibleName(QStringLiteral("Calendar"));
    _calendar->setMinimumDate(firstDate());
    _calendar->setMaximumDate(QDate::currentDate());
    _calendar->setSelectedDate(QDate::currentDate());
    _calendar->setGridVisible(false);
    connect(_calendar, &QCalendarWidget::clicked, this, &DateRangeDialog::_picked);
    // This signal brings in the Enter key, so a date can be picked on the calendar without the
    // mouse.
    connect(_calendar, &QCalendarWidget::activated, this, &DateRangeDialog::_picked);
    layout->addWidget(_calendar);
    _problem = new widgets::TextLabel(this);
    AppTextStyles::bind(_problem, AppTextStyles::Kind::error);
    _problem->setWordWrap(true);
    widgets::markSpoken(_problem);
    layout->addWidget(_problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok, this);
    _ok = buttons->button(QDialogButtonBox::Ok);
    _ok->setDefault(true);
    _ok->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (range()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setTabOrder(_start, _end);
    setTabOrder(_end, _calendar);
    _check();
}

// Rejects a day that does not exist (31/2/2024) as well as one outside the bounds (31/12/2019).
// Today is read anew at each call.
std::optional<QDate> DateRangeDialog::readDate(const QString& text) {
    const QDate d = QDate::fromString(text.trimmed(), kFormat);
    if (!d.isValid() || d < firstDate() || d > QDate::currentDate()) return std::nullopt;
    return d;
}

std::optional<std::pair<QDate, QDate>> DateRangeDialog::range() const {
    const auto from = readDate(_start->text());
    const auto to = readDate(_end->text());
    // Equal dates pass, which gives a range of one day.
    if (!from || !to || *from > *to) return std::nullopt;
    return std::pair{*from, *to};
}

// From empty fields, a click on 5/3/2024 sets the start and one on 9/4/2024 the end; a third click
// starts a new range. With only a start set, a click before it replaces the start. An end that
// cannot be read counts as missing and is overwritten.
void DateRangeDialog::_picked(const QDate& date) {
    const auto from = readDate(_start->text());
    const bool startsAgain = !from || readDate(_end->text()) || date < *from;
    if (startsAgain) {
        _start->setText(date.toString(kFormat));
        _end->clear();
    } else {
        _end->setText(date.toString(kFormat));
    }
}

void DateRangeDialog::_check() {
    QString problem;
    const QString from = _start->text().trimmed(), to = _end->text().trimmed();
    // The format is tested first because range() is also empty for an unreadable date; only when
    // both dates can be read does its failure mean a wrong order. An empty field gives no message
    // and merely keeps OK disabled.
    if ((!from.isEmpty() && !readDate(from)) || (!to.isEmpty() && !readDate(to)))
        problem = QStringLiteral("Enter dates as day/month/year, from 1/1/2020 to today");
    else if (!from.isEmpty() && !to.isEmpty() && !range())
        problem = QStringLiteral("The start date is after the end date");
    // Checked as one types (OK waits for a range): spoken when it comes or changes.
    widgets::showSpoken(_problem, problem, widgets::Spoken::whenNew);
    _ok->setEnabled(range().has_value());
}

QCoro::Task<std::optional<std::pair<QDate, QDate>>> DateRangeDialog::pick(QWidget* parent) {
    QPointer<DateRangeDialog> dialog = new DateRangeDialog(parent);
    QCoro::Task<std::optional<int>> answering = widgets::runDialog(dialog);
    const std::optional<int> answer = co_await answering;
    // The dialog may be destroyed with its parent during the wait, so the pointer is tested before
    // use. An empty answer differs from Accepted and therefore counts as a cancel.
    if (!dialog || answer != QDialog::Accepted) co_return std::nullopt;
    co_return dialog->range();
}

} // namespace reports
