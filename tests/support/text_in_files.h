#pragma once
// Whether a text can be read from bytes or files: as UTF-8, UTF-16 or UTF-32 (little
// endian), in the clear or under any one-byte XOR.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

namespace testing_support {

// The text (ASCII) in each of its three encodings.
inline std::vector<Bytes> Encodings(const std::string& ascii) {
    std::vector<Bytes> forms(3);
    for (char c : ascii) {
        const auto byte = static_cast<uint8_t>(c);
        forms[0].push_back(byte);
        forms[1].insert(forms[1].end(), {byte, 0});
        forms[2].insert(forms[2].end(), {byte, 0, 0, 0});
    }
    return forms;
}

inline bool HoldsText(const Bytes& bytes, const std::string& ascii) {
    for (const Bytes& form : Encodings(ascii)) {
        for (int key = 0; key < 256; ++key) {
            Bytes masked = form;
            for (uint8_t& b : masked) b = static_cast<uint8_t>(b ^ key);
            if (std::search(bytes.begin(), bytes.end(), masked.begin(), masked.end()) != bytes.end()) return true;
        }
    }
    return false;
}

// Every regular file under the directories that holds the text in any of those forms.
inline std::vector<std::string> FilesHoldingText(const std::vector<std::string>& directories,
                                                 const std::string& ascii) {
    std::vector<std::string> found;
    for (const std::string& directory : directories) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(directory, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (error) break;
            if (it->is_regular_file() && HoldsText(ReadFileBytes(it->path().string()), ascii)) {
                found.push_back(it->path().string());
            }
        }
    }
    return found;
}

}  // namespace testing_support
