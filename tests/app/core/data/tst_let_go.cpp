// Long lists let go in steps: a turn of the event loop at a time, from their last holder,
// never copied, nothing left behind; work in steps shares the turns with them.
#include <QtTest>

#include "core/data/let_go.h"

#include <qcoro/qcorotask.h>

namespace {

// An element that counts the live ones.
struct Counted {
    static inline int alive = 0;
    int value = 0;
    Counted(int v = 0) : value(v) { ++alive; }
    Counted(const Counted& other) : value(other.value) { ++alive; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --alive; }
};

QList<Counted> counted(int n) {
    QList<Counted> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) list.emplaceBack(i);
    return list;
}

void turn() { QCoreApplication::processEvents(); }

// Counts `total` steps, in the turns given to work: each turn while it has time.
QCoro::Task<void> countSteps(int* steps, int total) {
    while (*steps < total) {
        const data::NextTurn next;
        co_await next;
        do {
            ++*steps;
        } while (*steps < total && data::turnHasTime());
    }
}

} // namespace

class TestLetGo : public QObject {
    Q_OBJECT

private slots:
    void init() { QCOMPARE(Counted::alive, 0); }
    void cleanup() {
        QTRY_COMPARE(data::elementsBeingLetGo(), 0);
        Counted::alive = 0;
    }

    // A long list is not destroyed when handed over, but over several later turns; a short
    // one at once.
    void longListGoesOverSeveralTurns() {
        data::letGoInSteps(counted(60'000));
        QCOMPARE(Counted::alive, 60'000);
        QCOMPARE(data::elementsBeingLetGo(), 60'000);
        int turns = 0;
        while (Counted::alive > 0 && turns < 1000) {
            const int before = Counted::alive;
            turn();
            ++turns;
            QVERIFY(Counted::alive < before || turns == 1); // each turn does some of it
            QCOMPARE(data::elementsBeingLetGo(), Counted::alive);
        }
        QCOMPARE(Counted::alive, 0);
        QVERIFY(turns >= 3); // never all of it in one turn

        data::letGoInSteps(counted(data::kLetGoAtOnce - 1));
        QCOMPARE(Counted::alive, 0);
        QCOMPARE(data::elementsBeingLetGo(), 0);
    }

    // Work in steps goes on only in later turns, at least a step a turn, and shares each turn
    // with the lists being let go: both move every turn, neither waits for the other to end.
    void workSharesTheTurnsWithListsLetGo() {
        data::letGoInSteps(counted(60'000));
        int steps = 0;
        constexpr int total = 3'000'000;
        QCoro::Task<void> working = countSteps(&steps, total);
        QCOMPARE(steps, 0);
        QVERIFY(!data::turnHasTime()); // outside a turn
        int turns = 0;
        while (steps < total && turns < 100'000) {
            const int before = steps;
            const int alive = Counted::alive;
            turn();
            ++turns;
            QVERIFY(steps > before || turns == 1);
            QVERIFY(alive == 0 || Counted::alive < alive || turns == 1);
        }
        QCOMPARE(steps, total);
        QVERIFY(turns >= 3); // never all of it in one turn
        QVERIFY(working.isReady());
    }

    // A list still held elsewhere is only let go by this holder: nothing destroyed, nothing
    // copied; its last holder hands it over in turn. Lists handed over one after another,
    // shared or not, all go, and no more than what was handed over is ever waiting.
    void sharedListGoesWithItsLastHolder() {
        QList<Counted> shown = counted(5'000);
        QList<Counted> alsoShown = shown;
        data::letGoInSteps(QList<Counted>(shown));
        for (int i = 0; i < 5; ++i) turn();
        QCOMPARE(Counted::alive, 5'000);
        QCOMPARE(data::elementsBeingLetGo(), 0);
        QCOMPARE(alsoShown.size(), 5'000);
        QCOMPARE(alsoShown.constLast().value, 4'999);

        data::letGoInSteps(std::move(shown));
        QCOMPARE(data::elementsBeingLetGo(), 0);
        data::letGoInSteps(std::move(alsoShown)); // the last holder
        QCOMPARE(data::elementsBeingLetGo(), 5'000);
        QCOMPARE(Counted::alive, 5'000);

        for (int round = 0; round < 20; ++round) {
            QList<Counted> a = counted(3'000);
            QList<Counted> b = a;
            data::letGoInSteps(std::move(a));
            data::letGoInSteps(std::move(b));
            data::letGoInSteps(counted(2'500));
            turn();
            QCOMPARE(data::elementsBeingLetGo(), Counted::alive);
        }
        QTRY_COMPARE(Counted::alive, 0);
    }
};

QTEST_GUILESS_MAIN(TestLetGo)
#include "tst_let_go.moc"
