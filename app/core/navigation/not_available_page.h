#pragma once
// The page shown for a route name that the route table does not hold, and in place of a
// screen that is not part of the program yet: an app bar "Not Available" and one line of text.
#include <QWidget>

namespace navigation {

class NotAvailablePage : public QWidget {
    Q_OBJECT
public:
    explicit NotAvailablePage(const QString& routeName = {}, QWidget* parent = nullptr);
    QString routeName() const { return _routeName; }

private:
    QString _routeName;
};

} // namespace navigation
