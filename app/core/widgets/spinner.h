#pragma once
// A small indeterminate progress spinner: an arc in the theme's primary colour (or a given
// colour) that turns while the widget is visible.
#include <QColor>
#include <QTimer>
#include <QWidget>

#include <optional>

class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int diameter = 36, QWidget* parent = nullptr);
    void setColor(const QColor& color) { _color = color; update(); }
    QSize sizeHint() const override { return {_diameter, _diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int _diameter;
    int _angle = 0;
    std::optional<QColor> _color;
    QTimer _timer;
};
