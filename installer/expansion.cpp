/*
 * Tells compressed sources from plain ones by their first eight bytes, works out the name a source
 * had before compression, and writes its contents to a destination. libmspack does the expanding
 * through a table of callbacks, which reach the files through the platform streams and add up the
 * bytes written in a StreamSystem that lives for one operation. ExpandedName gives that system no
 * output, so it can read a header but create nothing. CopyWithExpansion fills one OutStream by
 * either route and commits it only after the whole copy has succeeded.
 */
#include "installer/expansion.h"

#include <mspack.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/stream.h"
#include "platform/text_codec.h"

namespace installer {

namespace {

// Both signatures have the same length, so one read of the start of a file serves for both
// comparisons in KindOf.
constexpr std::size_t SignatureLength = 8;
constexpr unsigned char SzddSignature[SignatureLength] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr unsigned char QBasicSignature[SignatureLength] = {'S', 'Z', ' ', 0x88, 0xF0, 0x27, 0x33, 0xD1};
constexpr std::size_t CopyChunk = 16384;

// libmspack reads and writes through our streams: the source through an InStream,
// the destination through an OutStream that only replaces the target once the
// whole file has been expanded.
struct StreamSystem {
    // Must stay the first member: libmspack hands back a pointer to it, and Open casts that
    // pointer to the whole StreamSystem.
    mspack_system base;
    // Not owned; null when only a header is to be read, which makes Open refuse to write.
    platform::OutStream* output;
    uint64_t written;  // bytes expanded so far
};

// What libmspack holds as an opaque mspack_file. A non-null `out` marks a handle for writing,
// otherwise `in` is the open source. `written` refers to the count in the StreamSystem, so the
// total outlives the handle.
struct StreamFile {
    platform::InStream in;
    platform::OutStream* out = nullptr;
    uint64_t& written;
};

// Returns null for a file that cannot be opened and for modes other than plain reading and
// writing; the unique_ptr then frees the handle. On success release() passes ownership to
// libmspack, which gives it back through Close.
mspack_file* Open(mspack_system* self, const char* name, int mode) {
    auto* system = reinterpret_cast<StreamSystem*>(self);
    std::unique_ptr<StreamFile> file(new StreamFile{{}, nullptr, system->written});
    if (mode == MSPACK_SYS_OPEN_READ) {
        if (!file->in.open(name)) return nullptr;
    } else if (mode == MSPACK_SYS_OPEN_WRITE && system->output != nullptr) {
        if (!system->output->create(name)) return nullptr;
        file->out = system->output;
    } else {
        return nullptr;
    }
    return reinterpret_cast<mspack_file*>(file.release());
}

// Frees the handle but neither commits nor discards the output, which belongs to the caller of
// Expand.
void Close(mspack_file* file) { delete reinterpret_cast<StreamFile*>(file); }

int Read(mspack_file* handle, void* buffer, int bytes) {
    auto* file = reinterpret_cast<StreamFile*>(handle);
    if (file->out != nullptr || bytes < 0) return -1;
    // A request beyond the end is cut to what is left: 2048 bytes asked with 10 remaining reads
    // 10, and at the end the answer is 0, which libmspack takes as end of file and not as an
    // error.
    const auto count = static_cast<std::size_t>(
        std::min<uint64_t>(static_cast<uint64_t>(bytes), file->in.remaining()));
    std::string chunk;
    if (!file->in.readBytes(count, chunk)) return -1;
    std::memcpy(buffer, chunk.data(), count);
    return static_cast<int>(count);
}

int Write(mspack_file* handle, void* buffer, int bytes) {
    auto* file = reinterpret_cast<StreamFile*>(handle);
    if (file->out == nullptr || bytes < 0 || !file->out->writeBytes(buffer, static_cast<std::size_t>(bytes))) {
        return -1;
    }
    // Counted only after the stream has taken the bytes, since Expand compares this sum with the
    // length in the header.
    file->written += static_cast<uint64_t>(bytes);
    return bytes;
}

// Only sources can be repositioned. The new position may be anything from 0 to the file's size
// inclusive; one outside that range is refused before the unsigned conversion could turn a
// negative value into a huge one.
int Seek(mspack_file* handle, off_t offset, int mode) {
    auto* file = reinterpret_cast<StreamFile*>(handle);
    if (file->out != nullptr) return -1;
    int64_t base = 0;
    if (mode == MSPACK_SYS_SEEK_CUR) base = static_cast<int64_t>(file->in.position());
    else if (mode == MSPACK_SYS_SEEK_END) base = static_cast<int64_t>(file->in.size());
    else if (mode != MSPACK_SYS_SEEK_START) return -1;
    const int64_t target = base + static_cast<int64_t>(offset);
    if (target < 0 || static_cast<uint64_t>(target) > file->in.size()) return -1;
    return file->in.seek(static_cast<uint64_t>(target)) ? 0 : -1;
}

off_t Tell(mspack_file* handle) {
    auto* file = reinterpret_cast<StreamFile*>(handle);
    return file->out != nullptr ? -1 : static_cast<off_t>(file->in.position());
}

// libmspack's diagnostics are dropped; failures are noticed by null headers, error codes and the
// byte count.
void Message(mspack_file*, const char*, ...) {}

void* Alloc(mspack_system*, size_t bytes) { return std::malloc(bytes); }

void Free(void* memory) { std::free(memory); }

// libmspack passes the source first, memmove takes the destination first.
void Copy(void* source, void* destination, size_t bytes) { std::memmove(destination, source, bytes); }

StreamSystem MakeSystem(platform::OutStream* output) {
    StreamSystem system{};
    system.base.open = Open;
    system.base.close = Close;
    system.base.read = Read;
    system.base.write = Write;
    system.base.seek = Seek;
    system.base.tell = Tell;
    system.base.message = Message;
    system.base.alloc = Alloc;
    system.base.free = Free;
    system.base.copy = Copy;
    system.output = output;
    system.written = 0;
    return system;
}

// Owns the libmspack decompressor, which keeps the address of system.base. The StreamSystem must
// therefore stay where it is and be declared before this object, so that it is destroyed after it.
// Copying is disabled because two owners would destroy the same decompressor. `szdd` is null when
// creation failed.
struct Decompressor {
    explicit Decompressor(StreamSystem& system) : szdd(mspack_create_szdd_decompressor(&system.base)) {}
    ~Decompressor() {
        if (szdd != nullptr) mspack_destroy_szdd_decompressor(szdd);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    msszdd_decompressor* szdd;
};

enum class Kind { Plain, Compressed, Unreadable };

Kind KindOf(const std::string& path) {
    struct stat status {};
    // Checked before opening, so that a directory or device counts as Unreadable. stat follows
    // links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return Kind::Unreadable;
    platform::InStream in;
    if (!in.open(path)) return Kind::Unreadable;
    std::string start;
    // A file of fewer than eight bytes, an empty one included, cannot hold a signature and is
    // copied as it is.
    if (in.remaining() < SignatureLength || !in.readBytes(SignatureLength, start)) return Kind::Plain;
    if (std::memcmp(start.data(), SzddSignature, SignatureLength) == 0 ||
        std::memcmp(start.data(), QBasicSignature, SignatureLength) == 0) {
        return Kind::Compressed;
    }
    return Kind::Plain;
}

// Guards the name that ExpandedName builds from a byte in the source file: a separator or ":"
// there could point to another directory. Bytes from 0x80 up pass, because the cast to unsigned
// keeps them from comparing as negative, so UTF-8 names are accepted.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
}

// Copies in pieces to bound memory: 40000 bytes go as 16384, 16384 and 7232. An empty source skips
// the loop and succeeds, giving an empty destination. `out` must already be created, and
// committing is left to the caller.
bool CopyPlain(const std::string& sourcePath, platform::OutStream& out) {
    platform::InStream in;
    if (!in.open(sourcePath)) return false;
    std::string chunk;
    while (in.remaining() > 0) {
        const auto count = static_cast<std::size_t>(std::min<uint64_t>(CopyChunk, in.remaining()));
        if (!in.readBytes(count, chunk) || !out.writeBytes(chunk.data(), chunk.size())) return false;
    }
    return true;
}

// Here extract creates the destination itself, by calling Open with destinationPath, so `out` must
// not have been created beforehand. True means that all bytes are in `out`, still uncommitted.
bool Expand(const std::string& sourcePath, const std::string& destinationPath, platform::OutStream& out) {
    StreamSystem system = MakeSystem(&out);
    Decompressor decompressor(system);
    if (decompressor.szdd == nullptr) return false;
    msszddd_header* header = decompressor.szdd->open(decompressor.szdd, sourcePath.c_str());
    if (header == nullptr) return false;
    // Read now because close frees the header.
    const off_t length = header->length;
    const bool extracted =
        decompressor.szdd->extract(decompressor.szdd, header, destinationPath.c_str()) == MSPACK_ERR_OK;
    decompressor.szdd->close(decompressor.szdd, header);
    // A truncated file expands without complaint, only shorter than its header says.
    return extracted && length >= 0 && system.written == static_cast<uint64_t>(length);
}

}  // namespace

// For example, a compressed "SETUP.EX_" that records "E" gives "SETUP.EXE". Only the header is
// read; the contents are not expanded, so a name from here does not promise that the copy will
// succeed.
std::optional<std::string> ExpandedName(const std::string& sourcePath, const std::string& fileName) {
    const Kind kind = KindOf(sourcePath);
    if (kind == Kind::Unreadable) return std::nullopt;
    if (kind == Kind::Plain) return fileName;
    StreamSystem system = MakeSystem(nullptr);
    Decompressor decompressor(system);
    if (decompressor.szdd == nullptr) return std::nullopt;
    msszddd_header* header = decompressor.szdd->open(decompressor.szdd, sourcePath.c_str());
    if (header == nullptr) return std::nullopt;
    const char missing = header->missing_char;
    decompressor.szdd->close(decompressor.szdd, header);
    if (missing == '\0' || fileName.empty()) return fileName;
    // The last character, which may take several bytes, gives way to the recorded one.
    std::size_t last = fileName.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(fileName[last]) & 0xC0) == 0x80) --last;
    std::string name = fileName.substr(0, last) + platform::StoredTextToUtf8(std::string(1, missing));
    if (!IsPlainFileName(name)) return std::nullopt;
    return name;
}

platform::FileOutcome CopyWithExpansion(const std::string& sourcePath, const std::string& destinationPath) {
    // Opened once just to obtain the system's reason when it fails, which KindOf does not report.
    platform::InStream readable;
    // A source that is not there is one that cannot be copied.
    if (!readable.open(sourcePath)) {
        return {sourcePath, platform::FileStatus::Unreadable, readable.error(), std::nullopt};
    }
    readable.close();
    const Kind kind = KindOf(sourcePath);
    struct stat source {};
    if (kind == Kind::Unreadable || ::stat(sourcePath.c_str(), &source) != 0) {
        return {sourcePath, platform::FileStatus::Unreadable, errno, std::nullopt};
    }
    platform::OutStream out;
    bool copied = false;
    if (kind == Kind::Compressed) {
        copied = Expand(sourcePath, destinationPath, out);
    } else {
        copied = out.create(destinationPath) && CopyPlain(sourcePath, out);
    }
    // A failed copy never reaches commit, so a destination that already existed is not replaced by
    // a partial one.
    if (!copied || !out.commit()) {
        out.discard();
        // Nothing failed on the way out: the source did not expand whole, or could not
        // be read on.
        if (out.error() == 0) return {sourcePath, platform::FileStatus::Damaged, 0, std::nullopt};
        return platform::WriteOutcome(destinationPath, out, false);
    }
    // Program files keep their execute bits; nobody else gets to write.
    ::chmod(destinationPath.c_str(), (source.st_mode & 0755) | S_IRUSR | S_IWUSR);
    return platform::WriteOutcome(destinationPath, out, true);
}

}  // namespace installer
