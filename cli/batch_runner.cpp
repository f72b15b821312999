/*
 * Workers draw indexes from one atomic counter, so each index is worked once, and record
 * completions under a mutex. The calling thread waits for completions, hands on the unbroken run
 * of finished indexes and finally joins the workers.
 */
#include "batch_runner.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

void RunInOrder(size_t count, unsigned jobs, const std::function<void(size_t)>& work,
                const std::function<void(size_t)>& done, const std::function<void(size_t)>& tick) {
    if (jobs == 0) jobs = 1;
    if (jobs > count) jobs = static_cast<unsigned>(count > 0 ? count : 1);
    std::vector<char> finished(count, 0);
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    size_t finishedCount = 0;

    std::vector<std::thread> workers;
    for (unsigned w = 0; w < jobs; ++w) {
        workers.emplace_back([&] {
            for (size_t i; (i = next.fetch_add(1)) < count;) {
                work(i);
                std::lock_guard<std::mutex> lock(mutex);
                finished[i] = 1;
                ++finishedCount;
                changed.notify_one();
            }
        });
    }
    size_t handed = 0;
    size_t ticked = 0;
    std::unique_lock<std::mutex> lock(mutex);
    while (handed < count) {
        // Comparing counts catches completions made before the wait. If index 2 finishes first,
        // tick(1) runs but no done; 2 waits for 0 and 1.
        changed.wait(lock, [&] { return finishedCount > ticked; });
        ticked = finishedCount;
        std::vector<size_t> ready;
        while (handed < count && finished[handed]) ready.push_back(handed++);
        // Callbacks run unlocked so workers can go on recording completions.
        lock.unlock();
        for (size_t i : ready) done(i);
        tick(ticked);
        lock.lock();
    }
    lock.unlock();
    for (std::thread& t : workers) t.join();
}
