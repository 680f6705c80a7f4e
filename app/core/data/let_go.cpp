#include "core/data/let_go.h"

#include "core/data/give_back_memory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <vector>

namespace data {

namespace {

// A turn works for this long at most (a step begun goes to its end), and destroys at most this
// many elements (a bound that holds on a fast machine too), a piece at a time. While work
// waits, lists let go take half of the turn at most, so that neither waits for the other.
constexpr qint64 kTurnNs = 2'000'000;
constexpr qsizetype kTurnMost = 20'000;
constexpr qsizetype kPiece = 250;
// A list this long leaves enough freed memory to give back to the system once it is gone,
// when no list came for this long.
constexpr qsizetype kGiveBack = 5000;
constexpr int kQuietMs = 500;

class Turns final : public QObject {
public:
    explicit Turns(QObject* parent) : QObject(parent) {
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
    void addWork(std::coroutine_handle<> work) {
        _work.push_back(work);
        if (!_turn.isActive()) _turn.start();
    }
    qsizetype waiting() const { return _waiting; }
    bool hasTime() const { return _inTurn && _clock.nsecsElapsed() < kTurnNs; }

private:
    void step() {
        _clock.start();
        _inTurn = true;
        letGo(_work.empty() ? kTurnNs : kTurnNs / 2);
        // The work waiting now (what it queues while it runs waits for the next turn).
        for (const std::coroutine_handle<> work : std::exchange(_work, {})) work.resume();
        _inTurn = false;
        if (!_lists.empty() || !_work.empty()) {
            _turn.start();
            return;
        }
        if (_giveBack) _quiet.start();
    }

    void letGo(qint64 forNs) {
        qsizetype done = 0;
        while (!_lists.empty() && done < kTurnMost && _clock.nsecsElapsed() < forNs) {
            detail::LettingGo& list = *_lists.front();
            const qsizetype count = std::min({kPiece, list.size(), kTurnMost - done});
            list.dropLast(count);
            done += count;
            _waiting -= count;
            if (list.size() == 0) _lists.pop_front(); // its storage is freed with it
        }
    }

    std::deque<std::unique_ptr<detail::LettingGo>> _lists;
    std::vector<std::coroutine_handle<>> _work; // waiting for the next turn
    qsizetype _waiting = 0;
    bool _giveBack = false; // a long list was let go since the memory was last given back
    bool _inTurn = false;
    QElapsedTimer _clock; // since the turn running began
    QTimer _turn;
    QTimer _quiet; // runs from the last list gone to giving the memory back
};

// The queue of the running application (made with it, gone with it); null without one or
// on another thread than the application's.
Turns* queue() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return nullptr;
    static QPointer<Turns> current;
    if (!current) current = new Turns(app);
    return current;
}

} // namespace

void detail::queueLetGo(std::unique_ptr<LettingGo> list) {
    if (Turns* turns = queue()) turns->add(std::move(list));
    // else it is destroyed here, at once
}

bool detail::queueWork(std::coroutine_handle<> work) {
    Turns* turns = queue();
    if (!turns) return false;
    turns->addWork(work);
    return true;
}

bool turnHasTime() {
    const Turns* turns = queue();
    return turns && turns->hasTime();
}

qsizetype elementsBeingLetGo() {
    const Turns* turns = queue();
    return turns ? turns->waiting() : 0;
}

} // namespace data
