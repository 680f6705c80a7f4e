#pragma once
// DocumentListScreen: the list screen of kinds whose cards carry a menu instead of the edit
// and delete buttons (sales, sale returns, estimates, purchases, receipts, payments). A tap on
// a card opens the form; the card's menu button (also the menu key or Shift+F10 on the
// current card) offers "Preview & Print", "Save PDF", "Share" and, after a divider, "Delete".
//
// What each entry does for one item comes from the kind as DocumentActions, read when the
// menu opens (so an entry acts on the item the user saw, wherever its row has moved since):
//  - "Preview & Print" pushes the kind's preview page and does not wait for it;
//  - "Save PDF" makes the document and saves it under the file name; "Share" hands it to the
//    share plug-in as one "application/pdf" file of that name; a failure of any of the three
//    (a record the store cannot read among them) shows "Error: " and the reason in a snack
//    bar, and the list stays as it was; one saving or sharing runs at a time (single_run.h);
//  - "Delete" asks the kind's questions one after another (each "Cancel" / "Delete"; a "Cancel"
//    ends it), deletes, refreshes, and only when the delete succeeded and the items are still
//    shown, shows the kind's snack bar text (when it has one). A failed delete shows
//    "Delete failed: " and the reason.
// The Delete key on the current item runs the same flow.
#include "core/listkit/list_screen.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>

class QMenu;

namespace widgets { class SingleRun; }

namespace listkit {

struct DocumentActions {
    QString key;             // the item's uuid: what the delete is matched by
    QString fileName;        // "sale_INV-B1-00001.pdf"
    QStringList deleteQuestions;  // asked in turn under the descriptor's delete title
    QString deletedText;     // "Invoice INV-B1-00001 deleted"; empty: no snack bar
    std::function<void(QWidget* from)> preview; // pushes the preview page over `from`
    std::function<QCoro::Task<QByteArray>()> pdf; // the A4 document
};

class DocumentListScreen : public ListScreen {
    Q_OBJECT
public:
    static inline const QString printAction = QStringLiteral("print");
    static inline const QString pdfAction = QStringLiteral("pdf");
    static inline const QString shareAction = QStringLiteral("share");
    static inline const QString deleteAction = QStringLiteral("delete");

    using ActionsOf = std::function<std::optional<DocumentActions>(ListBinding& binding, int row)>;
    using FormOf = std::function<QWidget*(ListBinding& binding, int row)>;

    struct Parts {
        ListDescriptor descriptor;
        BindingFactory binding;
        ItemDelegate* card = nullptr; // both get the menu button; the screen owns them
        ItemDelegate* tile = nullptr;
        FormOf form;                  // null page: no form to open
        ActionsOf actions;
        qreal cardAspect = 3.2;       // grid cards, width to height
    };

    explicit DocumentListScreen(Parts parts, QWidget* parent = nullptr);

    // What the menu of `row` would act on; none for a row that is not there.
    std::optional<DocumentActions> actionsFor(int row);
    // The menu of `row` (entries carry their value as data); the caller owns it.
    QMenu* makeMenu(int row);
    // Runs a menu entry for `row`; completes when its work is done (tests await it).
    QCoro::Task<void> runAction(int row, QString value);
    QCoro::Task<void> runActions(DocumentActions actions, QString value);
    void confirmAndDelete(int row) override;

private:
    // A menu entry chosen.
    void _press(DocumentActions actions, const QString& value);
    // "Save PDF" or "Share", its failure shown.
    QCoro::Task<void> _output(DocumentActions actions, QString value);
    void _ask(QStringList questions, DocumentActions actions);
    QCoro::Task<void> _delete(DocumentActions actions);

    ActionsOf _actions;
    widgets::SingleRun* _outputRuns;
};

} // namespace listkit
