/*
 * Walks the accessibility tree below a widget and collects a message for each fault a screen
 * reader user would meet: controls without a name, names that differ from the one given, icon
 * ligatures read as text, and focusable widgets that expose no control role. The walk is recursive
 * and depth first, and appends to one shared list. Each message carries the path of the element,
 * so that it can be found in the window.
 */
#include "support/accessibility_audit.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QWidget>

namespace testsupport {
namespace {

// List items and cells count as well, so each row or cell reached must have something to read out.
bool isControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::MenuItem:
    case QAccessible::ListItem:
    case QAccessible::Cell:
        return true;
    default:
        return false;
    }
}

bool isBareContainer(QAccessible::Role role) {
    return role == QAccessible::Client || role == QAccessible::Grouping || role == QAccessible::Pane ||
           role == QAccessible::NoRole;
}

// Builds a path from the element up to its window, using the object name or, without one, the
// class name. A button could give: role 43 "Save" < saveButton < QDialog.
QString describe(QAccessibleInterface* iface) {
    QString where = QStringLiteral("role %1").arg(int(iface->role()));
    const QString name = iface->text(QAccessible::Name);
    if (!name.isEmpty()) where += QStringLiteral(" \"%1\"").arg(name);
    for (QObject* o = iface->object(); o; o = o->parent()) {
        const QString id = o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
        where += QStringLiteral(" < ") + id;
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) break;
    }
    // Items painted by a view have no QObject of their own, so the loop above added nothing and
    // the parent's class has to locate them.
    if (!iface->object())
        if (QAccessibleInterface* p = iface->parent(); p && p->object())
            where += QStringLiteral(" (painted in ") + QString::fromLatin1(p->object()->metaObject()->className()) + ')';
    return where;
}

// `hiddenToo`: checked while hidden (the buttons inside a line edit, such as its clear button,
// show only once text is typed).
void walk(QAccessibleInterface* iface, QStringList& faults, int depth, bool hiddenToo = false) {
    // The depth limit also ends the walk should an interface turn up among its own descendants.
    if (!iface || !iface->isValid() || depth > 60) return;
    const QAccessible::State state = iface->state();
    // Leaves out the whole subtree, not just this element.
    if (state.invisible && !hiddenToo) return;
    const QAccessible::Role role = iface->role();
    // Trimmed, so a name made of spaces counts as missing.
    const QString name = iface->text(QAccessible::Name).trimmed();
    // Null for painted items, which therefore skip the checks that need a widget.
    auto* widget = qobject_cast<QWidget*>(iface->object());

    // A calendar's grid leaves the cell over its week numbers empty: nothing to read.
    const bool blankCalendarCell = role == QAccessible::Cell && iface->parent() && iface->parent()->object() &&
                                   iface->parent()->object()->parent() &&
                                   iface->parent()->object()->parent()->inherits("QCalendarWidget");
    if (isControl(role) && name.isEmpty() && !blankCalendarCell) faults << QStringLiteral("no name: ") + describe(iface);
    // A control given a name (a field's label) is announced by it, whatever it holds.
    if (isControl(role) && widget && !widget->accessibleName().isEmpty() && name != widget->accessibleName().trimmed())
        faults << QStringLiteral("announced as \"%1\", not as its name \"%2\": ").arg(name, widget->accessibleName()) +
                      describe(iface);
    // Needs lower case and at least one underscore: "arrow_back" matches, "home" and "Save_as" do
    // not. One-word ligatures are caught through the label's icon font below.
    static const QRegularExpression ligature(QStringLiteral("^[a-z][a-z0-9]*(_[a-z0-9]+)+$"));
    const bool iconFont = widget && widget->font().family().contains(QLatin1String("Material"), Qt::CaseInsensitive);
    const auto* label = qobject_cast<QLabel*>(widget);
    if (ligature.match(name).hasMatch() || (iconFont && label && name == label->text()))
        faults << QStringLiteral("icon ligature as name: ") + describe(iface);
    // A scroll area takes the focus to scroll by keys: a pane, not a control.
    if (widget && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) && isBareContainer(role) &&
        !qobject_cast<QScrollArea*>(widget))
        faults << QStringLiteral("takes the focus but is no control: ") + describe(iface);

    // Applies to direct children only; each level below decides afresh from its own parent.
    const bool lineEdit = qobject_cast<QLineEdit*>(widget) != nullptr;
    const int count = std::min(iface->childCount(), 200); // long lists: their first rows tell
    for (int i = 0; i < count; ++i) walk(iface->child(i), faults, depth + 1, lineEdit);
}

} // namespace

QStringList accessibilityFaults(QWidget* root) {
    QStringList faults;
    walk(QAccessible::queryAccessibleInterface(root), faults, 0);
    // Elements with the same role, name and path give equal messages, so one entry can stand for
    // several.
    faults.removeDuplicates();
    return faults;
}

} // namespace testsupport
