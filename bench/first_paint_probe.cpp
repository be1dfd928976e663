// Loaded into the real kivrolen by window_start_bench (LD_PRELOAD), the program
// itself unchanged: at the first time a window's contents reach the screen it writes
// the monotonic clock's nanoseconds to descriptor 3, has callgrind (when the program
// runs under it) dump the counts so far, and ends the program with SIGTERM, as the
// end of a session would.
#include <dlfcn.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdint>

namespace {
constexpr const char* FlushName = "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint";
using Flush = void (*)(void*, const void*, void*, const void*);
}  // namespace

// QBackingStore::flush(const QRegion&, QWindow*, const QPoint&), which the widgets
// call for every window painted.
extern "C" void _ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint(void* store, const void* region,
                                                                       void* window, const void* offset) {
    static const auto real = reinterpret_cast<Flush>(dlvsym(RTLD_NEXT, FlushName, "Qt_6"));
    real(store, region, window, offset);
    static bool seen = false;
    if (seen) return;
    seen = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t ns = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    if (write(3, &ns, sizeof ns) != sizeof ns) return;
    CALLGRIND_DUMP_STATS_AT("first paint");
    kill(getpid(), SIGTERM);
}
