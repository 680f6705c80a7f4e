#pragma once
// Two pieces every form that loads and saves shows: the page that stands in for the form while
// the lists it needs load (a spinner, or the error text), and the small spinner that takes the
// place of a button's label while the button's work runs.
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedLayout;
class Spinner;

namespace listkit {

class WaitingPage : public QWidget {
public:
    explicit WaitingPage(QWidget* parent = nullptr);
    void showLoading();
    void showError(const QString& text);
    // "loading" while the spinner shows, else the error text.
    QString message() const;

private:
    Spinner* _spinner;
    QLabel* _message;
};

// Lays a spinner over button, in its middle. While busy the button is disabled, its label
// gives way to the spinner; afterwards the label is its accessible name again.
class BusyButtonFace {
public:
    BusyButtonFace(QPushButton* button, const QColor& spinnerColor);
    void setBusy(bool busy);

private:
    QPushButton* _button;
    QStackedLayout* _face;
};

} // namespace listkit
