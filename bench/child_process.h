#pragma once
// What the benchmarks that time a real program from outside share: the clock and a
// directory on tmpfs, so that the disk's own time is no part of a figure.
#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/realistic_book.h"

namespace bench_child {

inline int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Removed at exit; the benchmarks' own directory when there is no /dev/shm.
struct MemoryDir {
    explicit MemoryDir(const std::string& name) {
        std::string pattern = "/dev/shm/" + name + "-XXXXXX";
        path = mkdtemp(pattern.data()) != nullptr ? pattern : realistic::Setup().dir;
    }
    ~MemoryDir() { std::filesystem::remove_all(path); }
    MemoryDir(const MemoryDir&) = delete;
    MemoryDir& operator=(const MemoryDir&) = delete;
    std::string path;
};

}  // namespace bench_child
