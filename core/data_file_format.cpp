#include "core/data_file_format.h"

#include "core/book_password.h"
#include "platform/stream.h"

namespace core {

static_assert(PasswordTable.size() == MaxPasswordCharacters);

void RegisterCoreStoredTypes() {
    platform::RegisterStoredType(CardRecordType, "CardRecord");
    platform::RegisterStoredType(CardCollectionType, "CardCollection");
    platform::RegisterStoredType(FieldListType, "CardRecord fields");
}

void Scrambler::Apply(std::string& text) {
    for (char& ch : text) {
        auto c = static_cast<uint8_t>(ch);
        uint8_t t = ScrambleTable[ScrambleCounter % ScrambleTable.size()];
        if (c != t) ch = static_cast<char>(c ^ t);
        ++ScrambleCounter;
    }
}

}  // namespace core
