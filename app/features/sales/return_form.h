#pragma once
// One return form for sale returns and purchase returns. The user picks one stored document
// (the live ones are offered newest first, a page at a time, narrowed by a search on their
// number and party), sees for each line what was sold or purchased, what earlier returns took
// back and the balance, enters the quantities to return (capped at the balance) and saves; the
// refund is the value of the returned lines, each line's discount pro-rated to what is
// returned. Only the document picked is read whole. Saving reads it again and measures the
// return against it as it is stored then (a quantity goes with the line it was typed on; one
// now above its balance is lowered, one whose line is gone is dropped and the line named, and
// nothing is stored), stores the return and opens its preview; the form stays beneath and from
// then on edits that return.
//
// A document kind plugs in through a ReturnFormBackend (ReturnFormBackendFor<Traits> below
// gives one from a few traits); the texts differ by ReturnFormTexts.
#include "core/data/record_pages.h"
#include "core/documents/document_views.h"
#include "core/listkit/pages_model.h"
#include "core/objectbox/object_box_store.h"
#include "features/sales/return_lines.h"

#include <QCoroTask>
#include <QDateTime>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// A document a return can be written against, as the form shows it: an entry of the picker
// (no lines), or the document picked, read whole.
struct ReturnSource {
    QString uuid;
    std::optional<QString> number;
    QString partyName;
    QList<DocumentLine> items;
};

// What a backend's save throws when the document picked is no longer stored (deleted since it
// was picked, as a synchronisation may delete it): nothing was stored.
struct ReturnSourceGone : std::runtime_error {
    ReturnSourceGone() : std::runtime_error("the document is no longer stored") {}
};

class ReturnFormBackend {
public:
    // The entries of a list in its order: each call gives the next `count`, fewer only at the
    // end. It may throw (the store failed).
    using Pages = listkit::PagesModel<ReturnSource>::Pages;

    virtual ~ReturnFormBackend() = default;
    // The live documents whose number or party name, in lower case, contains `needle` (already
    // in lower case; empty: every one), newest first, as entries without lines, read a page at
    // a time. Throws when the store cannot be read.
    virtual Pages sources(QString needle) = 0;
    // Readies what a search reads, so that the first keystroke does not wait for it.
    virtual void prepareSearch() {}
    // The document with that uuid, whole (its lines and their products); none when it is no
    // longer stored or was deleted. Throws when the store cannot be read.
    virtual std::optional<ReturnSource> source(const QString& uuid) = 0;
    // What the document's other stored returns (live ones, not the return being edited) took
    // back. Throws when they cannot be read.
    virtual ReturnedBefore returnedBefore(const QString& sourceUuid) = 0;
    // The return being edited: its document, number and lines; none for a new return.
    virtual std::optional<ReturnSource> editedSource() const = 0;
    virtual std::optional<QString> editedNumber() const = 0;
    virtual QList<DocumentLine> editedLines() const = 0;
    virtual double editedTotal() const = 0;
    // Stores the return against `sourceUuid` (a new one, or the one edited or stored before)
    // and refreshes the return list; from then on the stored return is the edited one. A new
    // return reads the document again first: one no longer stored throws ReturnSourceGone.
    virtual QCoro::Task<void> save(QString sourceUuid, QString number, QList<DocumentLine> lines, double refund) = 0;
    // The preview page of the return stored last.
    virtual QWidget* preview() const = 0;
};

struct ReturnFormTexts {
    QString title;        // "Sales Return", "Purchase Return"
    QString searchLabel;  // "Search Invoice / Customer"
    QString pickerHint;   // "Select Sale"
    QString quantityWord; // "Sold", "Purchased"
    QString selectFirst;  // "Select sale"
    QString gone = QStringLiteral("The document was deleted; select another"); // a pick since deleted
    QString document = QStringLiteral("document"); // "sale": a line "is no longer in the sale"
};

class ReturnFormScreen : public QWidget {
    Q_OBJECT
public:
    ReturnFormScreen(ReturnFormTexts texts, std::unique_ptr<ReturnFormBackend> backend, QWidget* parent = nullptr);
    ~ReturnFormScreen() override;

    bool isEdit() const { return _edit; }
    const QList<ReturnItemUI>& items() const { return _items; }
    double refund() const { return _refund; }

    QLineEdit* searchField() const { return _search; }
    QComboBox* picker() const { return _picker; }
    QLineEdit* numberField() const { return _number; }
    QPushButton* saveButton() const { return _save; }
    // The quantity field of line `row`.
    QLineEdit* quantityField(int row) const;
    QLabel* notice() const { return _notice; }
    // The message under the refund: a refund too large to store is refused at Save.
    QLabel* refundError() const { return _refundError; }
    // The picker's entries: the documents read so far of those offered.
    listkit::PagesModel<ReturnSource>* entries() const { return _entries; }
    // How many entries the picker reads at a time.
    static constexpr int pageSize = 50;
    // Picks the document with this uuid as the user would: it is read whole.
    void pick(const QString& uuid);
    // Runs a save as the button does; completes when it is over.
    QCoro::Task<void> save();

private:
    void _build();
    void _filter();
    void _showSelected();
    void _loadSource(const ReturnSource& source);
    void _loadEdit();
    bool _applyTally(const QString& sourceUuid, const QList<DocumentLine>& sourceLines);
    void _showLines();
    // The first quantity field from `row` on that takes a quantity, else `otherwise`.
    QWidget* _quantityFieldFrom(qsizetype row, QWidget* otherwise) const;
    void _quantityTyped(int row, const QString& text);
    void _recalculate();
    QCoro::Task<void> _store();
    void _message(const QString& text, bool error = false);
    void _letGoOfGone();

    ReturnFormTexts _texts;
    std::unique_ptr<ReturnFormBackend> _backend;
    bool _edit = false;
    bool _saving = false;
    listkit::PagesModel<ReturnSource>* _entries = nullptr;
    std::optional<ReturnSource> _selected;
    QList<ReturnItemUI> _items;
    double _refund = 0;

    QLineEdit* _search = nullptr;
    QComboBox* _picker = nullptr;
    QLineEdit* _number = nullptr;
    QLabel* _notice = nullptr;
    QWidget* _lines = nullptr;
    QVBoxLayout* _linesLayout = nullptr;
    QList<QLineEdit*> _quantityFields;
    QList<QList<QLabel*>> _lineLabels;
    QLabel* _refundLabel = nullptr;
    QLabel* _refundError = nullptr;
    QPushButton* _save = nullptr;
};

// A backend from the traits of one return kind T:
//   using Source, Return, Controller;
//   using Kind;                                          the documents' kind (with a party)
//   static std::shared_ptr<R> repository();              the documents' repository (R: a LocalRepository<Kind>)
//   static QList<Return> returnsOf(const QString& uuid); the document's stored live returns
//   static std::optional<Source>& source(Return&);       the return's document link
//   static QString partyName(const Source&), partyName(const Return&);
//   static std::optional<QString> number(const Source&);
//   static void takeParties(Return&, const Source&);    party, branch (and account head)
//   static std::shared_ptr<Controller> controller();     the return list's controller
//   static QWidget* preview(const Return&);
template <class T>
class ReturnFormBackendFor : public ReturnFormBackend {
public:
    using Source = typename T::Source;
    using Return = typename T::Return;
    using Kind = typename T::Kind;
    using Entity = typename Kind::Entity;

    explicit ReturnFormBackendFor(std::optional<Return> editing)
        : _stored(std::move(editing)), _openedForEdit(_stored.has_value()), _controller(T::controller()) {}

    // The ids come from the kind's search keys, which hold each document's number and its
    // party's link: a search keeps the documents whose number holds the text, or whose party's
    // name does (each party read once a search). Only the entries shown are read.
    Pages sources(QString needle) override {
        const auto repository = T::repository();
        std::vector<std::uint64_t> ids;
        if (needle.isEmpty()) {
            ids = repository->listedIds(QString());
        } else {
            std::unordered_map<std::uint64_t, bool> parties;
            ids = repository->idsWhereKey([&needle, &parties](std::uint64_t, QStringView number, std::uint64_t party) {
                if (number.contains(needle)) return true;
                if (party == 0) return false;
                auto [at, fresh] = parties.try_emplace(party, false);
                if (fresh) {
                    using PartyEntity = std::remove_cvref_t<decltype(*(std::declval<const Entity&>().*Kind::Document::party).target())>;
                    const auto found = ObjectBoxStore::store().box<PartyEntity>().get(party);
                    at->second = found && found->name.toLower().contains(needle);
                }
                return at->second;
            });
        }
        auto pages = std::make_shared<data::RecordPages<Kind>>(std::move(ids));
        return [pages](int count) {
            QList<ReturnSource> entries;
            for (const Source& s : pages->next(static_cast<std::size_t>(count)))
                entries.append(ReturnSource{s.uuid, T::number(s), T::partyName(s), {}});
            return entries;
        };
    }

    // The search keys are read with the form, not at the first keystroke.
    void prepareSearch() override { T::repository()->prepareSearch(); }

    std::optional<ReturnSource> source(const QString& uuid) override {
        _picked = T::repository()->modelOf(uuid);
        if (!_picked || _picked->deleted) {
            _picked.reset();
            return std::nullopt;
        }
        return ReturnSource{_picked->uuid, T::number(*_picked), T::partyName(*_picked), _picked->items};
    }

    ReturnedBefore returnedBefore(const QString& sourceUuid) override {
        QList<Return> others = T::returnsOf(sourceUuid);
        if (_stored) others.removeIf([this](const Return& r) { return r.uuid == _stored->uuid; });
        return ReturnedBefore::of(others, sourceUuid);
    }

    std::optional<ReturnSource> editedSource() const override {
        if (!_openedForEdit) return std::nullopt;
        Return copy = *_stored;
        const std::optional<Source>& s = T::source(copy);
        ReturnSource source;
        if (s) {
            source.uuid = s->uuid;
            source.number = T::number(*s);
        }
        source.partyName = T::partyName(*_stored);
        return source;
    }
    std::optional<QString> editedNumber() const override {
        return _openedForEdit ? _stored->invoiceNo : std::nullopt;
    }
    QList<DocumentLine> editedLines() const override { return _openedForEdit ? _stored->items : QList<DocumentLine>{}; }
    double editedTotal() const override { return _openedForEdit ? _stored->total : 0; }

    QCoro::Task<void> save(QString sourceUuid, QString number, QList<DocumentLine> lines, double refund) override {
        Return r;
        const bool isNew = !_stored;
        if (_stored) {
            r = *_stored; // keeps uuid, server id, date, parties, document and notes
        } else {
            r.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            r.returnDate = QDateTime::currentDateTime();
            // Read again, whether or not it was read at the pick: it may have been deleted since.
            source(sourceUuid);
            if (!_picked) throw ReturnSourceGone();
            r.shopId = _picked->shopId;
            T::takeParties(r, *_picked);
            T::source(r) = *_picked;
        }
        r.invoiceNo = number;
        r.paidAmount = refund;
        r.subtotal = refund;
        r.total = refund;
        r.discount = 0;
        r.tax = 0;
        r.items = std::move(lines);
        r.updatedAt = QDateTime::currentMSecsSinceEpoch();
        r.deleted = false;
        auto controller = _controller;
        if (isNew) controller->createLocal(r);
        else controller->updateLocal(r);
        _stored = r;
        co_await controller->refresh();
    }

    QWidget* preview() const override { return _stored ? T::preview(*_stored) : nullptr; }

private:
    std::optional<Return> _stored; // the return edited, or stored by this form
    bool _openedForEdit = false;
    std::shared_ptr<typename T::Controller> _controller;
    std::optional<Source> _picked; // the document picked last, read whole
};
