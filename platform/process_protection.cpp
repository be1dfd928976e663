#include "platform/process_protection.h"

#include <malloc.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace platform {

void ProtectProcess() {
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    // glibc fills freed blocks with the low byte (0) of a value that is not zero.
    mallopt(M_PERTURB, 0x100);
    ::umask(077);
}

}  // namespace platform
