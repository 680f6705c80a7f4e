// What screen readers hear of a drop-down: its label as its name and the entry chosen as its
// value, for every QComboBox of the program.
//
// Qt's own interface for QComboBox gives, on Linux, the entry chosen as the name too (it leaves
// the label to the AT-SPI "labelled by" relation) and ignores the accessible name: "Account Head"
// was announced as "Cash" once an account was chosen. This one takes the name as any widget's:
// the accessible name (a FormField's label), else the text of the label whose buddy it is; only
// a drop-down that has neither is named by its entry, as before. Its children (the popup list
// and, when editable, the line edit) and actions are those of Qt's.
//
// Qt asks the interface factories last installed first, and installs the one of its widgets at
// the end of QApplication's constructor, after the start-up functions of libraries have run. So
// this factory is installed when the first widget receives its first event: QApplication is
// then complete, and no drop-down has been asked for an interface yet.
#include <QAccessible>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace listkit {
namespace {

class ComboAccessible : public QAccessibleWidget {
public:
    explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* combo() const { return static_cast<QComboBox*>(object()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString label = QAccessibleWidget::text(t); // the accessible name, else the buddy label
            return label.isEmpty() ? text(QAccessible::Value) : label;
        }
        if (t == QAccessible::Value) return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
        return QAccessibleWidget::text(t);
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

// Installs the factory at the first event any widget receives, then goes.
class InstallAtFirstWidget : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent*) override {
        if (!watched->isWidgetType()) return false;
        QAccessible::installFactory(comboInterface);
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
        return false;
    }
};

void installWhenWidgetsCome() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    // The application owns it, so that a program whose widgets never see an event lets it go.
    auto* installer = new InstallAtFirstWidget;
    installer->setParent(app);
    app->installEventFilter(installer);
}
Q_COREAPP_STARTUP_FUNCTION(installWhenWidgetsCome)

} // namespace
} // namespace listkit
