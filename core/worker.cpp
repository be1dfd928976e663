#include "core/worker.h"

#include <future>
#include <system_error>

namespace core {

void Worker::start(std::function<void()> task) {
    // A thread just made may wait for a processor until its maker blocks: waiting here
    // until it runs lets it take one of its own at once, so that the threads of a
    // pipeline overlap from its first piece.
    std::promise<void> running;
    std::future<void> started = running.get_future();
    try {
        thread_ = std::thread([running = std::move(running), task]() mutable {
            running.set_value();
            task();
        });
    } catch (const std::system_error&) {
        task_ = std::move(task);
        return;
    }
    started.wait();
}

void Worker::startAhead(std::function<void()> task) {
    try {
        thread_ = std::thread(task);
    } catch (const std::system_error&) {
        task_ = std::move(task);
    }
}

void Worker::join() {
    if (thread_.joinable()) {
        thread_.join();
    } else if (task_) {
        task_();
        task_ = nullptr;
    }
}

}  // namespace core
