#pragma once
// Drops the rights of root over files (the file-system user becomes "nobody") while it
// lives, so that permission tests mean the same for every user and none has to skip.
#include <sys/fsuid.h>
#include <unistd.h>

namespace testing_support {

class AsOrdinaryUser {
public:
    AsOrdinaryUser() : previous_(geteuid()) {
        if (previous_ == 0) setfsuid(65534);
    }
    ~AsOrdinaryUser() {
        if (previous_ == 0) setfsuid(0);
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    uid_t previous_;
};

}  // namespace testing_support
