// Runs a list of independent jobs on N threads. Each job's result is kept at its own index, and
// the results are handed on in index order as soon as every earlier one is done, so the output
// order never depends on the number of threads.
#pragma once

#include <cstddef>
#include <functional>

// work(i) runs on a worker thread; done(i) runs on the calling thread, for i = 0, 1, 2, ... in
// order; tick(finished) runs on the calling thread after each completion.
void RunInOrder(size_t count, unsigned jobs, const std::function<void(size_t)>& work,
                const std::function<void(size_t)>& done, const std::function<void(size_t)>& tick);
