/*
 * Fills the generic document list with one kind of voucher. The constructor hands the base class a
 * bundle of parts: texts, a binding to the kind's controller, two card delegates, and callbacks
 * that open the form or supply the menu actions. Those callbacks get the binding back with a row
 * number and read the record from its item model at the moment of the call. What differs between
 * receipts and payments comes in through T.
 */
#pragma once
// ReceiptListScreen ("/shop/receipts") and PaymentListScreen ("/shop/payments"): the document
// list with the kind's row of the screens' traits. A card opens the voucher form; its menu
// previews, saves ("receipt_" + server id or "-" + ".pdf"), shares or deletes the voucher
// after one question naming it in quotes, with no snack bar after it.
#include "core/listkit/confirm_dialog.h"
#include "core/listkit/document_list_screen.h"
#include "core/state/provider.h"
#include "core/theme/app_theme.h"
#include "features/vouchers/screens/voucher_form_for.h"
#include "features/vouchers/voucher_provider.h"
#include "features/vouchers/voucher_screen_traits.h"
#include "features/vouchers/widgets/voucher_card.h"

#include <QPushButton>

template <class T>
class VoucherListFor : public listkit::DocumentListScreen {
public:
    using Record = MoneyVoucher<T>;
    using Controller = VoucherController<T>;
    using Binding = listkit::ControllerBinding<Controller>;

    // parts() runs before the base class is constructed, so it and descriptor() are static and
    // touch no member.
    explicit VoucherListFor(QWidget* parent = nullptr) : DocumentListScreen(parts(), parent) {
        const VoucherListTexts& t = VoucherScreenTraits<T>::listTexts();
        setObjectName(t.title + QStringLiteral("ListScreen"));
        // The add button in the kind's colour (receipts green, payments blue), over the
        // program's primary colour, deep enough for its white text.
        if (QPushButton* add = addButton())
            add->setStyleSheet(add->styleSheet() + QStringLiteral("QPushButton#AddButton { background: %1; }")
                                                       .arg(AppTheme::readable(t.colour, AppTheme::current().onPrimary).name()));
    }

    static listkit::ListDescriptor descriptor() {
        const VoucherListTexts& t = VoucherScreenTraits<T>::listTexts();
        listkit::ListDescriptor d;
        d.title = t.title;
        d.searchHint = t.searchHint;
        d.addLabel = t.addLabel;
        d.addIcon = t.icon;
        d.errorText = t.errorText;
        d.emptyText = t.emptyText;
        d.headerNoun = t.progressNoun.trimmed();
        d.deleteTitle = t.deleteTitle;
        return d;
    }

    static listkit::DocumentActions actionsOf(const Record& v) {
        listkit::DocumentActions a;
        a.key = v.uuid;
        a.fileName = voucherFileName(v);
        a.deleteQuestions = {listkit::deleteMessage(voucherTitle(v))};
        a.preview = VoucherScreenTraits<T>::previewOpener(v);
        // Captures the voucher by value: the PDF may be asked for after the list has changed, when
        // a reference to the row's record could dangle.
        a.pdf = [v] { return VoucherScreenTraits<T>::pdf(v); };
        return a;
    }

private:
    static Parts parts() {
        Parts p;
        p.descriptor = descriptor();
        p.binding = [](QObject* screen) {
            auto controller = state::ProviderContainer::root().watch(voucherProvider<T>(), screen);
            return std::make_unique<Binding>(
                controller, [](const Record& v, const QString&) { return voucherTitle(v); },
                [](const Record& v, const QString&) {
                    // The title, date and amount are always there; the head line and the note join
                    // only when not empty, so a voucher with neither gives three parts and no
                    // doubled comma.
                    QStringList parts{voucherTitle(v)};
                    const QString head = VoucherCard<T>::headLine(v);
                    if (!head.isEmpty()) parts << head;
                    if (v.note && !v.note->isEmpty()) parts << *v.note;
                    parts << formats::dayMonthYear(v.date) << formats::money(v.amount);
                    return parts.join(QStringLiteral(", "));
                });
        };
        p.card = new VoucherCard<T>(listkit::ItemDelegate::Shape::card);
        p.tile = new VoucherCard<T>(listkit::ItemDelegate::Shape::tile);
        p.form = [](listkit::ListBinding& binding, int row) -> QWidget* {
            // A negative row means no record: the form opens to add a voucher.
            if (row < 0) return new VoucherFormFor<T>;
            // The cast is unchecked. It holds because p.binding above makes a Binding of this same
            // kind.
            auto& items = static_cast<Binding&>(binding).itemModel();
            // A row past the end, as after the list has shrunk, opens no form.
            if (row >= items.items().size()) return nullptr;
            return new VoucherFormFor<T>(items.item(row));
        };
        p.actions = [](listkit::ListBinding& binding, int row) -> std::optional<listkit::DocumentActions> {
            auto& items = static_cast<Binding&>(binding).itemModel();
            // Unlike in the form callback, a negative row gives nothing here, as there is no
            // voucher to act on.
            if (row < 0 || row >= items.items().size()) return std::nullopt;
            return actionsOf(items.item(row));
        };
        p.cardAspect = 3.2;
        return p;
    }
};

using ReceiptListScreen = VoucherListFor<ReceiptTraits>;
using PaymentListScreen = VoucherListFor<PaymentTraits>;
