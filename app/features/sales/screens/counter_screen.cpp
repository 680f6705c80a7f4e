/*
 * Runs a billing counter: products are picked from a searched grid into a cart, given a customer
 * and a branch, and stored as one document by PAY, or held for later. The bill itself lives in one
 * BillSession; the screen's methods change it and redraw on its signals, and the pane and the cart
 * sheet show it through one shared cart model. CounterKind supplies what differs between kinds,
 * such as held bills, storing, numbering and whether a payment is recorded. Dialogs are awaited in
 * coroutines, which check after each wait that the screen still exists.
 */
#include "features/sales/screens/counter_screen.h"

#include "core/format/formats.h"
#include "core/listkit/language_menu_button.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/dialog_result.h"
#include "core/widgets/figure_label.h"
#include "core/widgets/search_field.h"
#include "core/widgets/snack_bar.h"
#include "features/account_head/account_head_provider.h"
#include "features/auth/auth_controller.h"
#include "features/customers/screens/customer_form_screen.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/spinner.h"
#include "core/widgets/spoken_message.h"
#include "features/branches/branch_provider.h"
#include "features/categories/category_provider.h"
#include "features/customers/customer_provider.h"
#include "core/languages/language_service.h"
#include "features/products/product_repository_mobile.h"
#include "features/sales/screens/cart_line_dialog.h"
#include "features/sales/screens/counter_payment_dialog.h"
#include "features/sales/screens/pos_cart.h"
#include "features/sales/screens/pos_pickers.h"
#include "features/sales/screens/pos_product_grid.h"
#include "features/sales/widgets/bill_dialogs.h"
#include "features/sales/widgets/held_bills_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <iostream>
#include <qcoro/qcorosignal.h>
#include "core/widgets/text_label.h"

namespace {

// The width from which the cart pane stands beside the grid: at 700 the pane shows, at 699 the
// floating cart button takes its place.
constexpr int kWideFrom = 700;

// One factory for the whole program, made at the first call. It is returned by reference so that
// setCustomerFormFactory can replace it; an empty function means that no customer can be added
// from the counter.
CounterScreen::CustomerFormFactory& customerFormFactory() {
    static CounterScreen::CustomerFormFactory factory = [] { return new CustomerFormScreen; };
    return factory;
}

// The stand-by number for a branch without a server id or a number that cannot be read: the
// current time in milliseconds, so two bills numbered at different milliseconds differ.
QString localNumber() { return QStringLiteral("LOCAL-") + QString::number(QDateTime::currentMSecsSinceEpoch()); }

// The list's items; a list being pulled again keeps its last ones (the counter never waits on
// the network).
template <class Controller>
QList<typename Controller::Model> loadedItems(const std::shared_ptr<Controller>& c) {
    // No controller and no loaded page both give an empty list here; a caller that must tell "not
    // loaded" from "loaded and empty" asks hasItems.
    if (!c) return {};
    const auto* page = c->state().valueOrNull();
    return page ? page->items : QList<typename Controller::Model>();
}

// True once a page has been loaded, even one with no records: an empty customer list still lets
// the body show, while one that was never loaded keeps it waiting.
template <class Controller>
bool hasItems(const std::shared_ptr<Controller>& c) {
    return c && c->state().valueOrNull();
}

// The same record: by uuid when both have one, else by server id when both have one.
template <class M>
bool sameRecord(const M& a, const M& b) {
    // When both have a uuid it decides alone: different uuids are two records even if the server
    // ids agree. A record without a uuid is compared by id, and two records that share neither
    // kind of key are not the same.
    if (!a.uuid.isEmpty() && !b.uuid.isEmpty()) return a.uuid == b.uuid;
    return a.id && b.id && *a.id == *b.id;
}

QPushButton* barButton(const QString& icon, const QString& text, const QString& tip) {
    auto* b = new QPushButton(widgets::materialIcon(icon, AppTheme::current().primary, 20), text);
    b->setAccessibleName(text);
    b->setToolTip(tip);
    b->setAutoDefault(true); // Enter presses it when it has the focus
    b->setMinimumHeight(36);
    return b;
}

// The chips: "All" and the categories, one painted chip each; the chosen one filled.
class ChipModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // Replaces all chips in one reset. A reset clears the view's own current item and selection,
    // so the chosen chip is kept here as a row number and given out as a check state, which
    // ChipDelegate reads.
    void setChips(QStringList labels, int selected) {
        beginResetModel();
        _labels = std::move(labels);
        _selected = selected;
        endResetModel();
    }
    int selected() const { return _selected; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(_labels.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= _labels.size()) return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return _labels.at(index.row());
        if (role == Qt::CheckStateRole) return index.row() == _selected ? Qt::Checked : Qt::Unchecked;
        return {};
    }

private:
    QStringList _labels;
    int _selected = 0;
};

class ChipDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& theme = AppTheme::current();
        const bool selected = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The gaps between chips are part of each item: 4 on either side leave 8 between
        // neighbours, and 8 above and below make a chip 34 high in the 50 that sizeHint asks for.
        const QRectF chip = QRectF(option.rect).adjusted(4, 8, -4, -8);
        painter->setPen(QPen(option.state & QStyle::State_HasFocus ? theme.primary : theme.divider,
                             option.state & QStyle::State_HasFocus ? 2 : 1));
        painter->setBrush(selected ? theme.selection : theme.surface);
        painter->drawRoundedRect(chip, 8, 8);
        painter->setPen(theme.onSurface);
        painter->drawText(chip, Qt::AlignCenter, (selected ? QStringLiteral("✓ ") : QString()) + index.data().toString());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The tick is measured for unchosen chips too, so choosing one does not change its width
        // and push the others along. Of the 32 added, 8 are the side gaps that paint cuts off,
        // leaving 12 of padding at each end of the ticked text.
        return {QFontMetrics(option.font).horizontalAdvance(QStringLiteral("✓ ") + index.data().toString()) + 32, 50};
    }
};

// Lets the keyboard choose a chip by sending the same clicked signal as the mouse, so that there
// is one path to chooseCategory. The three keys are taken even when no chip is current and do not
// travel on to the parent widget.
class ChipView : public QListView {
public:
    using QListView::QListView;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (currentIndex().isValid()) emit clicked(currentIndex());
            event->accept();
            return;
        }
        QListView::keyPressEvent(event);
    }
};

// The floating total button of narrow windows: a cart icon, the total as a whole number of
// rupees, and a red badge with the number of lines while the cart has any.
class CartButton : public QToolButton {
public:
    explicit CartButton(QWidget* parent) : QToolButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(132, 56);
        setToolTip(QStringLiteral("Cart"));
    }
    void setBadge(int count) {
        _badge = count;
        update();
    }
    int badge() const { return _badge; }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto& theme = AppTheme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The body is smaller than the widget to leave room for the badge. In the fixed size of
        // 132 by 56 it runs from 2 to 120 across and starts at 10 down, while the badge covers 106
        // to 130 across and 0 to 24 down, so it overhangs the upper right corner. A change of one
        // rectangle needs the other looked at.
        const QRectF body = QRectF(rect()).adjusted(2, 10, -12, -2);
        // The focus ring in the text colour of the page: seen against the page, not only the
        // button.
        p.setPen(hasFocus() ? QPen(theme.onSurface, 2) : Qt::NoPen);
        p.setBrush(theme.primary);
        p.drawRoundedRect(body, 16, 16);
        const QIcon icon = widgets::materialIcon(QStringLiteral("shopping_cart"), theme.onPrimary, 22);
        icon.paint(&p, QRect(int(body.left()) + 12, int(body.center().y()) - 11, 22, 22));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(theme.onPrimary);
        p.drawText(body.adjusted(40, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
        if (_badge > 0) {
            const QRectF badge(width() - 26, 0, 24, 24);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xD3, 0x2F, 0x2F));
            p.drawEllipse(badge);
            QFont small = font();
            small.setPointSizeF(small.pointSizeF() * 0.8);
            small.setBold(true);
            p.setFont(small);
            p.setPen(Qt::white);
            p.drawText(badge, Qt::AlignCenter, QString::number(_badge));
        }
    }

private:
    int _badge = 0;
};

QLabel* rowLabel(const QString& text, bool bold) {
    auto* l = new widgets::TextLabel(text);
    QFont f = l->font();
    f.setBold(bold);
    if (bold) f.setPointSizeF(f.pointSizeF() * 1.15);
    l->setFont(f);
    return l;
}

QPushButton* payButtonMade() {
    auto* b = new QPushButton(QStringLiteral("PAY"));
    b->setAccessibleName(QStringLiteral("PAY"));
    b->setToolTip(QStringLiteral("PAY (F12)"));
    b->setProperty("primary", true);
    b->setAutoDefault(true); // Enter presses it when it has the focus
    b->setMinimumHeight(44);
    return b;
}

} // namespace

// What the screen reads from elsewhere. The shared pointers keep the controllers in existence as
// long as the screen; the chip model is a plain pointer because the chip view is its parent and
// deletes it.
struct CounterScreen::Lists {
    // The products shown: read through the product store a page at a time as the grid
    // scrolls, never the whole catalogue. Failed: the first page could not be read.
    std::shared_ptr<ProductRepository::Pages> products;
    bool productsFailed = false;
    std::shared_ptr<CategoryController> categories;
    std::shared_ptr<CustomerController> customers;
    std::shared_ptr<BranchController> branches;
    std::shared_ptr<AccountHeadController> heads;
    // Made together with the struct, because _build hands it to the language button before the
    // constructor connects to its changes.
    std::shared_ptr<listkit::SelectedLanguage> language = std::make_shared<listkit::SelectedLanguage>();
    listkit::LanguageMenuButton* languageButton = nullptr;
    ChipModel* chips = nullptr;
};

// Applies to every counter, open ones included: the factory is asked when the customer picker
// opens and again when a new customer is requested.
void CounterScreen::setCustomerFormFactory(CustomerFormFactory factory) { customerFormFactory() = std::move(factory); }

CounterScreen::CounterScreen(CounterKind kind, QWidget* parent)
    : QWidget(parent), _kind(std::move(kind)), _lists(std::make_unique<Lists>()) {
    setObjectName(QStringLiteral("CounterScreen"));
    _bill = new BillSession({_kind.held, false, false, QStringLiteral("Select customer & branch"),
                             QStringLiteral("No items"), QStringLiteral("Held")},
                            this);
    _bill->setAsker(saleswidgets::unsavedAsker(this, _kind.leaveTitle));
    connect(_bill, &BillSession::notice, this, [this](const QString& text, bool error) {
        if (error) widgets::showErrorSnackBar(this, text);
        else widgets::showSnackBar(this, text);
    });
    _documents = _kind.documents(this);
    // The session has to exist by now, since _build connects its signals and gives it to the cart
    // model. The watches follow, since their callbacks draw into widgets that _build makes.
    _build();

    auto& container = state::ProviderContainer::root();
    _lists->categories = container.watch(categoryProvider, this, [this] { _renderCategories(); });
    _lists->customers = container.watch(customerProvider, this, [this] { _renderBody(); });
    _lists->branches = container.watch(branchProvider, this, [this] { _renderBody(); });
    // Watched so that the heads are loaded when PAY needs them.
    _lists->heads = container.watch(accountHeadProvider, this);
    connect(_lists->language.get(), &state::StateNotifierBase::stateChanged, this,
            [this] { _setLanguage(_lists->language->state()); });

    // The screen is passed as a parameter, not captured: a parameter is copied into the coroutine,
    // whereas the captures belong to a temporary lambda that is gone once this statement ends. The
    // language set after the reload reaches _setLanguage through the connection above.
    QCoro::Task<void> languages = [](QPointer<CounterScreen> self) -> QCoro::Task<void> {
        co_await self->_lists->languageButton->reload();
        if (self) self->_lists->language->set(LanguageService::currentLanguage());
    }(this);
    Q_UNUSED(languages);

    // Products first: _renderBody goes by the failure flag that this read sets.
    _readProducts();
    _renderBody();
    _renderCategories();
    _renderTopBar();
    _renderTotals();
}

CounterScreen::~CounterScreen() {
    if (_sheet) _sheet->deleteLater();
}

void CounterScreen::_build() {
    _bar = new widgets::AppBar(QStringLiteral("POS Billing"));
    _lists->languageButton = new listkit::LanguageMenuButton(_lists->language);
    _bar->addAction(_lists->languageButton);
    // The back button asks the leave guard first.
    QObject::disconnect(_bar->backButton(), &QToolButton::clicked, _bar, nullptr);
    connect(_bar->backButton(), &QToolButton::clicked, this, &CounterScreen::onBackPressed);

    // The pages are addressed by number elsewhere: 0 is the message page and 1 the content.
    // _renderBody, bodyState and _placeCartButton rely on this order of adding.
    _body = new QStackedWidget;
    auto* waiting = new QWidget;
    auto* waitingColumn = new QVBoxLayout(waiting);
    _bodyMessage = new widgets::TextLabel;
    _bodyMessage->setAlignment(Qt::AlignCenter);
    AppTextStyles::bind(_bodyMessage, AppTextStyles::Kind::error);
    widgets::markSpoken(_bodyMessage);
    waitingColumn->addStretch();
    waitingColumn->addWidget(_bodyMessage);
    waitingColumn->addStretch();
    _body->addWidget(waiting);

    _content = new QWidget;
    auto* row = new QHBoxLayout(_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Left: top bar, search, chips and grid.
    auto* left = new QWidget;
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(8, 8, 8, 0);
    leftColumn->setSpacing(6);
    auto* topBar = new QWidget;
    auto* topRow = new QHBoxLayout(topBar);
    topRow->setContentsMargins(0, 0, 0, 0);
    _customerButton = barButton(QStringLiteral("person"), QStringLiteral("Customer"), QStringLiteral("Customer (F2)"));
    _branchButton = barButton(QStringLiteral("store"), QStringLiteral("Branch"), QStringLiteral("Branch (F3)"));
    _holdButton = barButton(QStringLiteral("pause"), QStringLiteral("Hold"), QStringLiteral("Hold (F8)"));
    _resumeButton = barButton(QStringLiteral("restore"), QStringLiteral("Resume"), QStringLiteral("Resume (F9)"));
    for (QPushButton* b : {_customerButton, _branchButton, _holdButton, _resumeButton}) topRow->addWidget(b);
    topRow->addStretch();
    auto* topScroll = new QScrollArea;
    topScroll->setWidget(topBar);
    topScroll->setWidgetResizable(true);
    topScroll->setFrameShape(QFrame::NoFrame);
    topScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured after the buttons were added, as the hint of an empty bar would be too low. The row
    // has no vertical scroll bar; when the buttons do not fit across it scrolls sideways.
    topScroll->setFixedHeight(topBar->sizeHint().height() + 4);
    topScroll->setFocusPolicy(Qt::NoFocus);
    leftColumn->addWidget(topScroll);

    auto* search = new widgets::SearchField(QStringLiteral("Search / Scan"));
    search->setToolTip(QStringLiteral("Search / Scan (Down: products)"));
    search->offerClearing();
    _search = search;
    _search->setMinimumHeight(36);
    // Sends the field's key presses through eventFilter first, where Down leads to the products.
    _search->installEventFilter(this);
    leftColumn->addWidget(_search);

    // Page 0 holds the chips and the grid, page 1 the spinner and the error text;
    // _renderCategories switches by these numbers.
    _gridArea = new QStackedWidget;
    auto* gridPage = new QWidget;
    auto* gridColumn = new QVBoxLayout(gridPage);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(0);
    _chips = new ChipView;
    _lists->chips = new ChipModel(_chips);
    _chips->setModel(_lists->chips);
    _chips->setItemDelegate(new ChipDelegate(_chips));
    _chips->setFlow(QListView::LeftToRight);
    _chips->setWrapping(false);
    // The 50 is the item height from ChipDelegate::sizeHint; the two have to change together or
    // the chips are cut off.
    _chips->setFixedHeight(50 + 12);
    _chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _chips->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _chips->setFrameShape(QFrame::NoFrame);
    _chips->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _chips->setAccessibleName(QStringLiteral("Categories"));
    _chips->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(_chips, &QListView::clicked, this, [this](const QModelIndex& i) {
        // Row 0 is "All" and stands for no category, so every category sits one row further down
        // than its place in _categoryList: row 3 is entry 2. The bound guards against a row the
        // list no longer has.
        if (i.row() == 0) chooseCategory(std::nullopt);
        else if (i.row() - 1 < _categoryList.size()) chooseCategory(_categoryList.at(i.row() - 1));
    });
    gridColumn->addWidget(_chips);
    _products = new PosProductModel(this);
    _grid = new PosProductGrid(_products);
    gridColumn->addWidget(_grid, 1);
    _gridArea->addWidget(gridPage);
    auto* categoryWait = new QWidget;
    auto* categoryWaitColumn = new QVBoxLayout(categoryWait);
    _categoryMessage = new widgets::TextLabel;
    _categoryMessage->setAlignment(Qt::AlignCenter);
    AppTextStyles::bind(_categoryMessage, AppTextStyles::Kind::error);
    widgets::markSpoken(_categoryMessage);
    categoryWaitColumn->addStretch();
    categoryWaitColumn->addWidget(new Spinner(32), 0, Qt::AlignCenter);
    categoryWaitColumn->addWidget(_categoryMessage);
    categoryWaitColumn->addStretch();
    _gridArea->addWidget(categoryWait);
    leftColumn->addWidget(_gridArea, 1);
    // The stretches 6 and 4 share the width with the cart pane: about 600 to 400 in a window 1000
    // wide. With the pane hidden the left side gets it all.
    row->addWidget(left, 6);

    // Right: the cart pane and the summary.
    _cartPane = new QWidget;
    _cartPane->setObjectName(QStringLiteral("CartPane"));
    auto* rightColumn = new QVBoxLayout(_cartPane);
    rightColumn->setContentsMargins(8, 8, 8, 8);
    // The one model behind both cart views, the pane's here and the sheet's in openCartSheet. Rows
    // therefore mean the same in both, and the language needs setting only once.
    _cart = new PosCartModel(_bill, this);
    _cartView = new PosCartView(_cart, false);
    _noItems = new widgets::TextLabel(QStringLiteral("No items"));
    _noItems->setAlignment(Qt::AlignCenter);
    AppTextStyles::bind(_noItems, AppTextStyles::Kind::caption);
    // Page 0 is the "No items" text, page 1 the cart; _renderTotals picks the page by whether the
    // bill has lines, and the sheet's stack is built in the same order.
    _cartStack = new QStackedWidget;
    _cartStack->addWidget(_noItems);
    _cartStack->addWidget(_cartView);
    rightColumn->addWidget(_cartStack, 1);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(rowLabel(QStringLiteral("Total"), true));
    totalRow->addStretch();
    _totalLabel = rowLabel(formats::money(0), true);
    totalRow->addWidget(_totalLabel);
    rightColumn->addLayout(totalRow);
    _payButton = payButtonMade();
    rightColumn->addWidget(_payButton);
    row->addWidget(_cartPane, 4);
    _body->addWidget(_content);

    // A child of the content but in no layout, so that it can float over the grid;
    // _placeCartButton has to move it by hand whenever the size changes. It disappears with the
    // content when the body shows its message page.
    _cartButton = new CartButton(_content);
    _cartButton->setAccessibleName(QStringLiteral("Cart"));
    _cartButton->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_bar);
    column->addWidget(_body, 1);

    // Each call puts its second widget straight after its first, so the chain has to be built from
    // front to back: parties, hold and resume, search, chips, grid, cart, PAY.
    setTabOrder(_customerButton, _branchButton);
    setTabOrder(_branchButton, _holdButton);
    setTabOrder(_holdButton, _resumeButton);
    setTabOrder(_resumeButton, _search);
    setTabOrder(_search, _chips);
    setTabOrder(_chips, _grid);
    setTabOrder(_grid, _cartView);
    setTabOrder(_cartView, _payButton);
    setTabOrder(_payButton, _cartButton);

    connect(_search, &QLineEdit::textChanged, this, [this] {
        _readProducts();
        _renderBody();
    });
    connect(_grid, &PosProductGrid::productChosen, this, &CounterScreen::addProduct);
    // Text typed while the grid has the focus goes on in the search field. Inserting it fires
    // textChanged, which reads the products for the new text.
    connect(_grid, &PosProductGrid::textTyped, this, [this](const QString& text) {
        _search->setFocus();
        _search->insert(text);
    });
    connect(_grid, &PosProductGrid::leftAtTop, this, [this] { _search->setFocus(); });
    connect(_cartView, &PosCartView::incrementRequested, this, &CounterScreen::increment);
    connect(_cartView, &PosCartView::decrementRequested, this, &CounterScreen::decrement);
    connect(_cartView, &PosCartView::removeRequested, this, &CounterScreen::removeItem);
    // A lambda because editItem has a second parameter: its default value is not seen by a direct
    // connection, which would ask the signal for two arguments.
    connect(_cartView, &PosCartView::editRequested, this, [this](int row) { editItem(row); });
    connect(_bill, &BillSession::totalsChanged, this, &CounterScreen::_renderTotals);
    connect(_bill, &BillSession::billReplaced, this, &CounterScreen::_renderTopBar);
    connect(_customerButton, &QPushButton::clicked, this, &CounterScreen::selectCustomer);
    connect(_branchButton, &QPushButton::clicked, this, &CounterScreen::selectBranch);
    connect(_holdButton, &QPushButton::clicked, this, &CounterScreen::holdSale);
    connect(_resumeButton, &QPushButton::clicked, this, &CounterScreen::showHoldList);
    connect(_payButton, &QPushButton::clicked, this, &CounterScreen::pay);
    connect(_cartButton, &QToolButton::clicked, this, &CounterScreen::openCartSheet);

    auto shortcut = [this](const QKeySequence& keys, auto slot) {
        auto* s = new QShortcut(keys, this);
        // The key works while the focus is in the screen or a widget inside it. A dialog is a
        // window of its own and is not reached, which is why the cart sheet makes its own F12.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::Key_F2), &CounterScreen::selectCustomer);
    // The key follows the rule that hides the Branch button in _renderTopBar: without the test, a
    // user who is not a shop admin could still change the branch from the keyboard.
    shortcut(QKeySequence(Qt::Key_F3), [this] {
        if (_isShopAdmin()) selectBranch();
    });
    shortcut(QKeySequence(Qt::Key_F8), &CounterScreen::holdSale);
    shortcut(QKeySequence(Qt::Key_F9), &CounterScreen::showHoldList);
    shortcut(QKeySequence(Qt::Key_F12), &CounterScreen::pay);
    shortcut(QKeySequence(Qt::Key_Escape), &CounterScreen::onBackPressed);
    _search->setFocus();
}

bool CounterScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Down leaves the field only if there is a product to go to; otherwise the key takes its
        // usual way.
        if (key == Qt::Key_Down && _products->shownCount() > 0) {
            _grid->setFocus();
            // A product that was current before stays current, so going back and forth between
            // search and grid keeps the place. Only without one does the first product shown
            // become current.
            if (!_products->productAt(_grid->currentIndex())) _grid->setCurrentIndex(_products->indexOfShown(0));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- lists ----

QList<AccountHead> CounterScreen::_heads() const { return loadedItems(_lists->heads); }
QList<Customer> CounterScreen::_customers() const { return loadedItems(_lists->customers); }
QList<Branch> CounterScreen::_branches() const { return loadedItems(_lists->branches); }
// Gathers what a held bill needs to become whole again. The products come from the bill's own
// lines, since the screen holds no complete product list, while customers and branches come from
// the loaded lists.
BillDirectory CounterScreen::_directory(const HeldBill& bill) const {
    BillDirectory directory;
    directory.products = BillDirectory::productsOf(bill);
    directory.customers = _customers();
    directory.branches = _branches();
    return directory;
}

// Asks the auth state afresh at each call, so a change of user counts from the next redraw or key
// press. Nobody signed in means false.
bool CounterScreen::_isShopAdmin() const {
    auto auth = state::ProviderContainer::root().read(authControllerProvider);
    const auto& user = auth->state().user;
    return user && user->role == QStringLiteral("shop_admin");
}

// Gives an empty text while the counter shows, "empty" while customers or branches are missing,
// and otherwise the message itself, such as "Error".
QString CounterScreen::bodyState() const {
    if (_body->currentIndex() == 1) return QString();
    return _bodyMessage->text().isEmpty() ? QStringLiteral("empty") : _bodyMessage->text();
}

// The products are read on the spot (no loading step): the body waits only for the customers
// and branches.
void CounterScreen::_renderBody() {
    // A failure is spoken as it comes, not again as the body is drawn again with it; gone
    // while the body shows, so that a later failure comes again.
    widgets::showSpoken(_bodyMessage, _lists->productsFailed ? QStringLiteral("Error") : QString(),
                        widgets::Spoken::whenNew);
    if (!_lists->productsFailed && hasItems(_lists->customers) && hasItems(_lists->branches)) {
        _body->setCurrentIndex(1);
        // Comes after the page switch, because the button shows only when the body is on page 1.
        _placeCartButton();
        return;
    }
    // The products failed, or the customer or branch list loads or failed: an empty body.
    _body->setCurrentIndex(0);
}

void CounterScreen::_readProducts() {
    // The search text and the category are the store read's: a keystroke or a chip reads the
    // first page of the new list.
    try {
        // The same pages object goes to the grid's model and into _lists, where showEvent later
        // asks it whether it is outdated. This method draws no message itself: its callers follow
        // it with _renderBody, which shows or clears the failure.
        auto repository = state::ProviderContainer::root().read(productRepositoryProvider);
        auto pages = std::make_shared<ProductRepository::Pages>(repository->pagesOf(_search->text(), _category));
        _lists->products = pages;
        _products->setPages(ProductPagesModel::readerOf(pages));
        // Cleared last, so that an exception from any step above leaves the read marked as failed.
        _lists->productsFailed = false;
    } catch (...) {
        std::cout << "❌ Products not read: " << state::exceptionMessage(std::current_exception()).toStdString() << std::endl;
        // With no pages kept, the next showEvent tries the read again.
        _lists->products.reset();
        _lists->productsFailed = true;
    }
}

void CounterScreen::_renderCategories() {
    const auto& value = _lists->categories->state();
    // Spoken as it comes, not again as the categories are drawn again with it; gone while
    // they load or show, so that a later failure comes again.
    widgets::showSpoken(_categoryMessage, value.hasError() ? QStringLiteral("Error loading categories") : QString(),
                        widgets::Spoken::whenNew);
    if (!value.isData()) {
        // The spinner is looked up by its type in the page that holds the message. The two have to
        // stay in one page in _build, or the search finds nothing and a null pointer is used.
        // After an error it is hidden and the text stands alone.
        _categoryMessage->parentWidget()->findChild<Spinner*>()->setVisible(!value.hasError());
        _gridArea->setCurrentIndex(1);
        return;
    }
    // Kept as a copy so that a click on a chip is matched against the same list the labels were
    // made from.
    _categoryList = value.value().items;
    QStringList labels{QStringLiteral("All")};
    int selected = 0;
    for (int i = 0; i < _categoryList.size(); ++i) {
        labels << _categoryList.at(i).getName(QStringLiteral("en"));
        // Found by record, not by the old position, because a freshly loaded list may be in
        // another order. The category at entry 2 is chip 3, as "All" comes first.
        if (_category && sameRecord(_categoryList.at(i), *_category)) selected = i + 1;
    }
    _lists->chips->setChips(labels, selected);
    _gridArea->setCurrentIndex(0);
}

void CounterScreen::chooseCategory(const std::optional<Category>& category) {
    // Stored before anything else: _readProducts filters by it and _renderCategories marks its
    // chip.
    _category = category;
    _readProducts();
    _renderBody();
    _renderCategories();
}

void CounterScreen::_setLanguage(const QString& code) {
    _lang = code;
    _products->setLanguage(code);
    _cart->setLanguage(code);
}

// ---- layout ----

bool CounterScreen::isWide() const { return width() >= kWideFrom; }

void CounterScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The pane depends on the width alone, whereas the floating button also depends on the body's
    // page and is therefore left to _placeCartButton.
    _cartPane->setVisible(isWide());
    _placeCartButton();
}

void CounterScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _cartPane->setVisible(isWide());
    _placeCartButton();
    // Back from another screen: products written meanwhile are read afresh.
    if (!_lists->products || _lists->products->outdated()) {
        _readProducts();
        _renderBody();
    }
    // What follows belongs to the first showing only. Coming back from another screen must not put
    // the user's own branch over one chosen since, nor take the focus to the search again.
    if (!_firstShow) return;
    _firstShow = false;
    // Put off until the event loop runs again, when the show event has been dealt with. The screen
    // may be gone by then, hence the guarded pointer.
    QTimer::singleShot(0, this, [self = QPointer<CounterScreen>(this)] {
        if (!self) return;
        self->_search->setFocus();
        QCoro::Task<void> preset = self->_initBranchAndInvoice();
        Q_UNUSED(preset);
    });
}

void CounterScreen::_placeCartButton() {
    const bool narrow = !isWide() && _body->currentIndex() == 1;
    _cartButton->setVisible(narrow);
    if (!narrow) return;
    // Keeps 16 free to the right and below. In a content area of 600 by 800 the button of 132 by
    // 56 lands at 452, 728.
    _cartButton->move(_content->width() - _cartButton->width() - 16, _content->height() - _cartButton->height() - 16);
    // Brought to the front, as it shares its parent with the grid side and could otherwise lie
    // underneath.
    _cartButton->raise();
}

void CounterScreen::_renderTopBar() {
    const auto& customer = _bill->customer();
    const auto& branch = _bill->branch();
    _customerButton->setText(customer ? customer->name : QStringLiteral("Customer"));
    _customerButton->setAccessibleName(_customerButton->text());
    _branchButton->setText(branch ? branch->name : QStringLiteral("Branch"));
    _branchButton->setAccessibleName(_branchButton->text());
    // Only a shop admin picks a branch; staff and branch admins get theirs from
    // _initBranchAndInvoice.
    _branchButton->setVisible(_isShopAdmin());
}

void CounterScreen::_renderTotals() {
    const double total = _bill->totals().total;
    widgets::showFigure(_totalLabel, QStringLiteral("Total"), formats::money(total));
    _cartButton->setText(QStringLiteral("₹") + formats::whole(total));
    _cartButton->setAccessibleName(QStringLiteral("Cart ₹") + formats::whole(total));
    // The cast holds because _build makes this button as a CartButton. The badge counts lines, not
    // pieces: one product with quantity 5 shows 1.
    static_cast<CartButton*>(_cartButton)->setBadge(static_cast<int>(_bill->lines().size()));
    // The cart emptied under the keyboard (its last line removed, the sale held): the keyboard
    // goes to Search / Scan, where the next line is made, not to the label the stack shows. It
    // arrives as by Tab, its text selected, so that what is typed next is a new search. The
    // narrow counter's cart sheet, emptied so, has nothing left to show or pay: it closes and
    // hands the keyboard there (a focus set while a dialog shows is what it gives back to).
    // Each window is asked for its own focus: with no window manager, keys still reach a
    // window while none of the program's is active, and the application's focus is then none.
    const bool inSheet = _sheet && _sheet->isVisible() && _sheet->isAncestorOf(_sheet->focusWidget());
    if (_bill->lines().isEmpty() && (inSheet || _cartView->isAncestorOf(window()->focusWidget())) && _search->isVisible()) {
        _search->setFocus(Qt::TabFocusReason);
        _search->selectAll();
        // The sheet deletes itself on closing, but Qt does so later from the event loop, so the
        // lines below may still look into it.
        if (inSheet) _sheet->close();
    }
    // Switched only after the focus test above. Hiding a view that has the focus makes Qt move the
    // focus elsewhere, and the test would no longer see that it was in the cart.
    _cartStack->setCurrentIndex(_bill->lines().isEmpty() ? 0 : 1);
    if (_sheet) {
        // The sheet's labels and stack are found by the object names that openCartSheet gives
        // them; a name changed in one place only would quietly stop the updates.
        if (auto* heading = _sheet->findChild<QLabel*>(QStringLiteral("SheetHeading")))
            heading->setText(QStringLiteral("Cart (%1)").arg(_bill->lines().size()));
        if (auto* label = _sheet->findChild<QLabel*>(QStringLiteral("SheetTotal")))
            widgets::showFigure(label, QStringLiteral("Total"), formats::money(total));
        if (auto* stack = _sheet->findChild<QStackedWidget*>(QStringLiteral("SheetStack")))
            stack->setCurrentIndex(_bill->lines().isEmpty() ? 0 : 1);
    }
}

// ---- cart ----

const QList<DocumentItemUI>& CounterScreen::items() const { return _bill->lines(); }

void CounterScreen::addProduct(const Product& product) { _bill->addProduct(product); }
void CounterScreen::removeItem(int row) { _bill->removeLine(row); }
void CounterScreen::increment(int row) { _bill->increment(row); }
void CounterScreen::decrement(int row) { _bill->decrement(row); }
void CounterScreen::calculateTotals() { _bill->recalculate(); }

// Starts the coroutine and lets its task go, as the other launchers on this screen do. A QCoro
// coroutine runs at once up to its first wait and carries on without the Task object.
void CounterScreen::editItem(int row, QWidget* over) {
    QCoro::Task<void> running = _editItemRun(row, over);
    Q_UNUSED(running);
}

QCoro::Task<void> CounterScreen::_editItemRun(int row, QPointer<QWidget> over) {
    // The row comes from a view or a caller and is checked before the line is read; a row outside
    // the bill ends the edit without a dialog.
    if (row < 0 || row >= _bill->lines().size()) co_return;
    QPointer<CounterScreen> self(this);
    // The dialog works on a copy of the line, so nothing in the bill changes until replaceLine
    // below. It stands over the cart sheet when the edit was asked for there.
    QPointer<CartLineDialog> dialog = new CartLineDialog(_bill->lines().at(row), _lang, over ? over.data() : this);
    QCoro::Task<std::optional<int>> answering = widgets::runDialog(dialog);
    const std::optional<int> answer = co_await answering;
    // Both pointers turn null if their object was destroyed during the wait. Cancel and a missing
    // answer end here as well, leaving the line untouched.
    if (!self || !dialog || answer != QDialog::Accepted) co_return;
    _bill->replaceLine(row, dialog->line());
}

void CounterScreen::openCartSheet() {
    // One sheet at a time: a second click on the cart button while it is open does nothing.
    if (_sheet) return;
    auto* sheet = new QDialog(this);
    sheet->setWindowTitle(QStringLiteral("Cart"));
    sheet->setAccessibleName(QStringLiteral("Cart"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(sheet);
    auto* handle = new QFrame;
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: #BDBDBD; border-radius: 2px;"));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    auto* heading = rowLabel(QString(), true);
    heading->setObjectName(QStringLiteral("SheetHeading"));
    column->addWidget(heading);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    auto* stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("SheetStack"));
    auto* empty = new widgets::TextLabel(QStringLiteral("No items added"));
    empty->setAlignment(Qt::AlignCenter);
    AppTextStyles::bind(empty, AppTextStyles::Kind::caption);
    auto* view = new PosCartView(_cart, true);
    stack->addWidget(empty);
    stack->addWidget(view);
    column->addWidget(stack, 1);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(rowLabel(QStringLiteral("Total"), true));
    totalRow->addStretch();
    auto* total = rowLabel(QString(), true);
    total->setObjectName(QStringLiteral("SheetTotal"));
    totalRow->addWidget(total);
    column->addLayout(totalRow);
    auto* pay = payButtonMade();
    column->addWidget(pay);
    connect(view, &PosCartView::incrementRequested, this, &CounterScreen::increment);
    connect(view, &PosCartView::decrementRequested, this, &CounterScreen::decrement);
    connect(view, &PosCartView::removeRequested, this, &CounterScreen::removeItem);
    // Passes the sheet along so that the edit dialog belongs to it and opens above it, not behind
    // it on the counter.
    connect(view, &PosCartView::editRequested, this, [this, sheet](int row) { editItem(row, sheet); });
    // PAY from here gives the sheet to _pay, which shows its messages and the payment dialog over
    // it and closes it after the bill is stored.
    connect(pay, &QPushButton::clicked, this, [this, sheet] {
        QCoro::Task<void> running = _pay(sheet);
        Q_UNUSED(running);
    });
    auto* payKey = new QShortcut(QKeySequence(Qt::Key_F12), sheet);
    // The key presses the button instead of calling _pay, so both go the same way.
    connect(payKey, &QShortcut::activated, pay, &QPushButton::click);
    // Opens at 70 % of the window's height, at its foot.
    QWidget* window = this->window();
    // Multiplied before dividing, to keep the integer arithmetic exact enough: a window 900 high
    // gives 630, and the sheet starts 270 down. A window 300 high would give 210, which is raised
    // to 240.
    const int height = std::max(240, window->height() * 7 / 10);
    sheet->resize(window->width(), height);
    sheet->move(window->mapToGlobal(QPoint(0, window->height() - height)));
    // Set before _renderTotals, which fills the heading, the total and the stack page of the sheet
    // it finds here; they are empty until then.
    _sheet = sheet;
    _renderTotals();
    sheet->open();
    view->setFocus();
    if (_cart->rowCount() > 0) view->setCurrentIndex(_cart->index(0));
}

// ---- parties ----

void CounterScreen::chooseCustomer(const Customer& customer) {
    _bill->setCustomer(customer);
    _renderTopBar();
}

void CounterScreen::chooseBranch(const Branch& branch) {
    _bill->setBranch(branch);
    // Numbers run per branch, and loadNextInvoice reads the branch from the bill, so it comes
    // after setBranch.
    loadNextInvoice();
    _renderTopBar();
}

void CounterScreen::selectCustomer() {
    QCoro::Task<void> running = _selectCustomerRun();
    Q_UNUSED(running);
}

QCoro::Task<void> CounterScreen::_selectCustomerRun() {
    QPointer<CounterScreen> self(this);
    // The picker is told whether a form can be made, going by whether the factory is set.
    QPointer<CustomerPickerDialog> picker =
        new CustomerPickerDialog(_customers(), static_cast<bool>(customerFormFactory()), this);
    connect(picker, &CustomerPickerDialog::newCustomerRequested, this, [this, picker] {
        QCoro::Task<void> adding = _addCustomer(picker.data());
        Q_UNUSED(adding);
    });
    // The task starts at this call, not at co_await. That leaves room to put the focus into the
    // search field before the coroutine waits for the answer.
    QCoro::Task<std::optional<int>> answering = widgets::runDialog(picker);
    picker->searchField()->setFocus();
    const std::optional<int> answer = co_await answering;
    if (!self || !picker || answer != QDialog::Accepted) co_return;
    if (picker->chosen()) chooseCustomer(*picker->chosen());
}

QCoro::Task<void> CounterScreen::_addCustomer(QPointer<QDialog> picker) {
    QPointer<CounterScreen> self(this);
    auto* nav = navigation::Navigator::of(this);
    // Without a navigator to show the form, or without a form to show, the picker simply stays as
    // it is.
    if (!nav || !customerFormFactory()) co_return;
    QWidget* form = customerFormFactory()();
    if (!form) co_return;
    // Hidden and not closed, because it is needed again either way: to choose from if the form
    // ends without a customer, or to take the new one.
    if (picker) picker->hide();
    QCoro::Task<QVariant> closing = nav->pushForResult(form);
    const QVariant result = co_await closing;
    if (!self || !picker) co_return;
    if (!result.canConvert<Customer>() || !result.isValid()) {
        picker->show();
        co_return;
    }
    const Customer added = result.value<Customer>();
    // An own reference to the controller: it has to outlast the load even if the screen, and its
    // _lists with it, is destroyed meanwhile.
    auto customers = _lists->customers;
    // A failed reload is passed over, since the customer from the form is at hand and serves
    // below.
    try {
        co_await customers->load();
    } catch (...) {
    }
    if (!self || !picker) co_return;
    // Searched by uuid alone, as a customer just made may have no server id yet. The reloaded
    // record is preferred, and the form's own copy stands in when the list does not contain it.
    std::optional<Customer> chosen = HeldBills::find(_customers(), std::nullopt, added.uuid);
    // The cast relies on the one caller, _selectCustomerRun, which passes a CustomerPickerDialog.
    static_cast<CustomerPickerDialog*>(picker.data())->chooseCustomer(chosen.value_or(added));
}

void CounterScreen::selectBranch() {
    QCoro::Task<void> running = _selectBranchRun();
    Q_UNUSED(running);
}

QCoro::Task<void> CounterScreen::_selectBranchRun() {
    QPointer<CounterScreen> self(this);
    QPointer<BranchPickerDialog> picker = new BranchPickerDialog(_branches(), this);
    // Choosing a branch is the whole answer, so it accepts the dialog at once.
    connect(picker, &BranchPickerDialog::branchChosen, picker, &QDialog::accept);
    QCoro::Task<std::optional<int>> answering = widgets::runDialog(picker);
    picker->listView()->setFocus();
    const std::optional<int> answer = co_await answering;
    if (!self || !picker || answer != QDialog::Accepted) co_return;
    if (picker->chosen()) chooseBranch(*picker->chosen());
}

QCoro::Task<void> CounterScreen::_initBranchAndInvoice() {
    auto auth = state::ProviderContainer::root().read(authControllerProvider);
    const auto user = auth->state().user;
    // Only these two roles work in a fixed branch. Any other user, a shop admin included, starts
    // with no branch and has to choose one before PAY.
    if (!user || (user->role != QStringLiteral("staff") && user->role != QStringLiteral("branch_admin"))) co_return;
    // Nothing is preset while the branches are not loaded or if the user has no branch.
    if (!hasItems(_lists->branches) || !user->branchId) co_return;
    for (const Branch& b : _branches())
        if (b.id && *b.id == *user->branchId) {
            chooseBranch(b);
            break;
        }
    co_return;
}

void CounterScreen::loadNextInvoice() {
    const auto& branch = _bill->branch();
    if (!branch) return;
    // A branch the server has not stored yet has no id to count its numbers by, so the bill gets a
    // local number.
    if (!branch->id) {
        _bill->setNumber(localNumber());
        return;
    }
    try {
        // Three outcomes: a number replaces the bill's, none leaves the bill's number as it is,
        // and an exception gives a local number so that billing can go on without the store's
        // count.
        if (const std::optional<QString> next = _documents->nextNumber(*branch->id)) _bill->setNumber(*next);
    } catch (...) {
        _bill->setNumber(localNumber());
        std::cout << "❌ Invoice load failed: " << state::exceptionMessage(std::current_exception()).toStdString()
                  << std::endl;
    }
}

// ---- held bills ----

bool CounterScreen::holdSale() { return _bill->hold(); }

void CounterScreen::showHoldList() {
    QCoro::Task<void> running = _holdListRun();
    Q_UNUSED(running);
}

QCoro::Task<void> CounterScreen::_holdListRun() {
    QList<HeldEntry> entries = HeldBills::read(*_kind.held);
    // An empty list is answered with a message and opens no dialog.
    if (entries.isEmpty()) {
        widgets::showSnackBar(this, saleswidgets::heldListTexts(*_kind.held).empty);
        co_return;
    }
    QPointer<CounterScreen> self(this);
    QPointer<saleswidgets::HeldBillsDialog> dialog = new saleswidgets::HeldBillsDialog(*_kind.held, entries, this);
    // The counter's rows name the customer: "Invoice: Draft" over "Meena Stores | Items: 3".
    for (int row = 0; row < entries.size() && row < dialog->list()->count(); ++row) {
        const HeldBill& bill = entries.at(row).bill;
        const QString subtitle = bill.partyName.value_or(QStringLiteral("Customer")) + QStringLiteral(" | Items: ") +
                                 QString::number(bill.items.size());
        QListWidgetItem* item = dialog->list()->item(row);
        // Title and details stand on two lines on screen; the accessible text set below joins them
        // with a comma instead, to be read as one sentence.
        item->setText(saleswidgets::HeldBillsDialog::titleOf(bill) + QLatin1Char('\n') + subtitle);
        item->setIcon(widgets::materialIcon(QStringLiteral("pause"), AppTheme::current().primary, 20));
        item->setData(Qt::AccessibleTextRole, saleswidgets::HeldBillsDialog::titleOf(bill) + QStringLiteral(", ") + subtitle);
    }
    QCoro::Task<std::optional<int>> answering = widgets::runDialog(dialog);
    dialog->list()->setFocus();
    const std::optional<int> answer = co_await answering;
    if (!self || !dialog || answer != QDialog::Accepted || !dialog->chosen()) co_return;
    loadHeldSale(*dialog->chosen());
}

void CounterScreen::loadHeldSale(const HeldEntry& entry) {
    QCoro::Task<void> running = _resumeRun(entry);
    Q_UNUSED(running);
}

// The entry is taken by value: the coroutine may outlive the dialog whose entry the caller passed.
QCoro::Task<void> CounterScreen::_resumeRun(HeldEntry entry) {
    QPointer<CounterScreen> self(this);
    // Built before the entry is moved into the session, as it reads the products from the entry's
    // bill.
    BillDirectory directory = _directory(entry.bill);
    QCoro::Task<bool> resuming = _bill->resume(std::move(entry), std::move(directory));
    const bool taken = co_await resuming;
    // A resume that was not carried out leaves number, top bar and cart alone.
    if (!self || !taken) co_return;
    // The restored branch numbers the bill afresh.
    loadNextInvoice();
    _renderTopBar();
    // The first line is current, so Enter, + and - work on it at once.
    if (_cart->rowCount() > 0) _cartView->setCurrentIndex(_cart->index(0));
}

// ---- leaving ----

void CounterScreen::_closeScreen() {
    if (auto* nav = navigation::Navigator::of(this)) nav->pop();
}

void CounterScreen::onBackPressed() {
    QCoro::Task<void> running = _backRun();
    Q_UNUSED(running);
}

QCoro::Task<void> CounterScreen::_backRun() {
    QPointer<CounterScreen> self(this);
    // The session decides, with the asker set in the constructor, whether an unfinished bill may
    // be left. If not, the counter stays and its window is made active again.
    QCoro::Task<bool> leaving = _bill->leave();
    const bool leave = co_await leaving;
    if (!self) co_return;
    if (leave) _closeScreen();
    else _search->activateWindow();
}

// ---- PAY ----

void CounterScreen::pay() {
    QCoro::Task<void> running = _pay(_sheet);
    Q_UNUSED(running);
}

QCoro::Task<void> CounterScreen::_pay(QPointer<QDialog> sheet) {
    // Stops a second PAY while one is under way. The flag is set below before the payment dialog
    // opens, so F12 and both PAY buttons are covered until the run ends.
    if (_bill->saving()) co_return;
    QPointer<CounterScreen> self(this);
    QWidget* over = sheet ? static_cast<QWidget*>(sheet.data()) : this;
    const QList<AccountHead> heads = _heads();
    // Account heads matter only when a payment is recorded; an estimate goes on without them.
    if (_kind.recordsPayment && heads.isEmpty()) {
        widgets::showSnackBar(over, QStringLiteral("Please wait, loading account heads..."));
        co_return;
    }
    if (!_bill->customer()) {
        widgets::showSnackBar(over, QStringLiteral("Select customer"));
        co_return;
    }
    if (!_bill->branch()) {
        widgets::showSnackBar(over, QStringLiteral("Select branch"));
        co_return;
    }
    if (_bill->lines().isEmpty()) {
        widgets::showSnackBar(over, QStringLiteral("Add items"));
        co_return;
    }
    // Lines that each fit may add up to a total that does not: refused before the payment
    // dialog is offered it, and nothing is stored.
    if (const std::optional<QString> tooLarge = validateBillTotals(_bill->totals())) {
        widgets::showSnackBar(over, *tooLarge);
        co_return;
    }
    // From here on each way out that leaves the counter open has to clear the flag again, as
    // cancelling, a failed save and a missing navigator do; a way that forgets it would block PAY
    // for good.
    _bill->setSaving(true);
    QPointer<CounterPaymentDialog> dialog = new CounterPaymentDialog(heads, _bill->accountHead(), _bill->totals().total, _kind.recordsPayment, over);
    // No answer when the dialog is destroyed with the screen.
    QCoro::Task<std::optional<int>> answering = widgets::runDialog(dialog);
    const std::optional<int> answer = co_await answering;
    if (!self) co_return;
    if (!dialog || answer != QDialog::Accepted) {
        _bill->setSaving(false);
        co_return;
    }
    // An optional head that was not chosen leaves the bill's present one in place.
    if (dialog->chosenHead()) _bill->setAccountHead(dialog->chosenHead());
    if (_kind.recordsPayment) _bill->setPaidAmount(dialog->paidAmount());
    calculateTotals();

    // The number is taken afresh: one given meanwhile to another bill is not given again.
    QString number = _bill->number();
    const Branch branch = *_bill->branch();
    if (branch.id) {
        try {
            if (const std::optional<QString> next = _documents->nextNumber(*branch.id)) number = *next;
        } catch (...) {
        }
    }
    if (number.isEmpty()) number = localNumber();
    _bill->setNumber(number);

    CounterBill bill;
    bill.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    bill.customer = _bill->customer();
    bill.branch = _bill->branch();
    // A kind without payments stores neither a head nor a paid amount, even if the session still
    // has them.
    bill.accountHead = _kind.recordsPayment ? _bill->accountHead() : std::nullopt;
    bill.number = number;
    bill.date = QDateTime::currentDateTime();
    bill.paidAmount = _kind.recordsPayment ? _bill->paidAmount() : 0;
    bill.subtotal = _bill->totals().subtotal;
    bill.total = _bill->totals().total;
    bill.items = _bill->lines();
    bill.updatedAt = QDateTime::currentMSecsSinceEpoch();

    QVariant record;
    // Nothing is awaited between reading the number above and storing the bill here, so no other
    // task on this thread can take the same number in between. A wait added there would open that
    // gap.
    try {
        record = _documents->store(bill);
    } catch (...) {
        // The bill, its lines and the sheet are left as they are, so that PAY can be tried again
        // after the message. Such a retry makes a new uuid and reads the number anew.
        _bill->setSaving(false);
        widgets::showErrorSnackBar(over, QStringLiteral("Save failed: ") + state::exceptionMessage(std::current_exception()));
        co_return;
    }
    try {
        co_await _documents->refresh();
    } catch (...) {
        // The list shows its own failure; the document is stored.
    }
    if (!self) co_return;
    // Fetched while the screen still exists, because the documents object was made for this
    // screen; the function is then carried past its end by the timer's lambda.
    std::function<void(QWidget*)> openPreview = _documents->previewOpener(record);
    if (sheet) sheet->close();
    _bill->clearAfterSave();
    _renderTopBar();
    auto* nav = navigation::Navigator::of(this);
    // Outside a navigator there is nothing to go back to: the cleared counter stays open, and
    // freeing the flag readies it for the next bill.
    if (!nav) {
        _bill->setSaving(false);
        co_return;
    }
    QPointer<QWidget> below = nav;
    // The stored record is the screen's result for whoever opened it.
    nav->pop(record);
    // The preview opens once the counter has gone.
    QTimer::singleShot(0, nav, [below, openPreview] {
        if (below && openPreview) openPreview(below.data());
    });
}
