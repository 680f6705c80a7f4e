#pragma once
// One parameter set of the document list (sales, sale returns, estimates, purchases,
// purchase returns): the texts, the cards' look, the delete questions, and what the list
// does with one record (its card summary, form, preview and A4 document). documentListParts
// turns it into the parts of listkit::DocumentListScreen for the kind's controller;
// documentListKind makes the set from the kind's names and pieces, and documentListScreen is
// the route's builder of the one list screen over it.
#include "core/documents/document_output.h"
#include "core/documents/document_views.h"
#include "core/listkit/document_list_screen.h"
#include "core/listkit/item_list_model.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "features/sales/widgets/document_card.h"

#include <QByteArray>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

template <class Controller>
struct DocumentListKind {
    using Model = typename Controller::Model;

    listkit::ListDescriptor descriptor; // texts; deleteTitle titles every question
    DocumentCardStyle card;
    QString filePrefix;     // "sale_": files are prefix + number (or "-") + ".pdf"
    bool askAgain = false;  // a second question, ending "This cannot be undone."
    QString deletedPrefix;  // "Invoice ": the snack bar says prefix + number + " deleted"
    const state::Provider<Controller>* provider = nullptr;
    std::function<DocumentSummary(const Model&)> summary;
    std::function<QWidget*(const Model&)> preview;
    std::function<QCoro::Task<QByteArray>(Model)> pdf;
    // The form page for a record, or for a new one; null when no form can be opened.
    std::function<QWidget*(std::optional<Model>)> form;
    // The kind's card and tile (DocumentCards of its style).
    std::function<listkit::ItemDelegate*()> makeCard;
    std::function<listkit::ItemDelegate*()> makeTile;
};

// The question(s) before a document is deleted.
inline QStringList documentDeleteQuestions(const QString& number, bool askAgain) {
    const QString question = QStringLiteral("Are you sure you want to delete invoice ") + number + QStringLiteral("?");
    if (!askAgain) return {question};
    return {question, question + QStringLiteral("\nThis cannot be undone.")};
}

template <class Controller>
listkit::DocumentListScreen::Parts documentListParts(const DocumentListKind<Controller>& kind) {
    using Model = typename Controller::Model;
    using Binding = listkit::ControllerBinding<Controller>;

    listkit::DocumentListScreen::Parts parts;
    parts.descriptor = kind.descriptor;
    const state::Provider<Controller>* provider = kind.provider;
    const auto summary = kind.summary;
    parts.binding = [provider, summary](QObject* screen) {
        auto controller = state::ProviderContainer::root().watch(*provider, screen);
        const auto number = [summary](const Model& m, const QString&) { return summary(m).numberText(); };
        const auto describe = [summary](const Model& m, const QString&) { return summary(m).describe(); };
        return std::make_unique<Binding>(controller, number, describe);
    };
    parts.card = kind.makeCard();
    parts.tile = kind.makeTile();
    // A row holds what its card shows; the form, the preview and the PDF read the whole
    // document (its lines and their products) when they open.
    parts.form = [form = kind.form](listkit::ListBinding& binding, int row) -> QWidget* {
        if (!form) return nullptr;
        if (row < 0) return form(std::nullopt);
        auto& items = static_cast<Binding&>(binding).itemModel();
        if (row >= items.items().size()) return nullptr;
        const std::optional<Model> whole = static_cast<Binding&>(binding).controller()->record(items.item(row).uuid);
        return whole ? form(*whole) : nullptr;
    };
    parts.actions = [kind](listkit::ListBinding& binding, int row) -> std::optional<listkit::DocumentActions> {
        auto& items = static_cast<Binding&>(binding).itemModel();
        if (row < 0 || row >= items.items().size()) return std::nullopt;
        const Model record = items.item(row);
        const std::weak_ptr<Controller> controller = static_cast<Binding&>(binding).controller();
        // The whole document as stored when an action runs; the row while it cannot be read.
        const auto whole = [controller, record]() -> Model {
            if (const auto c = controller.lock())
                if (std::optional<Model> stored = c->record(record.uuid)) return *stored;
            return record;
        };
        const DocumentSummary s = kind.summary(record);
        const QString number = s.numberText();
        listkit::DocumentActions a;
        a.key = record.uuid;
        a.fileName = documents::documentFileName(kind.filePrefix, number);
        a.deleteQuestions = documentDeleteQuestions(number, kind.askAgain);
        a.deletedText = kind.deletedPrefix + number + QStringLiteral(" deleted");
        if (kind.preview)
            a.preview = [preview = kind.preview, whole](QWidget* from) {
                auto* nav = navigation::Navigator::of(from);
                if (nav) nav->push(preview(whole()));
            };
        if (kind.pdf) a.pdf = [pdf = kind.pdf, whole] { return pdf(whole()); };
        return a;
    };
    parts.cardAspect = 3.2;
    return parts;
}

// What a document list's texts and files are made from.
struct DocumentListNames {
    const char* title;          // "Sales"
    const char* noun;           // "Sale": "Search sale", "Add Sale", "Delete Sale"
    const char* plural;         // "sales": "Failed to load sales", "No sales found"
    const char* addIcon;        // "point_of_sale"
    const char* filePrefix;     // "sale_"
    const char* deletedPrefix;  // "Invoice "
    bool nounInProgress = true; // "Syncing 2 / 5 sales"; false: the line ends with the numbers
    bool askAgain = false;      // a second delete question
    bool animateSyncProgress = true;
};

// The parameter set of a kind whose preview page and A4 document (Pdf::generate) are made from
// its invoice view, and whose card and tile are Card and Tile.
template <class Preview, class Pdf, class Card, class Tile, class Controller>
DocumentListKind<Controller> documentListKind(
    const DocumentListNames& names, DocumentCardStyle card, const state::Provider<Controller>& provider,
    DocumentSummary (*summary)(const std::type_identity_t<typename Controller::Model>&),
    documents::InvoiceView (*view)(const std::type_identity_t<typename Controller::Model>&),
    QWidget* (*form)(std::optional<typename Controller::Model>)) {
    using Model = typename Controller::Model;
    const QString noun = QString::fromUtf8(names.noun);
    const QString plural = QString::fromUtf8(names.plural);
    DocumentListKind<Controller> k;
    listkit::ListDescriptor& d = k.descriptor;
    d.title = QString::fromUtf8(names.title);
    d.searchHint = QStringLiteral("Search ") + noun.toLower();
    d.addLabel = QStringLiteral("Add ") + noun;
    d.addIcon = QString::fromUtf8(names.addIcon);
    d.errorText = QStringLiteral("Failed to load ") + plural;
    d.emptyText = QStringLiteral("No ") + plural + QStringLiteral(" found");
    if (names.nounInProgress) d.headerNoun = plural;
    d.animateSyncProgress = names.animateSyncProgress;
    d.deleteTitle = QStringLiteral("Delete ") + noun;
    k.card = card;
    k.filePrefix = QString::fromUtf8(names.filePrefix);
    k.askAgain = names.askAgain;
    k.deletedPrefix = QString::fromUtf8(names.deletedPrefix);
    k.provider = &provider;
    k.summary = summary;
    k.preview = [view](const Model& m) -> QWidget* { return new Preview(view(m)); };
    k.pdf = [view](Model m) { return Pdf::generate(view(m)); };
    k.form = form;
    k.makeCard = [] { return new Card; };
    k.makeTile = [] { return new Tile; };
    return k;
}

// The route's builder of a kind's document list: {"/shop/sales", …, documentListScreen<&saleListKind>}.
template <auto kindOf>
QWidget* documentListScreen() {
    return new listkit::DocumentListScreen(documentListParts(kindOf()));
}
