#pragma once
// A task on a thread of its own, for work that a full book makes long enough to share
// out; where no thread can be made, join() runs it, so that a task that waits for
// another's output must be joined after it.
#include <functional>
#include <thread>

namespace core {

class Worker {
public:
    Worker() = default;
    ~Worker() { join(); }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    // Returns once the thread runs, so that it has a processor of its own.
    void start(std::function<void()> task);
    // Returns at once: for work done ahead while the caller goes on.
    void startAhead(std::function<void()> task);
    void join();

private:
    std::function<void()> task_;
    std::thread thread_;
};

}  // namespace core
