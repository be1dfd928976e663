/*
 * Holds text in one exactly sized buffer that is replaced, not resized. Every path that gives up a
 * buffer it still owns goes through clear(), which needs size_ to match the buffer.
 */
#include "core/secure_text.h"

#include <sodium.h>

#include <cstring>

namespace core {

SecureText::SecureText(SecureText&& other) noexcept
    : data_(std::move(other.data_)), size_(other.size_) {
    // Moving empties only the pointer; the size must follow, or the source would claim bytes it
    // lacks.
    other.size_ = 0;
}

SecureText& SecureText::operator=(SecureText&& other) noexcept {
    // Without this test a self-move would wipe the text.
    if (this != &other) {
        clear();
        data_ = std::move(other.data_);
        size_ = other.size_;
        other.size_ = 0;
    }
    return *this;
}

void SecureText::clear() {
    if (data_) sodium_memzero(data_.get(), size_);
    data_.reset();
    size_ = 0;
}

void SecureText::assign(std::string_view text) {
    clear();
    append(text);
}

void SecureText::append(std::string_view text) {
    if (text.empty()) return;
    // A fresh buffer each time: the old one is wiped, never left to a reallocation.
    std::unique_ptr<char[]> grown(new char[size_ + text.size()]);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    std::memcpy(grown.get() + size_, text.data(), text.size());
    std::size_t grownSize = size_ + text.size();
    // Cleared only after both copies, so the appended text may lie in this very buffer.
    clear();
    data_ = std::move(grown);
    size_ = grownSize;
}

bool SecureText::equals(const SecureText& other) const {
    if (size_ != other.size_) return false;
    // Two empty texts may hold null pointers, which are not passed on to the comparison.
    if (size_ == 0) return true;
    return sodium_memcmp(data_.get(), other.data_.get(), size_) == 0;
}

}  // namespace core
