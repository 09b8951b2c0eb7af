#pragma once
// Many independent jobs on a few threads, their results taken in the order of the jobs:
// a batch's table comes out the same for any number of threads. A job may start only while
// fewer than `window` results wait for an earlier one, so memory is bounded by the jobs in
// flight, not by how many there are.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

namespace varnik {

// Runs work(i) for every i in [0, count) on `threads` threads (at least 1) and calls
// deliver(i, result) on the calling thread for i = 0, 1, 2, ... in that order. finished(n)
// is called on the calling thread whenever more jobs have finished, with how many. A job's
// exception is rethrown on the calling thread in its turn, after the threads have stopped;
// so is one from deliver or finished. Jobs must not share mutable state. window: how many
// results may wait (0: twice the threads); small results of jobs of very different lengths
// want a wide one, or one long job holds the threads back until it is delivered.
template <class Result>
void RunInOrder(std::size_t count, int threads, const std::function<Result(std::size_t)>& work,
                const std::function<void(std::size_t, Result&&)>& deliver,
                const std::function<void(std::size_t)>& finished = {}, std::size_t window = 0);

namespace detail {

// Workers claim the next job from an atomic counter and put its result in the job's slot;
// the caller sleeps only on the slot of the row it delivers next, and a worker sleeps only
// while the window is full, so a hand-over wakes at most one thread, and none when nobody
// waits.
template <class Result> class TOrderedRunner {
public:
    TOrderedRunner(std::size_t count, int threads, const std::function<Result(std::size_t)>& work,
                   std::size_t window)
        : count_(count),
          window_(std::max(window == 0 ? 2 * ThreadsOf(threads) : window, ThreadsOf(threads))),
          slots_(std::make_unique<TSlotBox[]>(window_)), work_(work) {
        const std::size_t started = std::min(ThreadsOf(threads), count);
        for (std::size_t t = 0; t < started; ++t)
            threads_.emplace_back([this] { Work(); });
    }

    ~TOrderedRunner() {
        stop_.store(true);
        Release();
        room_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    TOrderedRunner(const TOrderedRunner&) = delete;
    TOrderedRunner& operator=(const TOrderedRunner&) = delete;

    void Deliver(const std::function<void(std::size_t, Result&&)>& deliver,
                 const std::function<void(std::size_t)>& finished) {
        std::size_t reported = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            TSlotBox& box = slots_[i % window_];
            if (finished)
                Report(finished, reported);
            box.Ready.wait(0, std::memory_order_acquire);
            if (finished)
                Report(finished, reported);
            TSlot taken = std::move(*box.Value);
            box.Value.reset();
            box.Ready.store(0, std::memory_order_relaxed);
            delivered_.store(i + 1, std::memory_order_release);
            Release();
            room_.notify_one();
            if (auto* error = std::get_if<std::exception_ptr>(&taken))
                std::rethrow_exception(*error);
            deliver(i, std::move(std::get<Result>(taken)));
        }
    }

private:
    using TSlot = std::variant<Result, std::exception_ptr>;

    static std::size_t ThreadsOf(int threads) {
        return static_cast<std::size_t>(threads < 1 ? 1 : threads);
    }

    struct TSlotBox {
        std::optional<TSlot> Value;
        std::atomic<std::uint32_t> Ready{0}; // Value holds job i's result, i the slot's next job
    };

    void Report(const std::function<void(std::size_t)>& finished, std::size_t& reported) {
        const std::size_t now = finished_.load(std::memory_order_relaxed);
        if (now != reported) {
            reported = now;
            finished(now);
        }
    }

    // Tells a worker waiting for room that the window moved (or that the run stops).
    void Release() { room_.fetch_add(1, std::memory_order_seq_cst); }

    // The next job this worker may start, or nothing once every job is claimed or on stop.
    std::optional<std::size_t> Claim() {
        while (true) {
            const std::uint32_t seen = room_.load(std::memory_order_seq_cst);
            if (stop_.load())
                return std::nullopt;
            std::size_t i = next_.load();
            if (i >= count_)
                return std::nullopt;
            if (i >= delivered_.load(std::memory_order_acquire) + window_) {
                room_.wait(seen);
                continue;
            }
            if (next_.compare_exchange_weak(i, i + 1))
                return i;
        }
    }

    void Work() {
        while (const std::optional<std::size_t> claimed = Claim()) {
            const std::size_t i = *claimed;
            TSlotBox& box = slots_[i % window_];
            try {
                box.Value.emplace(std::in_place_index<0>, work_(i));
            } catch (...) {
                box.Value.emplace(std::in_place_index<1>, std::current_exception());
            }
            finished_.fetch_add(1, std::memory_order_relaxed);
            box.Ready.store(1, std::memory_order_release);
            box.Ready.notify_one();
        }
    }

    const std::size_t count_;
    const std::size_t window_;
    std::unique_ptr<TSlotBox[]> slots_; // job i's result in slot i % window_
    const std::function<Result(std::size_t)>& work_;
    std::vector<std::thread> threads_;
    std::atomic<std::size_t> next_{0};      // the next job to claim
    std::atomic<std::size_t> delivered_{0}; // jobs handed to deliver
    std::atomic<std::size_t> finished_{0};
    std::atomic<std::uint32_t> room_{0}; // bumped whenever the window moves, or on stop
    std::atomic<bool> stop_{false};
};

} // namespace detail

template <class Result>
void RunInOrder(std::size_t count, int threads, const std::function<Result(std::size_t)>& work,
                const std::function<void(std::size_t, Result&&)>& deliver,
                const std::function<void(std::size_t)>& finished, std::size_t window) {
    detail::TOrderedRunner<Result> runner(count, threads, work, window);
    runner.Deliver(deliver, finished);
}

} // namespace varnik
