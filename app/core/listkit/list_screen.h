#pragma once
// ListScreen: the one list screen of every kind (see README.md in this folder).
//
// Top to bottom: the bar (title; the language menu when asked for; "Refresh", also F5; the
// sync button with its badge), the search field, then the body by the list's state: a
// spinner while loading, the error text, or the sync header above the items (or the empty
// text). The items are cards in a three-column grid from a desktop-wide window, else tiles
// (ItemView). An extended add button floats at the bottom right.
//
// The screen reads nothing of its own: it redraws from the binding whenever the list
// publishes. Forms are opened through the kind's form factory and awaited; the list
// refreshes when the form's page closes, whatever it returned. A factory that fails (the
// item's record cannot be read) opens nothing and shows "Error: " and the reason.
#include "core/listkit/list_binding.h"
#include "core/listkit/list_descriptor.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace widgets {
class AppBar;
}

namespace listkit {

class ItemDelegate;
class ItemView;
class LanguageMenuButton;
class SelectedLanguage;
class SyncBadgeButton;
class SyncHeader;

class ListScreen : public QWidget {
    Q_OBJECT
public:
    // Makes the form page for the item of `row`, or for a new item when `row` is -1.
    using FormFactory = std::function<QWidget*(int row)>;
    // Makes the binding; `screen` is the watcher that keeps the list's controller alive.
    using BindingFactory = std::function<std::unique_ptr<ListBinding>(QObject* screen)>;

    // `language`: the list's language choice when the descriptor asks for the language menu
    // (else null: names show in English). The screen owns the binding and the delegates.
    ListScreen(ListDescriptor descriptor, BindingFactory binding, ItemDelegate* card,
               ItemDelegate* tile, FormFactory form, std::shared_ptr<SelectedLanguage> language = nullptr,
               QWidget* parent = nullptr);
    ~ListScreen() override;

    const ListDescriptor& descriptor() const { return _descriptor; }
    ListBinding& binding() const { return *_binding; }
    QString language() const;

    widgets::AppBar* appBar() const { return _bar; }
    QLineEdit* searchField() const { return _search; }
    SyncBadgeButton* syncButton() const { return _syncButton; }
    LanguageMenuButton* languageButton() const { return _languageButton; }
    QToolButton* refreshButton() const { return _refreshButton; }
    QPushButton* addButton() const { return _addButton; }
    SyncHeader* syncHeader() const { return _header; }
    ItemView* itemView() const { return _view; }
    // The centred text shown instead of the items: the error or the empty text; else empty.
    QString messageText() const;
    bool isShowingSpinner() const;
    bool isRefreshing() const { return _refreshing > 0; }

    // What the buttons do; each completes when its work is done (tests await them).
    QCoro::Task<void> openForm(int row);
    QCoro::Task<void> refresh();
    // Asks to delete the item of `row`: the confirmation, then the delete.
    // A list whose items ask their own questions (documents) replaces it.
    virtual void confirmAndDelete(int row);
    // Deletes the item with that key (uuid); a failure the list does not show itself comes
    // up in a snack bar.
    QCoro::Task<void> remove(QString key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _redraw();
    void _placeAddButton();
    void _loadMoreFromScroll();

    ListDescriptor _descriptor;
    std::unique_ptr<ListBinding> _binding;
    FormFactory _form;
    std::shared_ptr<SelectedLanguage> _language;
    bool _languageRead = false;
    int _refreshing = 0;

    widgets::AppBar* _bar = nullptr;
    LanguageMenuButton* _languageButton = nullptr;
    QToolButton* _refreshButton = nullptr;
    SyncBadgeButton* _syncButton = nullptr;
    QLineEdit* _search = nullptr;
    QProgressBar* _refreshBar = nullptr;
    QStackedWidget* _body = nullptr;
    QLabel* _error = nullptr;
    QLabel* _empty = nullptr;
    SyncHeader* _header = nullptr;
    ItemView* _view = nullptr;
    QPushButton* _addButton = nullptr;
    QTimer _progressTimer;
};

} // namespace listkit
