#pragma once
// Many independent jobs on a few threads, their results taken in the order of the jobs:
// a batch's table comes out the same for any number of threads. A job may start only while
// fewer than `window` results wait for an earlier one, so memory is bounded by the jobs in
// flight, not by how many there are.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

namespace varnik {

// Runs work(i) for every i in [0, count) on `threads` threads (at least 1) and calls
// deliver(i, result) on the calling thread for i = 0, 1, 2, ... in that order. finished(n)
// is called on the calling thread whenever more jobs have finished, with how many. A job's
// exception is rethrown on the calling thread in its turn, after the threads have stopped;
// so is one from deliver or finished. Jobs must not share mutable state.
template <class Result>
void RunInOrder(std::size_t count, int threads, const std::function<Result(std::size_t)>& work,
                const std::function<void(std::size_t, Result&&)>& deliver,
                const std::function<void(std::size_t)>& finished = {});

namespace detail {

template <class Result> class TOrderedRunner {
public:
    TOrderedRunner(std::size_t count, int threads, const std::function<Result(std::size_t)>& work)
        : count_(count), window_(2 * static_cast<std::size_t>(threads < 1 ? 1 : threads)),
          slots_(window_), work_(work) {
        const std::size_t started = std::min<std::size_t>(window_ / 2, count);
        for (std::size_t t = 0; t < started; ++t)
            threads_.emplace_back([this] { Work(); });
    }

    ~TOrderedRunner() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    TOrderedRunner(const TOrderedRunner&) = delete;
    TOrderedRunner& operator=(const TOrderedRunner&) = delete;

    void Deliver(const std::function<void(std::size_t, Result&&)>& deliver,
                 const std::function<void(std::size_t)>& finished) {
        std::size_t reported = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            TSlot taken;
            {
                std::unique_lock lock(mutex_);
                while (true) {
                    if (finished && finished_ != reported) {
                        reported = finished_;
                        lock.unlock();
                        finished(reported);
                        lock.lock();
                        continue;
                    }
                    if (slots_[i % window_])
                        break;
                    done_.wait(lock);
                }
                taken = std::move(*slots_[i % window_]);
                slots_[i % window_].reset();
                delivered_ = i + 1;
            }
            wake_.notify_all();
            if (auto* error = std::get_if<std::exception_ptr>(&taken))
                std::rethrow_exception(*error);
            deliver(i, std::move(std::get<Result>(taken)));
        }
    }

private:
    using TSlot = std::variant<Result, std::exception_ptr>;

    void Work() {
        while (true) {
            std::size_t i;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] {
                    return stop_ || next_ >= count_ || next_ < delivered_ + window_;
                });
                if (stop_ || next_ >= count_)
                    return;
                i = next_++;
            }
            std::optional<TSlot> result;
            try {
                result.emplace(std::in_place_index<0>, work_(i));
            } catch (...) {
                result.emplace(std::in_place_index<1>, std::current_exception());
            }
            {
                std::lock_guard lock(mutex_);
                slots_[i % window_] = std::move(result);
                ++finished_;
            }
            done_.notify_one();
        }
    }

    const std::size_t count_;
    const std::size_t window_;
    std::vector<std::optional<TSlot>> slots_;
    const std::function<Result(std::size_t)>& work_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_; // for the threads: a slot was freed, or stop
    std::condition_variable done_; // for the caller: a job finished
    std::size_t next_ = 0;         // the next job to start
    std::size_t delivered_ = 0;    // jobs handed to deliver
    std::size_t finished_ = 0;
    bool stop_ = false;
};

} // namespace detail

template <class Result>
void RunInOrder(std::size_t count, int threads, const std::function<Result(std::size_t)>& work,
                const std::function<void(std::size_t, Result&&)>& deliver,
                const std::function<void(std::size_t)>& finished) {
    detail::TOrderedRunner<Result> runner(count, threads, work);
    runner.Deliver(deliver, finished);
}

} // namespace varnik
