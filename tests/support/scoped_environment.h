#pragma once
// Environment variables set for the life of an object, and the per-user runtime
// directory (where the single-instance lock lives) pointed at a test's own folder.
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

// Sets a variable for the life of the object; the old value comes back after.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (previous_) setenv(name_, previous_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// XDG_RUNTIME_DIR is `path`, made if missing, private to its owner as the lock wants.
class RuntimeDir {
public:
    explicit RuntimeDir(const std::string& path) : path_(MakePrivate(path)), variable_("XDG_RUNTIME_DIR", path_) {}
    const std::string& path() const { return path_; }

private:
    static std::string MakePrivate(const std::string& path) {
        std::filesystem::create_directories(path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    std::string path_;
    ScopedEnvironment variable_;
};

}  // namespace testing_support
