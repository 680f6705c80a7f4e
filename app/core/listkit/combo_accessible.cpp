// What screen readers hear of a drop-down, for every QComboBox of the program: its label as its
// name, and the entry chosen as its text (the AT-SPI Text interface) and its value.
//
// Qt's own interface for QComboBox gives, on Linux, the entry chosen as the name and leaves the
// label to the AT-SPI "labelled by" relation of a buddy label, and many of ours have none (the
// label of a FormField round a ListPicker is the picker's buddy, not its drop-down's): "Account
// Head" was announced as "Cash". This one takes the name as any widget's: the
// accessible name (a FormField's label), else the text of the label whose buddy it is; only a
// drop-down that has neither is named by its entry.
//
// The entry cannot go as the value: Linux's accessibility bridge publishes no value text, only
// the name, the description, the relations, the states and the Text, Value, Action and table
// interfaces an interface implements. So the entry is the drop-down's own text, read when asked:
// the current item's text, or what is typed in an editable one, however it was set (a click, a
// key, the program). A change of it is announced as a change of that text (besides the value
// change Qt sends for a new current index), so a reader on the field hears the new entry.
// Its children (the popup list and, when editable, the line edit) and actions are those of Qt's.
#include "core/widgets/accessible_factories.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <memory>

namespace listkit {
namespace {

class ComboAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {
        // currentTextChanged comes for a new current item and for typing alike; Qt's own value
        // change for a new current index goes out besides.
        auto shown = std::make_shared<QString>(entryOf(combo));
        QObject::connect(combo, &QComboBox::currentTextChanged, combo, [combo, shown](const QString& now) {
            if (now == *shown) return;
            QAccessibleTextUpdateEvent changed(combo, 0, *shown, now);
            *shown = now;
            QAccessible::updateAccessibility(&changed);
        });
    }

    QComboBox* combo() const { return static_cast<QComboBox*>(object()); }
    static QString entryOf(const QComboBox* combo) {
        return combo->isEditable() && combo->lineEdit() ? combo->lineEdit()->text() : combo->currentText();
    }
    QString entry() const { return entryOf(combo()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString label = QAccessibleWidget::text(t); // the accessible name, else the buddy label
            return label.isEmpty() ? entry() : label;
        }
        if (t == QAccessible::Value) return entry();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        s.readOnly = !combo()->isEditable();
        return s;
    }

    // The text interface: the entry, read-only (typing goes to the line edit child).
    QString text(int start, int end) const override {
        const QString all = entry();
        if (end < 0 || end > all.size()) end = all.size();
        start = std::clamp(start, 0, int(end));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(entry().size()); }
    int cursorPosition() const override {
        return combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->cursorPosition() : 0;
    }
    void setCursorPosition(int) override {}
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // The popup list first, then the line edit of an editable drop-down.
    int childCount() const override { return combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) {
            QAbstractItemView* view = combo()->view();
            return QAccessible::queryAccessibleInterface(view->parentWidget() ? view->parentWidget() : view);
        }
        if (index == 1 && combo()->isEditable()) return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        QAbstractItemView* view = combo()->view();
        if (child->object() == view || child->object() == view->parentWidget()) return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!combo()->isEditable()) return nullptr;
        QLineEdit* edit = combo()->lineEdit();
        return QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y) ? child(1) : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return combo()->isEditable() ? child(1) : nullptr; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override {
        if (name != showMenuAction() && name != pressAction()) return;
        if (combo()->view()->isVisible()) combo()->hidePopup();
        else combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* comboInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("QComboBox"))
        if (auto* combo = qobject_cast<QComboBox*>(object)) return new ComboAccessible(combo);
    return nullptr;
}

void installComboInterface() { widgets::installAccessibleFactory(comboInterface); }
Q_COREAPP_STARTUP_FUNCTION(installComboInterface)

} // namespace
} // namespace listkit
