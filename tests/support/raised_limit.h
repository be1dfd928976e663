#pragma once
// A resource limit (getrlimit) raised to its hard limit while the object lives, for
// the programs a test starts meanwhile; the limit before is back after.
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace testing_support {

class RaisedLimit {
public:
    explicit RaisedLimit(int resource) : resource_(resource) {
        EXPECT_EQ(getrlimit(resource_, &previous_), 0);
        raised_ = previous_;
        raised_.rlim_cur = previous_.rlim_max;
        EXPECT_EQ(setrlimit(resource_, &raised_), 0);
    }
    ~RaisedLimit() { setrlimit(resource_, &previous_); }
    RaisedLimit(const RaisedLimit&) = delete;
    RaisedLimit& operator=(const RaisedLimit&) = delete;

    rlim_t current() const { return raised_.rlim_cur; }

private:
    int resource_;
    rlimit previous_{};
    rlimit raised_{};
};

}  // namespace testing_support
