#pragma once
// Picking a document's date: a read-only field that opens a calendar (2020 to 2100) when it is
// clicked or gets Enter or Space, and hands the chosen day back. The sale, estimate and voucher
// forms use it for their "Date" field.
#include <QDate>
#include <functional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QWidget;

namespace listkit {

// The calendar dialog, titled and named "Date", on `selected`; the day chosen, or an invalid
// date when it was cancelled or went with `parent`.
QCoro::Task<QDate> askDate(QWidget* parent, QDate selected);

// Makes `field` open the calendar on a click, Enter or Space, and gives it a calendar icon
// ("Choose date") whose click opens it too; `current` gives the day to show, `chosen` takes
// the day picked. The field stays read-only; the filter lives as long as it.
void openCalendarOn(QLineEdit* field, std::function<QDate()> current, std::function<void(QDate)> chosen);

} // namespace listkit
