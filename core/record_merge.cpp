#include "core/record_merge.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace core {

static_assert(crypto_shorthash_siphashx24_KEYBYTES == 16);

DigestKey::DigestKey() { randombytes_buf(key_.data(), key_.size()); }

DigestKey::~DigestKey() { sodium_memzero(key_.data(), key_.size()); }

RecordDigest DigestKey::digest(const CardRecord& record) const { return digest(std::span(record.Fields)); }

RecordDigest DigestKey::digest(std::span<const std::string> fields) const {
    std::size_t count = fields.size();
    while (count > 0 && fields[count - 1].empty()) --count;
    // Each field with its length before it, so that no two field lists hash alike by
    // moving bytes from one field to the next, hashed in one piece: SipHash's 128-bit
    // form takes a few hundred nanoseconds less a record than BLAKE2b, which a full
    // book pays at every load and save.
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i) size += 4 + fields[i].size();
    uint8_t small[512];
    std::vector<uint8_t> large;
    uint8_t* buffer = small;
    if (size > sizeof small) {
        large.resize(size);
        buffer = large.data();
    }
    std::size_t used = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& field = fields[i];
        const auto length = static_cast<uint32_t>(field.size());
        for (int shift = 0; shift < 32; shift += 8) buffer[used++] = static_cast<uint8_t>(length >> shift);
        std::copy(field.begin(), field.end(), buffer + used);
        used += field.size();
    }
    RecordDigest out{};
    static_assert(sizeof out == crypto_shorthash_siphashx24_BYTES);
    crypto_shorthash_siphashx24(out.data(), buffer, used, key_.data());
    sodium_memzero(buffer, used);
    return out;
}

std::vector<RecordDigest> DigestEach(std::size_t count, const std::function<RecordDigest(std::size_t)>& digestOf) {
    std::vector<RecordDigest> digests(count);
    // A few hundred nanoseconds a record: a full book takes milliseconds on one
    // thread, which every load and save would pay.
    constexpr std::size_t PerThread = 2048;
    const std::size_t threads =
        std::clamp<std::size_t>(count / PerThread, 1, std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4));
    auto digestRange = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) digests[i] = digestOf(i);
    };
    std::vector<std::thread> helpers;
    const std::size_t share = (count + threads - 1) / threads;
    for (std::size_t t = 1; t < threads; ++t) {
        helpers.emplace_back(digestRange, t * share, std::min(count, (t + 1) * share));
    }
    digestRange(0, std::min(count, share));
    for (std::thread& helper : helpers) helper.join();
    return digests;
}

namespace {

// A digest as two words, which compare faster than sixteen bytes; any order serves
// as long as equal digests end up side by side.
struct Key {
    uint64_t high = 0, low = 0;
    bool operator==(const Key&) const = default;
    auto operator<=>(const Key&) const = default;
};

// A copy's records grouped by digest: the digests sorted, each with its index.
struct Entry {
    Key key;
    std::size_t index;
    bool operator<(const Entry& other) const {
        return key != other.key ? key < other.key : index < other.index;
    }
};

std::vector<Entry> Sorted(std::span<const RecordDigest> digests) {
    std::vector<Entry> entries(digests.size());
    for (std::size_t i = 0; i < digests.size(); ++i) {
        std::memcpy(&entries[i].key.high, digests[i].data(), 8);
        std::memcpy(&entries[i].key.low, digests[i].data() + 8, 8);
        entries[i].index = i;
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// How many entries from `at` on hold `key`; `at` moves past them.
std::size_t Run(const std::vector<Entry>& entries, std::size_t& at, const Key& key) {
    const std::size_t start = at;
    while (at < entries.size() && entries[at].key == key) ++at;
    return at - start;
}

// Walks the three sorted copies digest by digest; `count` answers how many of a
// digest stay given its counts in base, ours and theirs.
template <class Count>
MergePlan Walk(const std::vector<Entry>& base, const std::vector<Entry>& ours, const std::vector<Entry>& theirs,
               Count count) {
    MergePlan plan;
    std::size_t b = 0, o = 0, t = 0;
    while (o < ours.size() || t < theirs.size()) {
        // The least digest still ahead in ours or theirs; base digests that neither
        // holds any more need no step.
        const Key* next = nullptr;
        if (o < ours.size()) next = &ours[o].key;
        if (t < theirs.size() && (next == nullptr || theirs[t].key < *next)) next = &theirs[t].key;
        const Key digest = *next;
        while (b < base.size() && base[b].key < digest) ++b;
        const std::size_t oursStart = o, theirsStart = t;
        const std::size_t inBase = Run(base, b, digest);
        const std::size_t inOurs = Run(ours, o, digest);
        const std::size_t inTheirs = Run(theirs, t, digest);
        const std::size_t kept = count(inBase, inOurs, inTheirs);
        for (std::size_t k = inOurs; k < kept; ++k) plan.comeIn.push_back(theirs[theirsStart + k - inOurs].index);
        for (std::size_t k = kept; k < inOurs; ++k) plan.goOut.push_back(ours[oursStart + k].index);
    }
    std::sort(plan.comeIn.begin(), plan.comeIn.end());
    std::sort(plan.goOut.begin(), plan.goOut.end());
    return plan;
}

}  // namespace

MergePlan MergeThreeWay(std::span<const RecordDigest> base, std::span<const RecordDigest> ours,
                        std::span<const RecordDigest> theirs) {
    return Walk(Sorted(base), Sorted(ours), Sorted(theirs), [](std::size_t b, std::size_t o, std::size_t t) {
        if (o == b) return t;
        if (t == b) return o;
        return std::max(o, t);
    });
}

MergePlan MergeAdditions(std::span<const RecordDigest> ours, std::span<const RecordDigest> theirs) {
    return Walk({}, Sorted(ours), Sorted(theirs),
                [](std::size_t, std::size_t o, std::size_t t) { return std::max(o, t); });
}

}  // namespace core
