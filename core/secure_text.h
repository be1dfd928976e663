#pragma once
// A typed password. Its one buffer is wiped when the text is cleared, replaced or
// destroyed, and moving it hands the buffer over without copying, so a password
// leaves no copies behind in freed memory.
#include <cstddef>
#include <memory>
#include <string_view>

namespace core {

class SecureText {
public:
    SecureText() = default;
    explicit SecureText(std::string_view text) { assign(text); }
    ~SecureText() { clear(); }
    SecureText(const SecureText&) = delete;
    SecureText& operator=(const SecureText&) = delete;
    SecureText(SecureText&& other) noexcept;
    SecureText& operator=(SecureText&& other) noexcept;

    void assign(std::string_view text);
    void append(std::string_view text);
    void clear();

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    const char* data() const { return data_.get(); }
    std::string_view view() const { return {data_.get(), size_}; }

    // Constant-time for texts of equal length.
    bool equals(const SecureText& other) const;

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

}  // namespace core
