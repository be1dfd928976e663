#include "core/record_merge.h"

#include <sodium.h>

#include <algorithm>

namespace core {

DigestKey::DigestKey() { randombytes_buf(key_.data(), key_.size()); }

DigestKey::~DigestKey() { sodium_memzero(key_.data(), key_.size()); }

RecordDigest DigestKey::digest(const CardRecord& record) const { return digest(std::span(record.Fields)); }

RecordDigest DigestKey::digest(std::span<const std::string> fields) const {
    std::size_t count = fields.size();
    while (count > 0 && fields[count - 1].empty()) --count;
    crypto_generichash_state state;
    crypto_generichash_init(&state, key_.data(), key_.size(), sizeof(RecordDigest));
    // Each field with its length before it, so that no two field lists hash alike
    // by moving bytes from one field to the next. Small records go through in one
    // update; the lengths are few bytes each.
    uint8_t buffer[512];
    std::size_t used = 0;
    auto flush = [&] {
        crypto_generichash_update(&state, buffer, used);
        used = 0;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& field = fields[i];
        const auto length = static_cast<uint32_t>(field.size());
        if (used + 4 > sizeof buffer) flush();
        for (int shift = 0; shift < 32; shift += 8) buffer[used++] = static_cast<uint8_t>(length >> shift);
        if (field.size() > sizeof buffer - used) {
            flush();
            crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(field.data()), field.size());
            continue;
        }
        std::copy(field.begin(), field.end(), buffer + used);
        used += field.size();
    }
    flush();
    RecordDigest out{};
    crypto_generichash_final(&state, out.data(), out.size());
    sodium_memzero(buffer, sizeof buffer);
    return out;
}

namespace {

// A copy's records grouped by digest: the digests sorted, each with its index.
struct Entry {
    RecordDigest digest;
    std::size_t index;
    bool operator<(const Entry& other) const {
        return digest != other.digest ? digest < other.digest : index < other.index;
    }
};

std::vector<Entry> Sorted(std::span<const RecordDigest> digests) {
    std::vector<Entry> entries;
    entries.reserve(digests.size());
    for (std::size_t i = 0; i < digests.size(); ++i) entries.push_back({digests[i], i});
    std::sort(entries.begin(), entries.end());
    return entries;
}

// How many entries from `at` on hold `digest`; `at` moves past them.
std::size_t Run(const std::vector<Entry>& entries, std::size_t& at, const RecordDigest& digest) {
    const std::size_t start = at;
    while (at < entries.size() && entries[at].digest == digest) ++at;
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
        const RecordDigest* next = nullptr;
        if (o < ours.size()) next = &ours[o].digest;
        if (t < theirs.size() && (next == nullptr || theirs[t].digest < *next)) next = &theirs[t].digest;
        const RecordDigest digest = *next;
        while (b < base.size() && base[b].digest < digest) ++b;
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
