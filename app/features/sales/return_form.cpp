#include "features/sales/return_form.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"

#include "core/format/formats.h"
#include "core/format/typed_number.h"
#include "core/navigation/navigator.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/discard.h"
#include "core/widgets/keep_in_sight.h"
#include "core/widgets/search_field.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spoken_message.h"

#include <QComboBox>
#include <QDebug>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"
#include "core/widgets/number_keys.h"

#include <algorithm>
#include <utility>

namespace {

QString errorText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString productName(const ReturnItemUI& line) {
    return line.product ? line.product->getName(QStringLiteral("en")) : QString();
}

// What Save says of the quantities it carried over to the document as stored now: each line
// gone by its name and price ("Sugar at ₹10.00 is no longer in the sale"), then a quantity
// lowered to its balance; empty when every quantity stands.
QString carriedMessage(const CarriedReturnQuantities& carried, const QString& document) {
    QStringList said;
    for (const ReturnItemUI& line : carried.dropped) {
        QString name = productName(line);
        if (name.isEmpty()) name = QStringLiteral("A line");
        said << name + QStringLiteral(" at ") + formats::money(line.price) + QStringLiteral(" is no longer in the ") + document;
    }
    if (carried.lowered) said << *carried.lowered;
    return said.join(QStringLiteral("; "));
}

// The accessible names of the lines' quantity fields: "Qty Sugar"; where several lines show one
// name, with the line's price ("Qty Sugar at ₹40.00"), and where they share that too, with the
// line's place in the form ("Qty Sugar at ₹40.00, line 3").
QStringList quantityFieldNames(const QList<ReturnItemUI>& lines) {
    QStringList names, priced;
    QHash<QString, int> named, pricedCount;
    for (const ReturnItemUI& line : lines) {
        names << QStringLiteral("Qty ") + productName(line);
        priced << names.last() + QStringLiteral(" at ") + formats::money(line.price);
        ++named[names.last()];
        ++pricedCount[priced.last()];
    }
    for (qsizetype row = 0; row < names.size(); ++row) {
        if (named.value(names[row]) < 2) continue;
        names[row] = priced[row];
        if (pricedCount.value(priced[row]) > 1) names[row] += QStringLiteral(", line ") + QString::number(row + 1);
    }
    return names;
}

QString entryText(const ReturnSource& s) { return s.number.value_or(QString()) + QStringLiteral(" - ") + s.partyName; }

// The pages of `pages` headed by `first`, which is left out where they hold it.
ReturnFormBackend::Pages headedBy(ReturnSource first, ReturnFormBackend::Pages pages) {
    struct Reading {
        QString uuid;
        std::optional<ReturnSource> first; // until it is handed out
        QList<ReturnSource> ahead;         // read from `pages`, not handed out yet
        bool atEnd = false;
    };
    auto reading = std::make_shared<Reading>();
    first.items.clear(); // an entry, without lines
    reading->uuid = first.uuid;
    reading->first = std::move(first);
    return [reading, pages = std::move(pages)](int count) {
        QList<ReturnSource> page;
        if (reading->first) page.append(*std::exchange(reading->first, std::nullopt));
        while (page.size() < count) {
            if (!reading->ahead.isEmpty()) {
                page.append(reading->ahead.takeFirst());
                continue;
            }
            if (reading->atEnd) break;
            const QList<ReturnSource> more = pages(count);
            reading->atEnd = more.size() < count;
            for (const ReturnSource& s : more)
                if (s.uuid != reading->uuid) reading->ahead.append(s);
        }
        return page;
    };
}

} // namespace

ReturnFormScreen::ReturnFormScreen(ReturnFormTexts texts, std::unique_ptr<ReturnFormBackend> backend, QWidget* parent)
    : QWidget(parent), _texts(std::move(texts)), _backend(std::move(backend)) {
    setWindowTitle(_texts.title);
    _edit = _backend->editedSource().has_value();
    _build();
    if (_edit) _loadEdit();
    // The page's first field: the search for a new return, the first quantity that can be
    // lowered for one being edited.
    if (_search) (_edit ? _quantityFieldFrom(0, _number) : _search)->setFocus(Qt::OtherFocusReason);
}

QWidget* ReturnFormScreen::_quantityFieldFrom(qsizetype row, QWidget* otherwise) const {
    for (; row >= 0 && row < _quantityFields.size(); ++row)
        if (_quantityFields[row]->isEnabled()) return _quantityFields[row];
    return otherwise;
}

ReturnFormScreen::~ReturnFormScreen() = default;

void ReturnFormScreen::_build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new widgets::AppBar(_texts.title, this));
    auto* body = new QWidget(this);
    body->setMaximumWidth(720);
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(body, 100);
    centre->addStretch(1);
    outer->addLayout(centre, 1);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 12, 16, 16);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);

    // The picker's entries: the edited return's document alone (the picker is then disabled),
    // else the first page of the live documents.
    _entries = new listkit::PagesModel<ReturnSource>(pageSize, entryText, [](const ReturnSource& s) { return s.uuid; }, this);
    try {
        if (_edit) _entries->setPages([source = _backend->editedSource()](int) mutable {
            QList<ReturnSource> page;
            if (source) page.append(*std::exchange(source, std::nullopt));
            return page;
        });
        else {
            _entries->setPages(_backend->sources(QString()));
            // What a search reads is read with the form, not at the first keystroke (a failure
            // then shows at the first keystroke).
            try {
                _backend->prepareSearch();
            } catch (...) {
            }
        }
    } catch (...) {
        qInfo().noquote() << QStringLiteral("Return form: the documents could not be read: ") + errorText();
        auto* error = new widgets::TextLabel(body);
        widgets::markSpoken(error);
        widgets::showSpoken(error, QStringLiteral("Error")); // spoken as the form shows it
        layout->addWidget(error, 1, Qt::AlignCenter);
        return;
    }

    _search = new widgets::SearchField(_texts.searchLabel, this);
    connect(_search, &QLineEdit::textChanged, this, [this] { _filter(); });
    layout->addWidget(_search);

    _picker = new QComboBox(this);
    _picker->setAccessibleName(_texts.pickerHint);
    _picker->setPlaceholderText(_texts.pickerHint);
    _picker->setModel(_entries);
    _picker->setCurrentIndex(-1);
    _picker->setEnabled(!_edit);
    connect(_picker, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0) pick(_picker->itemData(index).toString());
    });
    // Moving down onto the last entry read (the closed picker's arrow keys) reads the next
    // page; the open list reads more by itself as its last entry comes into sight.
    connect(_picker, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index >= 0 && index == _entries->shownCount() - 1) _entries->readMore();
    });
    layout->addWidget(_picker);

    auto* numberLabel = new widgets::TextLabel(QStringLiteral("Return Invoice"), this);
    _number = new QLineEdit(this);
    _number->setAccessibleName(QStringLiteral("Return Invoice"));
    numberLabel->setBuddy(_number);
    layout->addWidget(numberLabel);
    layout->addWidget(_number);

    _notice = new widgets::TextLabel(this);
    _notice->setWordWrap(true);
    _notice->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().errorText.name()));
    _notice->hide();
    widgets::markSpoken(_notice);
    layout->addWidget(_notice);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes from field to field, never to the area round them
    // The field the focus comes back to after a save, or when the preview is closed, in sight.
    widgets::keepFocusInSight(scroll);
    _lines = new QWidget(scroll);
    _linesLayout = new QVBoxLayout(_lines);
    _linesLayout->addStretch(1);
    scroll->setWidget(_lines);
    layout->addWidget(scroll, 1);

    _refundLabel = new widgets::TextLabel(this);
    _refundLabel->setFont(bold);
    layout->addWidget(_refundLabel);
    _refundError = new widgets::TextLabel(this);
    _refundError->setObjectName(QStringLiteral("RefundError"));
    _refundError->setWordWrap(true);
    AppTextStyles::bind(_refundError, AppTextStyles::Kind::error);
    _refundError->hide();
    widgets::markSpoken(_refundError);
    layout->addWidget(_refundError);

    _save = new QPushButton(_edit ? QStringLiteral("Update Return") : QStringLiteral("Save Return"), this);
    _save->setAccessibleName(_save->text());
    _save->setDefault(true);
    connect(_save, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> started = save();
        Q_UNUSED(started);
    });
    layout->addWidget(_save);
    // Enter in a field saves, as in every form.
    connect(_number, &QLineEdit::returnPressed, _save, &QPushButton::click);

    _recalculate();
}

QLineEdit* ReturnFormScreen::quantityField(int row) const {
    return row >= 0 && row < _quantityFields.size() ? _quantityFields[row] : nullptr;
}

// Offers the documents matching the search, a page at a time.
void ReturnFormScreen::_filter() {
    if (!_picker || _edit) return;
    {
        const QSignalBlocker block(_picker);
        try {
            // The document picked stays in the picker whatever the search: the return is
            // written against the one the picker shows.
            ReturnFormBackend::Pages found = _backend->sources(_search->text().toLower());
            _entries->setPages(_selected ? headedBy(*_selected, std::move(found)) : std::move(found));
        } catch (...) {
            const QString error = errorText();
            qInfo().noquote() << QStringLiteral("Return form: the documents could not be read: ") + error;
            _message(QStringLiteral("Error: ") + error, true);
        }
    }
    _showSelected();
}

// The picker shows the document picked when it is among the entries read.
void ReturnFormScreen::_showSelected() {
    const QSignalBlocker block(_picker);
    _picker->setCurrentIndex(_selected ? _picker->findData(_selected->uuid) : -1);
}

void ReturnFormScreen::pick(const QString& uuid) {
    if (_edit) return;
    std::optional<ReturnSource> source;
    try {
        source = _backend->source(uuid);
    } catch (...) {
        const QString error = errorText();
        qInfo().noquote() << QStringLiteral("Return form: the document could not be read: ") + error;
        _message(QStringLiteral("Error: ") + error, true);
        _showSelected();
        return;
    }
    if (!source) {
        // Deleted since it was listed: the entries are read again without it.
        _message(_texts.gone, true);
        _filter();
        return;
    }
    _loadSource(*source);
}

void ReturnFormScreen::_loadSource(const ReturnSource& source) {
    _selected = source;
    _number->setText(QStringLiteral("RET-") + source.number.value_or(QString()) + QLatin1Char('-') +
                     QString::number(QDateTime::currentMSecsSinceEpoch()));
    _applyTally(source.uuid, source.items);
    _showSelected();
    _showLines();
}

// The lines of the document, with what earlier returns took back, read from every stored live
// return of the document; nothing typed yet. When the returns cannot be read no quantity is
// accepted (false): a balance that does not count them could return more than the document
// holds.
bool ReturnFormScreen::_applyTally(const QString& sourceUuid, const QList<DocumentLine>& sourceLines) {
    try {
        _items = returnLinesFor(sourceLines, _backend->returnedBefore(sourceUuid));
        widgets::showSpoken(_notice, QString());
    } catch (...) {
        const QString error = errorText();
        qInfo().noquote() << QStringLiteral("Return summary error: ") + error;
        _items = returnLinesFor(sourceLines, ReturnedBefore{});
        for (ReturnItemUI& line : _items) line.balance = 0;
        // Spoken at each pick or save that meets it; it says all a snack bar would.
        widgets::showSpoken(_notice, QStringLiteral("Earlier returns could not be read, so nothing can be returned now: ") + error);
        return false;
    }
    return true;
}

void ReturnFormScreen::_loadEdit() {
    _selected = _backend->editedSource();
    if (_number) _number->setText(_backend->editedNumber().value_or(QString()));
    // The refund is worked out against the document's line and its other returns, as a new
    // return's is; when they cannot be read the lines count the stored return alone.
    QList<DocumentLine> documentLines;
    ReturnedBefore others;
    if (_selected && !_selected->uuid.isEmpty()) {
        try {
            if (const std::optional<ReturnSource> source = _backend->source(_selected->uuid)) {
                others = _backend->returnedBefore(source->uuid);
                documentLines = source->items;
            }
        } catch (...) {
            qInfo().noquote() << QStringLiteral("Return summary error: ") + errorText();
        }
    }
    _items = returnLinesForEdit(_backend->editedLines(), documentLines, others);
    if (_picker) _picker->setCurrentIndex(0);
    _showLines();
    _refund = _backend->editedTotal();
    if (_refundLabel) _refundLabel->setText(QStringLiteral("Refund: ") + formats::money(_refund));
}

void ReturnFormScreen::_showLines() {
    if (!_linesLayout) return;
    // The rows go while a row's own field may be handling Enter (it saves, the save shows the
    // stored balances): they are discarded, not deleted, and focus moves to the new row.
    const int focusedRow = int(_quantityFields.indexOf(qobject_cast<QLineEdit*>(focusWidget())));
    widgets::discardItems(_linesLayout, 1);
    _quantityFields.clear();
    _lineLabels.clear();
    const QStringList fieldNames = quantityFieldNames(_items);
    for (qsizetype row = 0; row < _items.size(); ++row) {
        const ReturnItemUI& line = _items[row];
        auto* rowWidget = new QWidget(_lines);
        auto* h = new QHBoxLayout(rowWidget);
        auto* texts = new QVBoxLayout;
        auto* name = new widgets::TextLabel(productName(line), rowWidget);
        QFont f = name->font();
        f.setBold(true);
        name->setFont(f);
        texts->addWidget(name);
        // Two by two, so that a narrow window needs no sideways scrolling: sold and returned,
        // balance and price, then the line's discount, which tells apart two lines of one
        // product at one price.
        auto* numbers = new QGridLayout;
        numbers->setHorizontalSpacing(12);
        QList<QLabel*> labels;
        for (int k = 0; k < 5; ++k) {
            auto* label = new widgets::TextLabel(rowWidget);
            if (k == 1) label->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().errorText.name()));
            if (k == 2) AppTheme::setInk(label, AppTheme::current().textInk(QColor(0x2E, 0x7D, 0x32)));
            numbers->addWidget(label, k / 2, k % 2);
            labels << label;
        }
        numbers->setColumnStretch(2, 1);
        texts->addLayout(numbers);
        h->addLayout(texts, 1);
        auto* qty = new QLineEdit(rowWidget);
        qty->setFixedWidth(80);
        qty->setPlaceholderText(QStringLiteral("Qty"));
        qty->setAccessibleName(fieldNames[row]);
        widgets::takeNumberKeys(qty);
        qty->setEnabled(line.balance > 0);
        if (line.qty > 0) qty->setText(formats::numberText(line.qty));
        connect(qty, &QLineEdit::textEdited, this, [this, row](const QString& text) { _quantityTyped(int(row), text); });
        connect(qty, &QLineEdit::returnPressed, _save, &QPushButton::click);
        h->addWidget(qty);
        _linesLayout->insertWidget(int(row), rowWidget);
        rowWidget->show(); // at once, not at the layout's next turn: focus may move into it below
        _quantityFields << qty;
        _lineLabels << labels;
    }
    // Tab runs down the lines, then to the button.
    QWidget* previous = _number;
    for (QLineEdit* field : _quantityFields) {
        setTabOrder(previous, field);
        previous = field;
    }
    setTabOrder(previous, _save);
    _recalculate();
    // The same row's field, else the next one that takes a quantity, else the button.
    if (focusedRow >= 0) _quantityFieldFrom(focusedRow, _save)->setFocus(Qt::OtherFocusReason);
}

void ReturnFormScreen::_quantityTyped(int row, const QString& text) {
    if (row < 0 || row >= _items.size()) return;
    if (const auto message = setReturnQuantity(_items[row], text)) {
        // What is kept stands selected (the balance, or nothing when a quantity below 0.001
        // was refused): the next key replaces it rather than running on behind it ("1.0" then
        // "1.00", "1.000").
        const double kept = _items[row].qty;
        _quantityFields[row]->setText(kept > 0 ? formats::numberText(kept) : QString());
        _quantityFields[row]->selectAll();
        _message(*message);
    }
    _recalculate();
}

void ReturnFormScreen::_recalculate() {
    _refund = refundTotal(_items);
    for (qsizetype row = 0; row < _items.size() && row < _lineLabels.size(); ++row) {
        const ReturnItemUI& line = _items[row];
        const QList<QLabel*>& labels = _lineLabels[row];
        labels[0]->setText(_texts.quantityWord + QStringLiteral(": ") + formats::numberText(line.documentQuantity()));
        labels[1]->setText(QStringLiteral("Returned: ") + formats::numberText(line.returnedBefore));
        labels[2]->setText(QStringLiteral("Balance: ") + formats::numberText(line.balance));
        labels[3]->setText(QStringLiteral("Price: ₹") + formats::numberText(line.price));
        labels[4]->setText(QStringLiteral("Discount: ₹") + formats::numberText(line.discount));
    }
    if (_refundLabel) _refundLabel->setText(QStringLiteral("Refund: ") + formats::money(_refund));
    if (_refundError) _refundError->hide();
}

QCoro::Task<void> ReturnFormScreen::save() { return _store(); }

QCoro::Task<void> ReturnFormScreen::_store() {
    if (_saving || !_save) co_return;
    if (!_selected) {
        _message(_texts.selectFirst);
        co_return;
    }
    if (std::none_of(_items.begin(), _items.end(), [](const ReturnItemUI& line) { return line.qty > 0; })) {
        _message(QStringLiteral("Enter return qty"));
        co_return;
    }
    // A return is measured against its document as it is stored now, not as it was picked: a
    // synchronisation may have changed its lines, or stored other returns of it, meanwhile.
    // (A return opened for editing is measured against itself: it may only be lowered.)
    if (!_edit) {
        std::optional<ReturnSource> now;
        try {
            now = _backend->source(_selected->uuid);
        } catch (...) {
            const QString error = errorText();
            qInfo().noquote() << QStringLiteral("Return form: the document could not be read: ") + error;
            _message(QStringLiteral("Error: ") + error, true);
            co_return;
        }
        if (!now) {
            _letGoOfGone();
            co_return;
        }
        const QList<ReturnItemUI> shown = _items;
        _selected = std::move(now);
        const bool tallied = _applyTally(_selected->uuid, _selected->items);
        const QString changed = tallied ? carriedMessage(carryReturnQuantities(shown, _items), _texts.document) : QString();
        _refund = refundTotal(_items);
        // The lines are shown again when the document or its returns changed: a quantity above
        // the new balance is lowered to it, one whose line is gone is dropped, and nothing is
        // stored; the next Save stores what is shown then.
        if (_items != shown) _showLines();
        if (!tallied) co_return; // said, and nothing can be returned
        if (!changed.isEmpty()) {
            _message(changed);
            co_return;
        }
    }
    // Lines that each fit may add up to a refund that does not: refused under the refund, and
    // nothing is stored.
    if (!formats::fitsMoney(_refund)) {
        widgets::showSpoken(_refundError, formats::tooLargeMessage());
        co_return;
    }
    QList<DocumentLine> kept;
    for (const ReturnItemUI& line : _items)
        if (line.qty > 0) kept.append(line.toModel());
    QPointer<ReturnFormScreen> self(this);
    // The button gives up focus while it is disabled and takes it back when it is enabled, so
    // that the next Enter or Space works on it again.
    const bool buttonHadFocus = _save->hasFocus();
    const auto finish = [this, buttonHadFocus] {
        _saving = false;
        _save->setEnabled(true);
        if (buttonHadFocus) _save->setFocus(Qt::OtherFocusReason);
    };
    _saving = true;
    _save->setEnabled(false);
    const QString sourceUuid = _selected->uuid;
    const QString number = _number->text();
    const double refund = _refund;
    bool gone = false;
    try {
        co_await _backend->save(sourceUuid, number, kept, refund);
        if (!self) co_return;
        // From now on the form edits the stored return: the balances count the other returns.
        if (!_edit) {
            _picker->setEnabled(false);
            // What was typed stays, within the new balance.
            const QList<ReturnItemUI> typed = _items;
            if (_applyTally(_selected->uuid, _selected->items)) carryReturnQuantities(typed, _items);
            _showLines();
        }
        _save->setText(QStringLiteral("Update Return"));
        _save->setAccessibleName(_save->text());
        // Before the preview covers the form, so that the form's focus is where it comes back.
        finish();
        if (QWidget* page = _backend->preview()) {
            if (navigation::Navigator* nav = navigation::Navigator::of(this)) nav->push(page);
            else delete page;
        }
        co_return;
    } catch (const ReturnSourceGone&) {
        gone = true;
    } catch (...) {
        if (self) _message(QStringLiteral("Error: ") + errorText(), true);
    }
    if (!self) co_return;
    finish();
    if (gone) _letGoOfGone();
}

// The document picked was deleted since the pick: it is said, its lines go, and the entries
// are read again without it; the user selects another.
void ReturnFormScreen::_letGoOfGone() {
    _message(_texts.gone, true);
    _selected.reset();
    _items.clear();
    _showLines();
    _filter();
    _picker->setFocus(Qt::OtherFocusReason);
}

void ReturnFormScreen::_message(const QString& text, bool error) {
    if (error) widgets::showErrorSnackBar(this, text);
    else widgets::showSnackBar(this, text);
}
