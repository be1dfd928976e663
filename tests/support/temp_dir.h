#pragma once
// Fresh temporary directories for tests. TempWorkDir is also the current directory
// while it lives: the program keeps its side files in the current directory.
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace testing_support {

// Removed with all it holds at the end, even after a test took away its write
// permission. Failing to make one throws: a test must not write elsewhere.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/kivrolen-test-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            throw std::filesystem::filesystem_error("cannot make a temporary directory", pattern,
                                                    std::error_code(errno, std::generic_category()));
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class TempWorkDir : public TempDir {
public:
    TempWorkDir() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(path()); }
    ~TempWorkDir() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }

private:
    std::filesystem::path previous_;
};

}  // namespace testing_support
