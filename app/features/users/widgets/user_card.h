#pragma once
// UserCard (grid) and UserTile (list): one user painted: an avatar (administrator icon for a
// branch administrator, else a person), the name and e-mail, and the role and status badges.
// The kit adds the "Edit" and red "Delete" buttons.
#include "core/listkit/item_delegate.h"
#include "core/theme/app_theme.h"

#include <QColor>

struct User;

class UserItemDelegate : public listkit::ItemDelegate {
public:
    explicit UserItemDelegate(Shape shape) : ItemDelegate(shape) {}

    struct Badge {
        QString text;
        QColor color;
    };
    // "Shop Admin" orange, "Branch Admin" blue, anything else "Staff" purple, in the theme's
    // chip shades.
    static Badge roleBadge(const QString& role, const ThemeData& theme = AppTheme::current());
    // "Active" green or "Inactive" red.
    static Badge statusBadge(bool status, const ThemeData& theme = AppTheme::current());

protected:
    void paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                      const QStyleOptionViewItem& option) const override;
};

class UserCard : public UserItemDelegate {
public:
    UserCard() : UserItemDelegate(Shape::card) {}
};

class UserTile : public UserItemDelegate {
public:
    UserTile() : UserItemDelegate(Shape::tile) {}
    int tileHeight() const override { return 96; }
};

// Paints a badge: the text in its colour on a pale ground of it; gives its rectangle.
QRect paintBadge(QPainter* painter, QPoint topLeft, const QString& text, const QColor& color, const QFont& font);
