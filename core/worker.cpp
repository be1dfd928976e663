#include "core/worker.h"

#include <system_error>

namespace core {

void Worker::start(std::function<void()> task) {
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
