/*
 * Finds the conflict copies lying beside a book, brings their records into the open book and files
 * the copies away. A copy is recognised by its name alone, built on the book's stem. Merging
 * compares digests made with the book's own key, so both sides are comparable, and only adds
 * records: nothing leaves the book. Moving a copy is a separate call, so a merged copy stays where
 * it is until MoveToMerged renames it.
 */
#include "core/conflict_copies.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <regex>

#include "core/data_file_format.h"
#include "core/disk_version.h"

namespace core {

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The book's own name up to its first "."; the whole name when it has none.
std::string StemOf(const std::string& path) {
    const std::string name = path.substr(FolderOf(path).size());
    return name.substr(0, name.find('.'));
}

// Puts a backslash before each regex special, so a stem such as book+1 becomes book\+1 and matches
// literally.
std::string RegexQuoted(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// The names of a book's conflict copies; made once for a folder's listing, since a
// pattern costs far more to build than to match.
std::regex ConflictCopyPattern(const std::string& bookPath) {
    // For book.dat the stem is book, so book.conflict-2.dat matches, while book.dat itself does
    // not.
    return std::regex(RegexQuoted(StemOf(bookPath)) + R"((\.sync-conflict-\d{8}-\d{6}-[0-9A-Z]{7})" +
                      R"(| \(conflicted copy \d{4}-\d{2}-\d{2} \d{6}\))" +
                      R"(| \([^()/]+'s conflicted copy \d{4}-\d{2}-\d{2}\))" + R"(|\.conflict-[^/]*)\.dat)");
}

}  // namespace

bool IsConflictCopyName(const std::string& bookPath, const std::string& name) {
    return std::regex_match(name, ConflictCopyPattern(bookPath));
}

std::vector<std::string> FindConflictCopies(const std::string& bookPath) {
    std::vector<std::string> copies;
    const std::string folder = FolderOf(bookPath);
    DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) return copies;
    const std::string stem = StemOf(bookPath);
    const std::regex pattern = ConflictCopyPattern(bookPath);
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        // The cheap prefix test goes first and spares unrelated names the regex.
        if (name.compare(0, stem.size(), stem) != 0 || !std::regex_match(name, pattern)) continue;
        struct stat info {};
        // lstat does not follow links, so a symbolic link is left out, as is a folder.
        if (::lstat((folder + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) copies.push_back(folder + name);
    }
    closedir(listing);
    // readdir promises no order; sorting makes the result repeatable.
    std::sort(copies.begin(), copies.end());
    return copies;
}

// The returned indices count into `copy`, not into the book.
std::vector<std::size_t> MissingFromBook(const CardFile& book, const CardCollection* hidden,
                                         std::span<const RecordDigest> copy) {
    const std::vector<const CardRecord*> ours = RecordsToWrite(book.Records, hidden);
    const DigestKey& key = book.RecordDigestKey();
    const std::vector<RecordDigest> oursDigests =
        DigestEach(ours.size(), [&](std::size_t i) { return key.digest(*ours[i]); });
    return MergeAdditions(oursDigests, copy).comeIn;
}

CopyMerge MergeCopy(CardFile& book, const CardCollection* hidden, const std::string& path) {
    CopyMerge merge;
    std::string bytes;
    const std::optional<DiskVersion> version = ReadDiskVersion(path, &bytes);
    if (!version || !version->exists) return merge;
    CardCollection copy(1, 1, book.Rule());
    const std::optional<BookKey>& key = BookPassword().Key;
    merge.read = ReadBookCopy(std::vector<uint8_t>(bytes.begin(), bytes.end()), copy, key ? &*key : nullptr);
    if (merge.read != CopyRead::Read) return merge;
    // Digests are taken before TakeAll empties the collection; the indices then pick from `all`,
    // so both must run in the same order.
    const std::vector<std::size_t> missing = MissingFromBook(book, hidden, DigestsOf(copy, book.RecordDigestKey()));
    std::vector<std::unique_ptr<CardRecord>> all = copy.TakeAll();
    std::vector<std::unique_ptr<CardRecord>> coming;
    for (std::size_t i : missing) coming.push_back(std::move(all[i]));
    const int before = book.Records.Count();
    // Hidden records use up room too. With room for 3 and 5 coming, the first 3 go in and bookFull
    // is set.
    const int room = CardCollection::MaxCount - before - (hidden != nullptr ? hidden->Count() : 0);
    if (static_cast<int>(coming.size()) > room) {
        merge.bookFull = true;
        // A negative room must become 0 here, or the cast would ask for a huge size.
        coming.resize(static_cast<std::size_t>(std::max(0, room)));
    }
    book.InsertAll(coming);
    merge.added = book.Records.Count() - before;
    return merge;
}

std::string MoveToMerged(const std::string& bookPath, const std::string& copy) {
    // The result of mkdir is not checked: an existing folder is fine, and without a folder the
    // rename below fails.
    const std::string folder = FolderOf(bookPath) + MergedFolder;
    ::mkdir(folder.c_str(), 0700);
    const std::string name = copy.substr(FolderOf(copy).size());
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    std::string target = folder + "/" + name;
    struct stat info {};
    // rename would replace an existing file, so a free name is sought first: book.dat, then
    // book-2.dat, then book-3.dat.
    for (int n = 2; ::lstat(target.c_str(), &info) == 0; ++n) {
        target = folder + "/" + stem + "-" + std::to_string(n) + extension;
    }
    // An empty result means the copy was not moved.
    return std::rename(copy.c_str(), target.c_str()) == 0 ? target : std::string();
}

}  // namespace core
