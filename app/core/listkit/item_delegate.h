#pragma once
// ItemDelegate: draws one item of a list screen, as a card (grid cell) or a tile (list row),
// without a widget per item. The kit draws the rounded card, the edit and the red delete
// icon buttons at the right end and the hover and focus marks; a kind's card or tile draws
// only its content (paintContent) in the room left of the buttons.
//
// Pointer: the edit button, or anywhere else on the card, asks to edit; the delete button
// asks to delete. Tooltips "Edit" and "Delete" show over the buttons.
#include "core/listkit/painted_button_view.h"
#include <QStyledItemDelegate>

namespace listkit {

class ItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Shape { card, tile };

    explicit ItemDelegate(Shape shape, QObject* parent = nullptr);

    Shape shape() const { return _shape; }
    // Whether the card shows the "Edit" and "Delete" buttons (true unless set). Without them
    // a click anywhere on the card asks to edit (the list decides what that does).
    void setButtons(bool shown) { _buttons = shown; }
    bool hasButtons() const { return _buttons; }
    // Whether a tap on the card outside its buttons edits (the default) or does nothing (the
    // card then acts only through its buttons).
    void setTapEdits(bool edits) { _tapEdits = edits; }
    bool tapEdits() const { return _tapEdits; }
    // Whether the card shows one menu button ("more_vert", tooltip "Menu") in place of the
    // "Edit" and "Delete" buttons; pressing it asks for the item's menu (the list builds it).
    void setMenuButton(bool shown) { _menu = shown; }
    bool hasMenuButton() const { return _menu; }
    // The size of one cell, gaps included (the view sets it for the grid; tiles take the
    // view's width and tileHeight()).
    void setCellSize(QSize size) { _cellSize = size; }
    QSize cellSize() const { return _cellSize; }
    // The height of a tile's card (the gap to the next tile comes on top).
    virtual int tileHeight() const { return 84; }

    // The card's rectangle within a cell and the buttons' rectangles within the card.
    QRect cardRect(const QRect& cell) const;
    static QRect editButtonRect(const QRect& card);
    static QRect deleteButtonRect(const QRect& card);
    // The menu button sits where the delete button would.
    static QRect menuButtonRect(const QRect& card) { return deleteButtonRect(card); }

    // A button painted on an item, as screen readers list it; a click at its centre presses it.
    using PaintedButton = listkit::PaintedButton;
    // The buttons painted on the item in `cell`: "Edit" and "Delete", or "Menu"; a kind that
    // paints more adds its own.
    virtual QList<PaintedButton> paintedButtons(const QRect& cell, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Helpers for content painters.
    // Draws `text` in `font` and `color` within `rect`, wrapped to at most `maxLines` lines,
    // the last one cut with an ellipsis; gives the height used.
    static int drawWrapped(QPainter* painter, const QRect& rect, const QString& text, const QFont& font,
                           const QColor& color, int maxLines);
    // One line cut with an ellipsis; gives the height used.
    static int drawLine(QPainter* painter, const QRect& rect, const QString& text, const QFont& font,
                        const QColor& color);
    // A filled circle of `diameter` at `topLeft` in `fill` holding `text` (a letter, or a
    // Material icon name when `icon`) in `ink`.
    static void drawAvatar(QPainter* painter, QPoint topLeft, int diameter, const QColor& fill, const QColor& ink,
                           const QString& text, bool icon);

signals:
    void editRequested(int row);
    void deleteRequested(int row);
    // `button`: the menu button's rectangle in the view's viewport.
    void menuRequested(int row, QRect button);

protected:
    // Draws the item's own content within `content` (the card minus its padding and buttons).
    virtual void paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                              const QStyleOptionViewItem& option) const = 0;

private:
    Shape _shape;
    bool _buttons = true;
    bool _tapEdits = true;
    bool _menu = false;
    QSize _cellSize;
};

} // namespace listkit
