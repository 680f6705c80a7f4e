/*
 * Switches one set of widgets between two modes: `showSyncing` shows the bar and hides the clock,
 * `showLastSync` does the reverse, and both write the same text label. The animation drives the
 * bar's `value` property, so each mode stops or redirects it before relying on the bar.
 */
#include "core/listkit/sync_header.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

namespace listkit {

namespace {
constexpr int kSteps = 1000; // the bar's range: progress is shown to a thousandth
}

// The animation is given `_bar` as its target, so `_bar` has to stay declared before `_animation`.
SyncHeader::SyncHeader(QString noun, QWidget* parent)
    : QWidget(parent), _noun(std::move(noun)), _bar(new QProgressBar(this)),
      _animation(new QPropertyAnimation(_bar, "value", this)), _clock(new widgets::TextLabel(this)), _text(new widgets::TextLabel(this)) {
    setObjectName(QStringLiteral("SyncHeader"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 4);
    column->setSpacing(4);
    _bar->setRange(0, kSteps);
    _bar->setValue(0);
    _bar->setTextVisible(false);
    _bar->setMaximumHeight(4);
    _bar->setAccessibleName(QStringLiteral("Sync progress"));
    column->addWidget(_bar);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    widgets::showIcon(_clock, QStringLiteral("schedule"), QStringLiteral("Clock"), 16);
    row->addWidget(_clock);
    _text->setObjectName(QStringLiteral("SyncHeaderText"));
    AppTextStyles::bind(_text, AppTextStyles::Kind::subtitle);
    row->addWidget(_text, 1);
    column->addLayout(row);
    _animation->setDuration(300);
    showLastSync(QString());
}

void SyncHeader::showSyncing(int current, int total) {
    // 2 of 5 gives 400; 7 of 5 is held at 1000, and a total of 0 avoids the division.
    const int target = total > 0 ? int(qBound(0.0, double(current) / total, 1.0) * kSteps) : 0;
    // A new run starts from empty instead of sliding from where the last one ended.
    if (_bar->isHidden()) _bar->setValue(0);
    _bar->show();
    _clock->hide();
    // A repeated call with the target already being approached leaves the animation running, since
    // a restart would begin its 300 ms again. A new target starts from the value now shown, so the
    // bar does not jump.
    if (!_animated) {
        _animation->stop();
        _bar->setValue(target);
    } else if (_animation->endValue().toInt() != target || _animation->state() != QAbstractAnimation::Running) {
        _animation->stop();
        _animation->setStartValue(_bar->value());
        _animation->setEndValue(target);
        _animation->start();
    }
    // A list without a noun says only the counts ("Syncing 2 / 5").
    QString text = QStringLiteral("Syncing %1 / %2").arg(current).arg(total);
    if (!_noun.isEmpty()) text += QLatin1Char(' ') + _noun;
    _text->setText(text);
}

void SyncHeader::showLastSync(const QString& lastSyncText) {
    // Stopped first, or it would go on moving the hidden bar.
    _animation->stop();
    _bar->hide();
    _clock->show();
    _text->setText(QStringLiteral("Last sync: ") + lastSyncText);
}

QString SyncHeader::text() const { return _text->text(); }
// Asks whether the bar itself was hidden, so it also answers before the header is on screen.
bool SyncHeader::isShowingProgress() const { return !_bar->isHidden(); }

} // namespace listkit
