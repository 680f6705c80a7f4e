/*
 * Shows one card per synchronised kind and a "Sync All" button with a badge for the waiting
 * changes. State flows one way: a controller publishes, _refresh() reads every list again, and
 * each card redraws from its own list. Cards and lists are paired by index, so both must stay in
 * run order. While a kind is synchronising, a timer drives the same refresh. "Sync All" runs in a
 * static coroutine that owns its lists and checks whether the screen still exists before touching
 * it.
 */
#include "features/sync/screens/sync_screen.h"

#include "core/format/formats.h"
#include "core/sync/sync_registry.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/material_icon.h"
#include "features/sync/sync_all_runner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include "core/widgets/text_label.h"

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// kind that has no icon here.
QString iconOf(SyncKind kind) {
    switch (kind) {
    case SyncKind::branches: return QStringLiteral("account_tree");
    case SyncKind::accountHeads: return QStringLiteral("account_balance");
    case SyncKind::suppliers: return QStringLiteral("storefront");
    case SyncKind::customers: return QStringLiteral("people");
    case SyncKind::payments: return QStringLiteral("payments");
    case SyncKind::receipts: return QStringLiteral("arrow_downward");
    case SyncKind::units: return QStringLiteral("straighten");
    case SyncKind::categories: return QStringLiteral("category");
    case SyncKind::products: return QStringLiteral("inventory_2");
    case SyncKind::purchases: return QStringLiteral("receipt_long");
    case SyncKind::purchaseReturns: return QStringLiteral("receipt_long");
    case SyncKind::sales: return QStringLiteral("point_of_sale");
    case SyncKind::saleReturns: return QStringLiteral("assignment_returned");
    case SyncKind::estimates: return QStringLiteral("request_quote");
    }
    // Reached only by a value outside the cases above; the icon name is then a null string.
    return {};
}

const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xF4, 0x43, 0x36);

}  // namespace

SyncCard::SyncCard(SyncKind kind, QWidget* parent) : QWidget(parent), _kind(kind) {
    setObjectName(QStringLiteral("SyncCard"));
    // A QWidget subclass does not paint a style sheet background unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground);
    // The selector names this object, so the border and background do not spread to the labels
    // inside the card.
    setStyleSheet(QStringLiteral("QWidget#SyncCard { background: palette(base); border: 1px solid palette(mid);"
                                 " border-radius: 10px; }"));
    setAccessibleName(syncKindTitle(kind));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    auto* icon = new widgets::TextLabel(this);
    widgets::showIcon(icon, iconOf(kind), syncKindTitle(kind), 28);
    header->addWidget(icon);
    auto* title = new widgets::TextLabel(syncKindTitle(kind), this);
    title->setObjectName(QStringLiteral("SyncCardTitle"));
    QFont tf = title->font();
    tf.setPixelSize(18);
    tf.setBold(true);
    title->setFont(tf);
    header->addWidget(title, 1);
    column->addLayout(header);

    _lastSync = new widgets::TextLabel(this);
    _lastSync->setObjectName(QStringLiteral("SyncCardLastSync"));
    column->addWidget(_lastSync);
    _pending = new widgets::TextLabel(this);
    _pending->setObjectName(QStringLiteral("SyncCardPending"));
    column->addWidget(_pending);
    _progress = new QProgressBar(this);
    _progress->setObjectName(QStringLiteral("SyncCardProgress"));
    _progress->setTextVisible(false);
    _progress->setMaximumHeight(6);
    _progress->setAccessibleName(QStringLiteral("Sync progress"));
    column->addWidget(_progress);
    _progressText = new widgets::TextLabel(this);
    _progressText->setObjectName(QStringLiteral("SyncCardProgressText"));
    column->addWidget(_progressText);
    // Starts the card as unavailable until the first refresh. It must come last, because
    // showList() uses all the labels and the progress bar created above.
    showList(nullptr);
}

// Redraws the whole card from the list's present state and keeps no pointer to it, so it can be
// called any number of times and needs the list only during the call.
void SyncCard::showList(const SyncableList* list) {
    _available = list != nullptr;
    if (!list) {
        _lastSync->setText(QStringLiteral("Not yet available"));
        _pending->hide();
        _progress->hide();
        _progressText->hide();
        return;
    }
    _lastSync->setText(QStringLiteral("Last sync: ") + list->lastSyncText());
    if (const std::optional<int> pending = list->unsyncedCount()) {
        _pending->setText(QStringLiteral("Pending changes: ") + QString::number(*pending));
        AppTheme::setInk(_pending, AppTheme::current().textInk(*pending == 0 ? kGreen : kRed));
    } else {
        // The store could not count them (the reason is in the log): never shown as 0.
        _pending->setText(QStringLiteral("Pending changes: could not be counted"));
        AppTheme::setInk(_pending, AppTheme::current().errorText);
    }
    _pending->show();
    if (list->isSyncing()) {
        const int current = list->syncCurrent();
        const int total = list->syncTotal();
        // The maximum is kept at 1 or more, because QProgressBar shows a busy animation for the
        // range 0 to 0. With a total of 0 the bar stays empty at 0 of 1.
        _progress->setRange(0, qMax(1, total));
        // QProgressBar ignores values outside its range, so the count is capped: 7 of 5 sets the
        // bar to 5, while the text below still gives the reported numbers.
        _progress->setValue(total > 0 ? qMin(current, total) : 0);
        _progressText->setText(QStringLiteral("Syncing %1 of %2").arg(current).arg(total));
        _progress->show();
        _progressText->show();
    } else {
        _progress->hide();
        _progressText->hide();
        _progressText->clear();
    }
}

QString SyncCard::lastSyncLine() const { return _lastSync->text(); }
// isHidden() is true only after an explicit hide, unlike !isVisible(), so the line can be read
// even before the screen itself is shown.
QString SyncCard::pendingLine() const { return _pending->isHidden() ? QString() : _pending->text(); }
QString SyncCard::progressLine() const { return _progressText->isHidden() ? QString() : _progressText->text(); }

SyncScreen::SyncScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SyncScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new widgets::AppBar(QStringLiteral("Sync"), this);
    if (auto* title = bar->findChild<QLabel*>(QStringLiteral("AppBarTitle"))) title->setAlignment(Qt::AlignCenter);
    _syncAllButton = new QToolButton(bar);
    _syncAllButton->setObjectName(QStringLiteral("SyncAllButton"));
    _syncAllButton->setToolTip(QStringLiteral("Sync All"));
    _syncAllButton->setAccessibleName(QStringLiteral("Sync All"));
    _syncAllButton->setAutoRaise(true);
    _syncAllButton->setIconSize(QSize(24, 24));
    // Captures the button rather than the screen. The icon is drawn in the theme's colour, so it
    // has to be made again after each theme change; the direct call below makes the first one.
    const auto syncIcon = [button = _syncAllButton] {
        button->setIcon(widgets::materialIcon(QStringLiteral("sync"), AppTheme::current().appBarForeground));
    };
    // The button is the connection's context object, so the connection ends with the button the
    // lambda points to.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeApplied, _syncAllButton, syncIcon);
    syncIcon();
    _syncAllButton->setFixedSize(44, 40);
    _badge = new widgets::TextLabel(_syncAllButton);
    _badge->setObjectName(QStringLiteral("SyncAllBadge"));
    QFont bf = _badge->font();
    bf.setPixelSize(10);
    bf.setBold(true);
    _badge->setFont(bf);
    _badge->setAlignment(Qt::AlignCenter);
    _badge->setStyleSheet(AppTheme::current().badgeCss() + QStringLiteral(" border-radius: 6px; padding: 0 3px;"));
    // The badge lies on top of the button; without this, a click on the badge would not reach the
    // button.
    _badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The returned task is dropped, and the coroutine carries on without it. No caller sees its
    // exceptions, which is why _syncAll() catches them itself.
    connect(_syncAllButton, &QToolButton::clicked, this, [this] { syncAll(); });
    bar->addAction(_syncAllButton);
    layout->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    // The order of this loop fixes each card's index, which _refresh() uses to look up the list.
    for (SyncKind kind : kSyncRunOrder) {
        auto* card = new SyncCard(kind, body);
        _cards.append(card);
        column->addWidget(card);
    }
    column->addStretch();
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    // Holding the shared pointers keeps the controllers alive as long as the screen. An entry may
    // be null, so each use checks for that.
    _lists = SyncRegistry::instance().obtainAll();
    for (const auto& list : _lists) {
        if (list) list->onStateChanged(this, [this] { _refresh(); });
    }
    _progressTimer.setInterval(200);
    connect(&_progressTimer, &QTimer::timeout, this, [this] { _refresh(); });
    // Fills the cards at once, since the subscriptions above report only later changes. It also
    // starts the timer if a kind is already synchronising.
    _refresh();
}

// The leading :: selects the free function; without it the member of the same name would hide it.
std::optional<int> SyncScreen::pendingTotal() const { return ::pendingTotal(_lists); }

QString SyncScreen::badgeText() const {
    return _badge->isHidden() ? QString() : _badge->text();
}

// Brings cards, badge and timer in line with the lists. It changes only widgets and the timer, so
// repeated calls do no harm.
void SyncScreen::_refresh() {
    bool anySyncing = false;
    for (int i = 0; i < _cards.size(); ++i) {
        // An index past the end of the lists counts as an empty slot, and its card shows as
        // unavailable.
        const SyncableList* list = i < int(_lists.size()) ? _lists[std::size_t(i)].get() : nullptr;
        _cards[i]->showList(list);
        if (list && list->isSyncing()) anySyncing = true;
    }
    // No badge without a total: a kind whose count failed says so on its card.
    const std::optional<int> pending = pendingTotal();
    if (pending && *pending > 0) {
        _badge->setText(formats::countBadgeText(*pending));
        _badge->adjustSize();
        // Places the badge 1 px from the button's top right corner: on the 44 px button a 14 px
        // badge starts at x = 29. The width depends on the text, so adjustSize() has to run first.
        _badge->move(_syncAllButton->width() - _badge->width() - 1, 1);
        _badge->show();
    } else {
        _badge->hide();
    }
    // Progress reports are not published; while a kind synchronises the cards are read again
    // a few times a second so that "Syncing n of m" moves.
    if (anySyncing && !_progressTimer.isActive()) _progressTimer.start();
    // The cards were redrawn earlier in this same call and have hidden their progress lines, so no
    // further tick is needed.
    if (!anySyncing) _progressTimer.stop();
}

// Passes a guarded pointer and a copy of the lists to a static coroutine, so nothing in the run
// depends on this object staying alive.
QCoro::Task<void> SyncScreen::syncAll() {
    const QPointer<SyncScreen> self(this);
    return _syncAll(self, _lists);
}

QCoro::Task<void> SyncScreen::_syncAll(QPointer<SyncScreen> screen, std::vector<std::shared_ptr<SyncableList>> lists) {
    // The run holds the controllers; the console may be closed while it runs.
    try {
        // The kinds let the runner name an entry whose list is null.
        std::vector<SyncKind> kinds(kSyncRunOrder.begin(), kSyncRunOrder.end());
        const auto report = co_await SyncAllRunner::instance().runAll(std::move(lists), std::move(kinds));
        // There is no report when another run was under way. The pointer is null when the screen
        // was destroyed during the wait, and it must be tested after the co_await, not before.
        if (!report || !screen) co_return;
        screen->_refresh();
        widgets::showSnackBar(screen, report->message());
    } catch (const std::exception& e) {
        std::fprintf(stdout, "❌ SYNC ALL ERROR: %s\n", e.what());
        // The screen may also have gone by the time an exception arrives, so the pointer is tested
        // here too; the console line is written either way.
        if (screen) widgets::showSnackBar(screen, QStringLiteral("Sync failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        std::fprintf(stdout, "❌ SYNC ALL ERROR\n");
    }
}
