#pragma once
// Stored texts are UTF-8. Files written by older copies hold 8-bit Windows-1252 texts;
// those are recognised by not being valid UTF-8 and converted, so nothing shows as
// garbage and nothing the user typed is ever replaced.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

bool IsValidUtf8(std::string_view bytes);
// The text as UTF-8: unchanged when it already is, else read as Windows-1252.
std::string StoredTextToUtf8(std::string_view bytes);
// Number of characters (code points) of a UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);
// The longest prefix of at most maxCharacters characters, never splitting one.
std::string_view FirstCharacters(std::string_view utf8, std::size_t maxCharacters);

}  // namespace platform
