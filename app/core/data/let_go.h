#pragma once
// Work done between the user's events, a little per turn of the event loop: long lists let go
// (letGoInSteps) and long lists read in steps (a coroutine awaiting NextTurn). Together it takes
// a few milliseconds of a turn at most, so that a keystroke or a scroll waits no longer than
// that for the window's next frame.
//
// Lets a long list go a few milliseconds per turn of the event loop, so that no turn spends
// long destroying it: a list of 100,000 documents' rows takes tens of milliseconds to destroy
// (mostly releasing the texts the rows share), which a keystroke that replaces it would
// otherwise wait for. Its rows are destroyed from its end, in place, a turn at a time, and
// the pages of their storage go back to the system as they empty (freeing the storage at the
// end then costs little); once the lists handed over are gone and none came for a while, the
// memory the allocator keeps from them goes back too (giveBackFreedMemory: it takes tens of
// milliseconds after a long list, so it waits until the user stops typing).
//
// Every holder of a list that may be long hands it over here when it lets it go (the list
// controller the rows of the state it replaces, the item model the rows it shows). A list
// still held elsewhere is only let go by this holder (nothing is destroyed, nothing copied):
// its last holder hands it over in turn. A short list is destroyed at once.
//
// Used on the thread of the application's event loop; elsewhere, or without an application,
// the list is destroyed at once, and a NextTurn goes on at once.
#include "core/data/give_back_memory.h"

#include <QList>

#include <coroutine>
#include <memory>

namespace data {

namespace detail {
// A list being let go, whatever its element.
class LettingGo {
public:
    virtual ~LettingGo() = default;
    virtual qsizetype size() const = 0;
    // Destroys its last `count` elements in place (the list is held here alone).
    virtual void dropLast(qsizetype count) = 0;
};
void queueLetGo(std::unique_ptr<LettingGo> list);
// Resumes `work` in the next turn; false when there are no turns (it goes on at once).
bool queueWork(std::coroutine_handle<> work);
} // namespace detail

// Awaited by a coroutine that works in steps: it goes on in the next turn, and works while
// turnHasTime() (at least one step a turn). Lists let go share the turn with it.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> work) const { return detail::queueWork(work); }
    void await_resume() const noexcept {}
};

// Whether the turn running now has time left for one more step of work; false outside a turn.
bool turnHasTime();

// A list shorter than this is destroyed at once.
inline constexpr qsizetype kLetGoAtOnce = 2000;

template <class T>
void letGoInSteps(QList<T> list) {
    if (list.size() < kLetGoAtOnce || !list.isDetached()) return; // short, or held elsewhere still
    struct Held final : detail::LettingGo {
        explicit Held(QList<T>&& l) : list(std::move(l)) {}
        qsizetype size() const override { return list.size(); }
        void dropLast(qsizetype count) override {
            const T* end = list.constData() + list.size();
            list.erase(list.cend() - count, list.cend());
            giveBackPages(list.constData() + list.size(), end);
        }
        QList<T> list;
    };
    detail::queueLetGo(std::make_unique<Held>(std::move(list)));
}

// The elements of the lists handed over and not destroyed yet.
qsizetype elementsBeingLetGo();

} // namespace data
