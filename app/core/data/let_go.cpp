#include "core/data/let_go.h"

#include "core/data/give_back_memory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <deque>

namespace data {

namespace {

// A turn destroys elements for this long at most, and at most this many (a bound that holds
// on a fast machine too), a piece at a time.
constexpr qint64 kTurnNs = 2'000'000;
constexpr qsizetype kTurnMost = 20'000;
constexpr qsizetype kPiece = 250;
// A list this long leaves enough freed memory to give back to the system once it is gone,
// when no list came for this long.
constexpr qsizetype kGiveBack = 5000;
constexpr int kQuietMs = 500;

class LetGoQueue final : public QObject {
public:
    explicit LetGoQueue(QObject* parent) : QObject(parent) {
        _turn.setSingleShot(true);
        _turn.setInterval(0);
        connect(&_turn, &QTimer::timeout, this, [this] { step(); });
        _quiet.setSingleShot(true);
        _quiet.setInterval(kQuietMs);
        connect(&_quiet, &QTimer::timeout, this, [this] {
            if (!_lists.empty() || !std::exchange(_giveBack, false)) return;
            giveBackFreedMemory();
        });
    }

    void add(std::unique_ptr<detail::LettingGo> list) {
        _waiting += list->size();
        if (list->size() >= kGiveBack) _giveBack = true;
        _lists.push_back(std::move(list));
        _quiet.stop();
        if (!_turn.isActive()) _turn.start();
    }
    qsizetype waiting() const { return _waiting; }

private:
    void step() {
        QElapsedTimer turn;
        turn.start();
        qsizetype done = 0;
        while (!_lists.empty() && done < kTurnMost && turn.nsecsElapsed() < kTurnNs) {
            detail::LettingGo& list = *_lists.front();
            const qsizetype count = std::min({kPiece, list.size(), kTurnMost - done});
            list.dropLast(count);
            done += count;
            _waiting -= count;
            if (list.size() == 0) _lists.pop_front(); // its storage is freed with it
        }
        if (!_lists.empty()) {
            _turn.start();
            return;
        }
        if (_giveBack) _quiet.start();
    }

    std::deque<std::unique_ptr<detail::LettingGo>> _lists;
    qsizetype _waiting = 0;
    bool _giveBack = false; // a long list was let go since the memory was last given back
    QTimer _turn;
    QTimer _quiet; // runs from the last list gone to giving the memory back
};

// The queue of the running application (made with it, gone with it); null without one or
// on another thread than the application's.
LetGoQueue* queue() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return nullptr;
    static QPointer<LetGoQueue> current;
    if (!current) current = new LetGoQueue(app);
    return current;
}

} // namespace

void detail::queueLetGo(std::unique_ptr<LettingGo> list) {
    if (LetGoQueue* letGo = queue()) letGo->add(std::move(list));
    // else it is destroyed here, at once
}

qsizetype elementsBeingLetGo() {
    const LetGoQueue* letGo = queue();
    return letGo ? letGo->waiting() : 0;
}

} // namespace data
