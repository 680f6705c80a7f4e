#pragma once
// AppCard: the shared rounded card of list and form screens: corners of radius 10, a light
// shadow (elevation 1.5), no outer margin, and the content inset 16 left and right and 12 top
// and bottom unless another padding is given.
//
//   auto* card = new widgets::AppCard(form);                       // default padding
//   auto* card = new widgets::AppCard(form, QMargins(24, 24, 24, 24));
#include <QFrame>
#include <QMargins>

#include <optional>

namespace widgets {

class AppCard : public QFrame {
    Q_OBJECT
public:
    static QMargins defaultPadding() { return {16, 12, 16, 12}; }

    explicit AppCard(QWidget* child, std::optional<QMargins> padding = std::nullopt, QWidget* parent = nullptr);

    QWidget* child() const { return _child; }
    QMargins padding() const;

private:
    QWidget* _child;
};

} // namespace widgets
