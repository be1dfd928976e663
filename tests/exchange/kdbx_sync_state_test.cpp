/*
 * Checks that the sync state, a secret and a list of record digests for each file path, survives
 * writing and reading both in the clear and encrypted. A null key selects the plain form, and the
 * reader must be given the same choice as the writer. State that is cut, lengthened, altered under
 * encryption or read with another key must give no result at all, rather than a partial one.
 */
#include "exchange/kdbx_sync_state.h"

#include <gtest/gtest.h>

namespace {

using exchange::KdbxSyncState;

KdbxSyncState Sample() {
    KdbxSyncState state = exchange::NewKdbxSyncState();
    // The first and third digests are equal, so a writer that dropped duplicates or a reader that
    // used a set would fail.
    state.bases["/home/ann/Sync/phone.kdbx"] = {core::RecordDigest{1}, core::RecordDigest{2}, core::RecordDigest{1}};
    // A path with no digests must come back as an entry, because the maps are compared whole.
    state.bases["/media/stick/other.kdbx"] = {};
    return state;
}

void ExpectSame(const std::optional<KdbxSyncState>& read, const KdbxSyncState& written) {
    // Stops this helper before an empty result is dereferenced.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->secret, written.secret);
    EXPECT_EQ(read->bases, written.bases);
}

TEST(KdbxSyncState, RoundTripWithAndWithoutTheBookKey) {
    const KdbxSyncState state = Sample();
    ExpectSame(exchange::ReadKdbxSyncState(exchange::WriteKdbxSyncState(state, nullptr), nullptr), state);
    const unsigned char bookKey[32] = {9};
    const exchange::SecureBytes key = exchange::KdbxSyncStateKey(bookKey);
    const std::vector<uint8_t> encrypted = exchange::WriteKdbxSyncState(state, &key);
    ExpectSame(exchange::ReadKdbxSyncState(encrypted, &key), state);
    // Nothing of it in the clear: the path is not in the bytes.
    const std::string text(encrypted.begin(), encrypted.end());
    EXPECT_EQ(text.find("phone.kdbx"), std::string::npos);
}

TEST(KdbxSyncState, NotReadWithTheWrongKeyOrDamaged) {
    // The two book keys differ in their first byte alone, the rest being zero, and must still give
    // state keys that do not open each other's data.
    const unsigned char bookKey[32] = {9}, otherBook[32] = {8};
    const exchange::SecureBytes key = exchange::KdbxSyncStateKey(bookKey), other = exchange::KdbxSyncStateKey(otherBook);
    const std::vector<uint8_t> encrypted = exchange::WriteKdbxSyncState(Sample(), &key);
    const std::vector<uint8_t> plain = exchange::WriteKdbxSyncState(Sample(), nullptr);
    EXPECT_FALSE(exchange::ReadKdbxSyncState(encrypted, &other));
    EXPECT_FALSE(exchange::ReadKdbxSyncState(encrypted, nullptr));  // a book whose password was removed
    EXPECT_FALSE(exchange::ReadKdbxSyncState(plain, &key));         // the plain state of a book now with one
    std::vector<uint8_t> flipped = encrypted;
    flipped[flipped.size() / 2] ^= 1;
    EXPECT_FALSE(exchange::ReadKdbxSyncState(flipped, &key));
    // Each shorter length is tried, from 0 up to one byte less than the whole.
    for (std::size_t size = 0; size < plain.size(); ++size) {
        EXPECT_FALSE(exchange::ReadKdbxSyncState(std::span<const uint8_t>(plain).first(size), nullptr)) << size;
    }
    std::vector<uint8_t> longer = plain;
    // Data left over after a complete state is refused as well, so the reader must account for the
    // last byte.
    longer.push_back(0);
    EXPECT_FALSE(exchange::ReadKdbxSyncState(longer, nullptr));
}

}  // namespace
