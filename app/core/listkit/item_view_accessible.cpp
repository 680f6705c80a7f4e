/*
 * Answers accessibility queries about a painted list with a tree of three levels: view, item,
 * button. Qt asks the factory for the view's interface; each level's child() makes the next one on
 * demand, registers it with QAccessible and keeps just the id, which the destructor uses to delete
 * it. Text, state and geometry are read from the view and its model at each call, so there is no
 * copy to refresh. A press travels from a button through its item to the view, which receives it
 * as a click at a point.
 */
#include "core/listkit/item_view_accessible.h"

#include "core/listkit/painted_button_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWindow>

namespace listkit {
namespace {

class ItemAccessible;

// One painted button of an item.
class ButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ButtonAccessible(ItemAccessible* item, int position) : _item(item), _position(position) {}

    bool isValid() const override;
    // Painted buttons and items are not QObjects, so Qt cannot look their interfaces up by object;
    // the registered id is the way back to them.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? button().name : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override {
        return button().checkable ? QAccessible::CheckBox : QAccessible::Button;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        const PaintedButton b = button();
        s.checkable = b.checkable;
        s.checked = b.checked;
        return s;
    }
    // The cast matters because the action interface is a second base: its address differs from
    // that of the object, and a plain `this` turned into void* would be read as the wrong type.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        return button().checkable ? QStringList{toggleAction()} : QStringList{pressAction()};
    }
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Read afresh at each call, so name, checked state and place follow what the item has now.
    PaintedButton button() const;

    // Not owned. The item deletes its buttons in its destructor, so this pointer holds for the
    // button's whole life.
    ItemAccessible* _item;
    // A place in the item's button list, not an identity: if the list changes, this interface
    // speaks for whichever button now stands there.
    int _position;
};

// One item (a card or a tile) of the view.
class ItemAccessible : public QAccessibleInterface {
public:
    ItemAccessible(PaintedButtonView* view, const QModelIndex& index) : _view(view), _index(index) {}
    ~ItemAccessible() override {
        for (QAccessible::Id id : std::as_const(_buttons)) QAccessible::deleteAccessibleInterface(id);
    }

    PaintedButtonView* view() const { return _view; }
    QModelIndex index() const { return _index; }
    // Empty once the view or the row is gone, which makes childCount() 0 and child() null without
    // checks of their own.
    QList<PaintedButton> buttons() const {
        return isValid() ? _view->paintedButtons(_index) : QList<PaintedButton>{};
    }

    bool isValid() const override { return _view && _index.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return _view ? _view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(_view.data()); }
    int childCount() const override { return int(buttons().size()); }
    QAccessibleInterface* child(int i) const override {
        if (i < 0 || i >= childCount()) return nullptr;
        // Registration hands the interface to QAccessible's cache, so a repeated request must find
        // the same id rather than register a second interface for the same position.
        if (!_buttons.contains(i)) {
            auto* button = new ButtonAccessible(const_cast<ItemAccessible*>(this), i);
            _buttons.insert(i, QAccessible::registerAccessibleInterface(button));
        }
        return QAccessible::accessibleInterface(_buttons.value(i));
    }
    // Knows the buttons that child() has already made; anything else gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = _buttons.cbegin(); it != _buttons.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
        return -1;
    }
    // The point is in screen coordinates, as are the buttons' rectangles. Where two overlap, the
    // lower position wins.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) return {};
        return _index.data(Qt::AccessibleTextRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // visualRect() is relative to the viewport, screen readers want the screen: an item at (0, 80)
    // in a viewport whose corner is at (200, 100) is reported at (200, 180), its size unchanged.
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = _view->visualRect(_index);
        return QRect(_view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) return s;
        s.focusable = true;
        s.selectable = true;
        s.selected = _view->selectionModel() && _view->selectionModel()->isSelected(_index);
        s.focused = _view->hasFocus() && _view->currentIndex() == QModelIndex(_index);
        // An item partly in view still counts as visible: in a viewport 400 high, one starting at
        // y = 390 intersects it, one starting at y = 400 does not.
        if (!_view->viewport()->rect().intersects(_view->visualRect(_index))) s.invisible = s.offscreen = true;
        return s;
    }

private:
    // Becomes null when the view is destroyed, so an interface still held by a reader turns
    // invalid instead of dangling.
    QPointer<PaintedButtonView> _view;
    // Persistent, so it moves with its row as others are inserted or removed, and turns invalid
    // when its own row goes.
    QPersistentModelIndex _index;
    mutable QHash<int, QAccessible::Id> _buttons;
};

// Defined down here because these bodies need ItemAccessible to be a complete type.
bool ButtonAccessible::isValid() const { return _item->isValid() && _position < _item->buttons().size(); }
QWindow* ButtonAccessible::window() const { return _item->window(); }
QAccessibleInterface* ButtonAccessible::parent() const { return _item; }

PaintedButton ButtonAccessible::button() const {
    const QList<PaintedButton> all = _item->buttons();
    return _position < all.size() ? all.at(_position) : PaintedButton{};
}

// The button's rectangle is already in viewport coordinates, so the item's own offset must not be
// added.
QRect ButtonAccessible::rect() const {
    if (!isValid()) return {};
    const QRect r = button().rect;
    return QRect(_item->view()->viewport()->mapToGlobal(r.topLeft()), r.size());
}

// Either action name is taken, whatever the button's kind; other names and vanished buttons are
// ignored. The centre is worked out at the moment of the press, so it fits the present layout.
void ButtonAccessible::doAction(const QString& name) {
    if (!isValid() || (name != pressAction() && name != toggleAction())) return;
    _item->view()->clickAt(_item->index(), button().rect.center());
}

// The view: a list of its model's rows.
class ItemViewAccessible : public QAccessibleWidget {
public:
    explicit ItemViewAccessible(PaintedButtonView* view) : QAccessibleWidget(view, QAccessible::List) {}
    // Deleting an item's interface deletes its buttons' interfaces in turn.
    ~ItemViewAccessible() override {
        for (QAccessible::Id id : std::as_const(_items)) QAccessible::deleteAccessibleInterface(id);
    }

    // The cast holds because the factory makes this class for a PaintedButtonView alone.
    PaintedButtonView* view() const { return static_cast<PaintedButtonView*>(widget()); }

    int childCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }
    QAccessibleInterface* child(int row) const override {
        if (row < 0 || row >= childCount()) return nullptr;
        // A row's interface follows its item; one whose item moved or went is made again.
        if (auto it = _items.find(row); it != _items.end()) {
            auto* item = static_cast<ItemAccessible*>(QAccessible::accessibleInterface(it.value()));
            // With row 2 cached and a row inserted at the top, the cached index now says 3, so
            // child(2) discards it and makes a new one. The model is compared too, since an index
            // into a replaced model could have a matching row number.
            if (item && item->index().isValid() && item->index().row() == row && item->index().model() == view()->model())
                return item;
            QAccessible::deleteAccessibleInterface(it.value());
            _items.erase(it);
        }
        auto* item = new ItemAccessible(view(), view()->model()->index(row, 0));
        _items.insert(row, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    // Gives the row the item has now, not the key it was stored under, which may be out of date
    // after an insertion. For a removed row the invalid index itself yields -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || child->role() != QAccessible::ListItem) return -1;
        for (auto it = _items.cbegin(); it != _items.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return static_cast<const ItemAccessible*>(child)->index().row();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        return current.isValid() ? child(current.row()) : nullptr;
    }

private:
    // Keyed by the row at creation; an entry can be stale until child() checks it.
    mutable QHash<int, QAccessible::Id> _items;
};

// Returning null lets Qt go on to other factories and to the next base class.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    // Asked once for each class of the object's line of descent, this one among them.
    if (className == QLatin1String(PaintedButtonView::staticMetaObject.className()))
        if (auto* view = qobject_cast<PaintedButtonView*>(object)) return new ItemViewAccessible(view);
    return nullptr;
}

} // namespace

void installItemViewAccessibility() {
    // The initializer of a local static runs on the first call alone, so later views add no second
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

} // namespace listkit
