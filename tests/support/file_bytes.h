#pragma once
// Whole files as bytes, and a builder for little-endian stored data written out by
// hand, so that readers are checked against the layout rather than the writers.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<uint8_t>;

inline void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Empty when the file cannot be read.
inline Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Empty when the file cannot be read.
inline std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The calls chain; a builder for one file format derives from it with its own
// pieces (LittleEndianBuilder<ThatBuilder>) and keeps the chain in its own type.
template <typename Self>
class LittleEndianBuilder {
public:
    Self& u8(uint8_t value) {
        bytes.push_back(value);
        return self();
    }
    Self& u16(uint16_t value) {
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
        return self();
    }
    Self& s16(int16_t value) { return u16(static_cast<uint16_t>(value)); }
    Self& u32(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
        return self();
    }
    Self& s32(int32_t value) { return u32(static_cast<uint32_t>(value)); }
    // A text with its 16-bit length in front, stored as it is.
    Self& text16(const std::string& value) {
        u16(static_cast<uint16_t>(value.size()));
        return raw(value);
    }
    Self& raw(const std::string& value) {
        bytes.insert(bytes.end(), value.begin(), value.end());
        return self();
    }
    Self& zeros(std::size_t count) {
        bytes.insert(bytes.end(), count, 0);
        return self();
    }

    Bytes bytes;

private:
    Self& self() { return static_cast<Self&>(*this); }
};

class ByteBuilder : public LittleEndianBuilder<ByteBuilder> {};

}  // namespace testing_support
