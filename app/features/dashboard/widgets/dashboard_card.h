#pragma once
// DashboardCard: one card of the dashboard and of the menu screens. It shows an icon box in
// the card's colour (with a red count badge when the value is above 0), the title and a status
// line, laid out as a row in windows at least 600 pixels wide and as a centred column below.
// A counting card whose count failed says so instead ("Count failed"), with no badge.
// Clicking it, or Enter/Space while it has the focus, pushes its route above the current page.
// It grows by 2 % while the pointer is over it. It is a button to screen readers (pressing it
// opens the route), named after its title and described by its status line.
#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QVariantAnimation>

#include <optional>

class QLabel;

class DashboardCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int narrowBelowWidth = 600;

    DashboardCard(QString title, QString icon, QString route, QColor color, std::optional<int> value = std::nullopt,
                  bool countFailed = false, QWidget* parent = nullptr);

    QString title() const { return _title; }
    QString route() const { return _route; }
    QColor color() const { return _color; }
    std::optional<int> value() const { return _value; }
    // The value, or 0 when absent.
    int count() const { return _value.value_or(0); }
    // Whether the card's count could not be made: its status says so, with no badge.
    bool countFailed() const { return _countFailed; }
    void setValue(std::optional<int> value, bool countFailed = false);

    bool isHovered() const { return _hovered; }
    bool isDesktopLayout() const { return _desktop; }
    QString statusText() const;
    // The badge's text; empty when no badge is shown.
    QString badgeText() const;

signals:
    void activated(const QString& route);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _build();
    QLabel* _statusText();
    QWidget* _iconBox();
    void _desktopLayout();
    void _mobileLayout();
    void _setHovered(bool hovered);
    void _applyInset();
    void _open();
    bool _windowIsWide() const;

    QString _title;
    QString _icon;
    QString _route;
    QColor _color;
    std::optional<int> _value;
    bool _countFailed = false;
    bool _hovered = false;
    bool _desktop = true;
    qreal _scale = 1.0;
    QVariantAnimation _hoverAnimation;
    QWidget* _content = nullptr;
};
