#include "core/data/read_in_parts.h"

#include <QFuture>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

namespace data {

namespace {

thread_local bool t_readingPart = false;

// Marks this thread as reading a part while it lives.
class ReadingPart {
public:
    ReadingPart() : _outer(t_readingPart) { t_readingPart = true; }
    ~ReadingPart() { t_readingPart = _outer; }
    ReadingPart(const ReadingPart&) = delete;
    ReadingPart& operator=(const ReadingPart&) = delete;

private:
    bool _outer;
};

void runPart(const std::function<void(std::size_t)>& read, std::size_t part, std::exception_ptr& failure) {
    const ReadingPart marked;
    try {
        read(part);
    } catch (...) {
        failure = std::current_exception();
    }
}

} // namespace

std::size_t readers() {
    static const std::size_t count = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(QThread::idealThreadCount(), 1)), 1, 4);
    return count;
}

QThreadPool& readPool() {
    struct ReadPool : QThreadPool {
        ReadPool() { setMaxThreadCount(static_cast<int>(std::max<std::size_t>(readers() - 1, 1))); }
    };
    static ReadPool pool;
    return pool;
}

std::size_t partsFor(std::size_t records) {
    constexpr std::size_t kLeastPerPart = 5000; // fewer are read sooner than a thread starts
    return std::clamp<std::size_t>(records / kLeastPerPart, 1, readers());
}

void readInParts(std::size_t parts, const std::function<void(std::size_t)>& read) {
    parts = std::max<std::size_t>(parts, 1);
    std::vector<std::exception_ptr> failures(parts);
    if (parts > 1) {
        QThreadPool& pool = readPool();
        std::vector<QFuture<void>> helpers;
        helpers.reserve(parts - 1);
        const auto waitForHelpers = [&helpers] {
            for (QFuture<void>& helper : helpers) helper.waitForFinished();
        };
        try {
            for (std::size_t part = 1; part < parts; ++part)
                helpers.push_back(QtConcurrent::run(&pool, [&read, &failures, part] { runPart(read, part, failures[part]); }));
        } catch (...) {
            waitForHelpers(); // the parts started look at this frame
            throw;
        }
        runPart(read, 0, failures[0]);
        // A part the pool has not started by now is taken back and read on this thread
        // (QFuture::waitForFinished), so a read never waits for a free thread.
        waitForHelpers();
    } else {
        runPart(read, 0, failures[0]);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

bool readingPart() { return t_readingPart; }

void refuseWriteWhileReadingParts() {
    if (t_readingPart)
        throw std::logic_error("a store access was asked to write while the store's records are read in parts");
}

} // namespace data
