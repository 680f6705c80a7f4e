#pragma once
// FormShell: the page every add-and-edit form of a list is built in. A title bar (with Back
// when the page can go back), optional tabs under it, a centred scrolling body at most
// `maxWidth` wide (520 or 600) once the window is 700 pixels wide or more, else the full
// width, and at the end a row of two equally wide buttons, "Cancel" (outlined) and "Save"
// (filled). While saving both are disabled and "Save" shows a small white spinner instead of
// its text.
//
// The form opens with the keyboard in its first field (after loading, when it loads first).
// Tab goes round the shell as it is drawn, set each time the form is shown: Back and the bar's
// buttons, the tabs, every field, picker and button of the rows, "Cancel", "Save", and round
// again; Shift+Tab the same way back. The area that scrolls the rows is no stop.
// Enter or Return submits (saveRequested), or presses the button that has the focus; Escape
// cancels (cancelRequested); in a drop-down's open list both keys are the list's. The form decides
// what both do; the shell only asks. showLoading() swaps the body for a centred spinner (the
// bar with Back stays, so the user can always leave), showForm() brings the form back.
//
//   auto* shell = new listkit::FormShell("Add Unit", 520, this);
//   shell->addField(codeField);   // rows in visual (and Tab) order
//   connect(shell, &FormShell::saveRequested, this, [this] { save(); });
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;
class Spinner;

namespace widgets {
class AppBar;
}

namespace listkit {

class BusyButtonFace;

class FormShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 700;

    FormShell(const QString& title, int maxWidth, QWidget* parent = nullptr);
    ~FormShell() override;

    widgets::AppBar* appBar() const { return _bar; }
    // The tab row under the title (made on first use; hidden while it has no tabs).
    QTabBar* tabBar();
    // The column the form's rows go into, above the buttons.
    QVBoxLayout* body() const { return _body; }
    void addField(QWidget* row);
    // The width the form column may take now (maxWidth from 700 px of window, else the full).
    int columnMaxWidth() const;
    QWidget* column() const { return _column; }

    QPushButton* cancelButton() const { return _cancel; }
    QPushButton* saveButton() const { return _save; }
    void setSaving(bool saving);
    bool isSaving() const { return _saving; }

    void showLoading();
    void showForm();
    bool isLoading() const;

signals:
    void saveRequested();
    void cancelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void _fitWidth();
    void _placeTabOrder();
    void _focusFirstField();

    int _maxWidth;
    bool _saving = false;
    bool _keyFromPopup = false; // the latest Escape or Enter came while a drop-down's list was open
    widgets::AppBar* _bar;
    QTabBar* _tabs = nullptr;
    QVBoxLayout* _outer;
    QStackedWidget* _pages;
    QWidget* _column;
    QVBoxLayout* _body;
    QPushButton* _cancel;
    QPushButton* _save;
    std::unique_ptr<BusyButtonFace> _saveFace;
};

} // namespace listkit
