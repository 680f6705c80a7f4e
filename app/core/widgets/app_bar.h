#pragma once
// AppBar: the bar at the top of a page: a back button (only when the page's navigator has a
// page below it), the title, and room for action widgets on the right. Its colours come from
// the theme (object name "AppBar").
//
//   auto* bar = new widgets::AppBar(tr("Products"));
//   bar->addAction(syncButton);
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace widgets {

class AppBar : public QWidget {
    Q_OBJECT
public:
    explicit AppBar(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // Adds a widget (usually a tool button with a tooltip) to the right end.
    void addAction(QWidget* action);
    QToolButton* backButton() const { return _back; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QToolButton* _back;
    QLabel* _title;
    QHBoxLayout* _actions;
};

} // namespace widgets
