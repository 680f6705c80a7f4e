#pragma once
// The reports' date-range picker: a start and an end date, each typed as day/month/year
// (5/3/2024) or picked on the calendar (the first click the start, the next the end), from
// 1 January 2020 to today, with nothing chosen at first. "OK" (or Enter) takes the range once
// both dates are valid and the start is not after the end; "Cancel" or Escape gives nothing.
#include <QDate>
#include <QDialog>

#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

namespace reports {

class DateRangeDialog : public QDialog {
    Q_OBJECT
public:
    static QDate firstDate() { return QDate(2020, 1, 1); }

    explicit DateRangeDialog(QWidget* parent = nullptr);

    // The range chosen, or none while either date is missing or out of order.
    std::optional<std::pair<QDate, QDate>> range() const;
    QLineEdit* startField() const { return _start; }
    QLineEdit* endField() const { return _end; }
    QCalendarWidget* calendar() const { return _calendar; }

    // A typed date (d/M/yyyy) within the picker's bounds, or none.
    static std::optional<QDate> readDate(const QString& text);
    // Opens the picker and gives the chosen range, or none when it was cancelled (or went
    // with `parent`).
    static QCoro::Task<std::optional<std::pair<QDate, QDate>>> pick(QWidget* parent);

private:
    void _picked(const QDate& date);
    void _check();

    QLineEdit* _start;
    QLineEdit* _end;
    QCalendarWidget* _calendar;
    QLabel* _problem;
    QPushButton* _ok;
};

} // namespace reports
