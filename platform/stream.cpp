/*
 * Reads and writes little-endian binary files through fixed buffers and replaces files by way of a
 * temporary one. Reads of typed values end in take(), which checks the bytes left before it copies
 * from memory, the buffer or the file; writes end in writeBytes(). A save runs create(), the
 * writes, then commit(), and a discard() at any point before the final rename drops the temporary
 * file. Both classes remember a failure until the next open() or create(), so later calls fail
 * too.
 */
#include "platform/stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>

#include "platform/state_binding.h"

namespace platform {

namespace {
// BoundPart aborts when no registry is bound, so the owner of the program state must exist before
// a type is registered or a nonzero number looked up.
std::map<uint16_t, std::string>& StoredTypes() { return BoundPart<StoredTypeRegistry>().names; }
}  // namespace

// Zero is ignored here and refused by the lookup, so it can never count as a registered type.
// Registering a number again replaces its name.
void RegisterStoredType(uint16_t number, const char* name) {
    if (number != 0) StoredTypes()[number] = name;
}

bool IsStoredTypeRegistered(uint16_t number) {
    return number != 0 && StoredTypes().count(number) != 0;
}

// ---- InStream -------------------------------------------------------------------

InStream::InStream(std::vector<uint8_t> bytes)
    : memory_(std::move(bytes)), fromMemory_(true), size_(memory_.size()) {}

// explicit_bzero is used because a compiler may drop an ordinary memset of storage that is about
// to be freed.
InStream::~InStream() {
    close();
    // Bytes in memory may be a sealed file's opened contents.
    if (!memory_.empty()) explicit_bzero(memory_.data(), memory_.size());
}

bool InStream::open(const std::string& path) {
    close();
    fromMemory_ = false;
    memory_.clear();
    failed_ = false;
    error_ = 0;
    position_ = 0;
    bufferStart_ = 0;
    bufferLength_ = 0;
    // Only a regular file is opened: a FIFO or a device would block or never end, and a
    // directory is no file. O_NONBLOCK keeps the open from waiting on a FIFO that took
    // the name meanwhile.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) return openFailed(errno);
    if (!S_ISREG(named.st_mode)) return openFailed(NotRegularFileError);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return openFailed(errno);
    struct stat info {};
    int error = 0;
    if (fstat(fd, &info) != 0) error = errno;
    else if (!S_ISREG(info.st_mode)) error = NotRegularFileError;  // another file took the name
    else if ((file_ = fdopen(fd, "rb")) == nullptr) error = errno;
    // An error here means that no FILE took over the descriptor, so it is closed directly. Once
    // fdopen has succeeded, close() releases both through fclose, as the later openFailed calls
    // rely on.
    if (error != 0) {
        ::close(fd);
        return openFailed(error);
    }
    if (std::fseek(file_, 0, SEEK_END) != 0) return openFailed(errno);
    long end = std::ftell(file_);
    if (end < 0 || std::fseek(file_, 0, SEEK_SET) != 0) return openFailed(errno);
    size_ = static_cast<uint64_t>(end);
    return true;
}

// The error comes in by value, so the cause is kept even if fclose changes errno.
bool InStream::openFailed(int error) {
    close();
    error_ = error;
    return false;
}

void InStream::close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

bool InStream::fail() {
    failed_ = true;
    return false;
}

// An offset equal to size() is allowed and leaves nothing to read. Refusing larger ones keeps
// position_ within size_, without which remaining() would wrap around. The buffer is left alone,
// as take() checks whether it covers the new position.
bool InStream::seek(uint64_t offset) {
    if (failed_ || offset > size_) return fail();
    position_ = offset;
    return true;
}

// Makes the buffer a window that starts at position_. The length is zeroed first, so after a
// failed seek take() finds no old bytes under the new start. A short read near the end of the file
// is fine, since take() loops.
bool InStream::fill() {
    bufferStart_ = static_cast<std::size_t>(position_);
    bufferLength_ = 0;
    if (file_ == nullptr) return false;
    if (std::fseek(file_, static_cast<long>(position_), SEEK_SET) != 0) return false;
    bufferLength_ = std::fread(buffer_, 1, StreamBufferSize, file_);
    return bufferLength_ > 0;
}

// The check against remaining() comes first, so a request that is too long consumes nothing.
// Example for a longer file: at position 2000 with bytes 0 to 2047 buffered, a request for 100
// copies 48, refills at 2048 and copies the other 52.
bool InStream::take(void* out, std::size_t n) {
    if (failed_ || n > remaining()) return fail();
    auto* dest = static_cast<uint8_t*>(out);
    if (fromMemory_) {
        if (n > 0) std::memcpy(dest, memory_.data() + position_, n);
        position_ += n;
        return true;
    }
    while (n > 0) {
        if (position_ < bufferStart_ || position_ >= bufferStart_ + bufferLength_) {
            // The buffer keeps its old window here, which still matches its own offsets. The FILE
            // position moves, but fill() seeks before it reads.
            if (n >= StreamBufferSize) {
                // A long run goes straight into its destination.
                if (file_ == nullptr || std::fseek(file_, static_cast<long>(position_), SEEK_SET) != 0 ||
                    std::fread(dest, 1, n, file_) != n) {
                    return fail();
                }
                position_ += n;
                return true;
            }
            if (!fill()) return fail();
        }
        std::size_t offset = static_cast<std::size_t>(position_) - bufferStart_;
        std::size_t chunk = std::min(n, bufferLength_ - offset);
        std::memcpy(dest, buffer_ + offset, chunk);
        dest += chunk;
        n -= chunk;
        position_ += chunk;
    }
    return true;
}

bool InStream::readU8(uint8_t& value) { return take(&value, 1); }

bool InStream::readU16(uint16_t& value) {
    uint8_t b[2];
    if (!take(b, 2)) return false;
    // The low byte comes first whatever the machine's own order: 0x34 0x12 gives 0x1234.
    value = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool InStream::readS16(int16_t& value) {
    uint16_t u;
    if (!readU16(u)) return false;
    // The same 16 bits taken as signed: 0xFFFF becomes -1.
    value = static_cast<int16_t>(u);
    return true;
}

bool InStream::readU32(uint32_t& value) {
    uint8_t b[4];
    if (!take(b, 4)) return false;
    // Each byte is widened to unsigned before the shift; as an int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
            (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
}

bool InStream::readS32(int32_t& value) {
    uint32_t u;
    if (!readU32(u)) return false;
    value = static_cast<int32_t>(u);
    return true;
}

bool InStream::readBytes(std::size_t n, std::string& out) {
    // Checked before the resize, so a damaged length neither allocates memory nor changes `out`.
    if (failed_ || n > remaining()) return fail();
    out.resize(n);
    return take(out.data(), n);
}

bool InStream::readBytes(std::size_t n, std::vector<uint8_t>& out) {
    if (failed_ || n > remaining()) return fail();
    out.resize(n);
    return take(out.data(), n);
}

bool InStream::readText16(std::string& out) {
    uint16_t length;
    if (!readU16(length)) return false;
    return readBytes(length, out);
}

bool InStream::readCollectionHeader(CollectionHeader& header, int maxCount) {
    // The three reads run in stored order and stop at the first failure. Delta is read but not
    // checked.
    if (!readS16(header.count) || !readS16(header.limit) || !readS16(header.delta)) return false;
    if (header.count < 0 || header.limit < header.count || header.count > maxCount) return fail();
    return true;
}

bool InStream::readTypeNumber(uint16_t expected) {
    uint16_t number;
    if (!readU16(number)) return false;
    // A match with `expected` is not enough: a type the program forgot to register is refused even
    // where the file is right.
    if (!IsStoredTypeRegistered(number) || number != expected) return fail();
    return true;
}

// ---- OutStream ------------------------------------------------------------------

namespace {
constexpr const char* TemporarySuffix = ".tmp-";
// Must equal the number of X's in the mkstemp patterns below, or RemoveLeftoverTemporaries would
// no longer recognise the files.
constexpr std::size_t TemporaryRandomLength = 6;

// The slash stays on, so that the result can be put straight before a file name: "a/b" gives "a/",
// and "b" gives an empty string.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Makes a rename in the folder of `path` durable.
void SyncDirectoryOf(const std::string& path) {
    const std::string dir = DirectoryOf(path);
    const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        // The result is not reported, because the rename has already happened and the save cannot
        // be taken back here.
        fsync(dirFd);
        ::close(dirFd);
    }
}

bool HoldsOtherThanAFile(const std::string& path) {
    struct stat info {};
    // A missing name answers false, so a new file may be made there. lstat looks at the link
    // itself, so a symbolic link counts as something other than a file.
    return ::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}
}  // namespace

std::string SaveTarget(const std::string& path) {
    std::string target = path;
    // As many links as the system itself follows.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        // A link to a missing file ends here with that file's name, so a save creates it. If the
        // links run on past the limit, the result is still a link and create() refuses it.
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t length = readlink(target.c_str(), link.data(), PATH_MAX);
        if (length <= 0) break;
        // readlink adds no terminating zero, so the returned length sets the end.
        std::string next(link.data(), static_cast<std::size_t>(length));
        // A relative link counts from the folder it lies in: "/a/b" pointing to "c" gives "/a/c".
        target = next.front() == '/' ? next : DirectoryOf(target) + next;
    }
    return target;
}

void RemoveLeftoverTemporaries(const std::string& path) {
    const std::string target = SaveTarget(path);
    const std::string directory = DirectoryOf(target);
    const std::string prefix = target.substr(directory.size()) + TemporarySuffix;
    DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
    if (listing == nullptr) return;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        // Prefix and exact length must both fit. For "book.dat" the prefix has 13 characters and a
        // leftover 19, so "book.dat.tmp-old" with 16 stays.
        if (name.size() != prefix.size() + TemporaryRandomLength || name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        struct stat info {};
        const std::string leftover = directory + name;
        if (::lstat(leftover.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(leftover.c_str());
    }
    closedir(listing);
}


OutStream::~OutStream() { discard(); }

bool OutStream::fail(int error) {
    // The first failure is the reason; what a clean-up does afterwards is not.
    if (!failed_) error_ = error;
    failed_ = true;
    return false;
}

bool OutStream::create(const std::string& path, Mode mode) {
    // Reusing the object drops an uncommitted file first, since its temporary name is about to be
    // overwritten.
    discard();
    failed_ = false;
    error_ = 0;
    bufferLength_ = 0;
    // A link stays a link: the file it names is the one replaced.
    target_ = SaveTarget(path);
    struct stat existing {};
    const bool exists = ::lstat(target_.c_str(), &existing) == 0;
    // Only a regular file is ever replaced; a directory, FIFO or device is left alone.
    if (HoldsOtherThanAFile(target_)) return fail(NotRegularFileError);
    // A name of our own beside the target, so that the final rename stays on one disk.
    std::string pattern = target_ + TemporarySuffix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());  // 0600, the mode of every new file
    if (fd < 0) return fail();
    // fchmod ignores the umask, so the 077 set by ProtectProcess does not narrow a mode that is
    // kept.
    if (exists && mode == Mode::KeepReplaced) fchmod(fd, existing.st_mode & 07777);
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        const int error = errno;
        ::close(fd);
        unlink(name.data());
        return fail(error);
    }
    // Recorded once the FILE exists; the failure paths above clean up themselves, and from here
    // discard() does.
    temporary_ = name.data();
    return true;
}

// Hands the bytes to the FILE, which may still hold them in its own buffer; commit() pushes them
// on with fflush.
bool OutStream::flushBuffer() {
    if (failed_ || file_ == nullptr) return fail();
    if (bufferLength_ > 0 && std::fwrite(buffer_, 1, bufferLength_, file_) != bufferLength_) {
        return fail();
    }
    bufferLength_ = 0;
    return true;
}

bool OutStream::writeBytes(const void* data, std::size_t n) {
    const auto* src = static_cast<const uint8_t*>(data);
    if (failed_ || file_ == nullptr) return fail();
    if (n >= StreamBufferSize) {
        // A long run goes to the file in one write.
        if (!flushBuffer()) return false;
        return std::fwrite(src, 1, n, file_) == n || fail();
    }
    while (n > 0) {
        // A full buffer is flushed when more bytes arrive, so up to 2048 bytes can wait for
        // commit().
        if (bufferLength_ == StreamBufferSize && !flushBuffer()) return false;
        std::size_t chunk = std::min(n, StreamBufferSize - bufferLength_);
        std::memcpy(buffer_ + bufferLength_, src, chunk);
        bufferLength_ += chunk;
        src += chunk;
        n -= chunk;
    }
    return true;
}

bool OutStream::writeU8(uint8_t value) { return writeBytes(&value, 1); }

bool OutStream::writeU16(uint16_t value) {
    uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return writeBytes(b, 2);
}

bool OutStream::writeS16(int16_t value) { return writeU16(static_cast<uint16_t>(value)); }

bool OutStream::writeU32(uint32_t value) {
    // Lowest byte first, the order readU32 expects: 0x12345678 is stored as 78 56 34 12.
    uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                    static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return writeBytes(b, 4);
}

bool OutStream::writeS32(int32_t value) { return writeU32(static_cast<uint32_t>(value)); }

bool OutStream::writeText16(const std::string& text) {
    // Refused before anything is written: a length of 65536 would be cut to 0 and the reader would
    // take the text for the next fields.
    if (text.size() > 0xFFFF) return fail(EOVERFLOW);
    return writeU16(static_cast<uint16_t>(text.size())) && writeBytes(text.data(), text.size());
}

bool OutStream::writeCollectionHeader(const CollectionHeader& header) {
    return writeS16(header.count) && writeS16(header.limit) && writeS16(header.delta);
}

namespace {
// True when the file at `path` holds exactly the `size` bytes the open file `fd` holds.
bool HoldsTheSameBytes(int fd, const std::string& path, off_t size) {
    struct stat info {};
    // Comparing sizes first spares reading files that must differ. Any error answers false, which
    // merely leads to an ordinary replacement.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != size) return false;
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (other < 0) return false;
    bool same = true;
    char ours[8192], theirs[8192];
    for (off_t at = 0; same && at < size;) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(size - at, sizeof ours));
        // A file of 10000 bytes is compared as 8192 and then 1808. mkstemp opened the descriptor
        // for reading as well, so pread works on it although the FILE over it only writes.
        same = ::pread(fd, ours, want, at) == static_cast<ssize_t>(want) &&
               ::pread(other, theirs, want, at) == static_cast<ssize_t>(want) && std::memcmp(ours, theirs, want) == 0;
        at += static_cast<off_t>(want);
    }
    ::close(other);
    return same;
}
}  // namespace

bool OutStream::commit(const std::string& backupPath) {
    if (file_ == nullptr) return fail();
    // Both steps are needed, from this buffer to the FILE and from there to the system; otherwise
    // the comparison and the fsync below would miss the last bytes.
    bool ok = flushBuffer() && (std::fflush(file_) == 0 || fail());
    // A file that would get the bytes it holds already is left as it is, time and
    // inode included: a run that changed nothing writes nothing.
    if (ok && HoldsTheSameBytes(fileno(file_), target_, ::lseek(fileno(file_), 0, SEEK_END))) {
        discard();
        return true;
    }
    // The contents must reach the disk before the rename, or a crash could leave the target's name
    // on an incomplete file.
    ok = ok && (fsync(fileno(file_)) == 0 || fail());
    // Closed even after a failure, and cleared afterwards so that discard() does not close it
    // twice.
    if (std::fclose(file_) != 0 && ok) ok = fail();
    file_ = nullptr;
    if (!ok) {
        discard();
        return fail();
    }
    // The previous file becomes the backup (an older backup is deleted). It is linked
    // rather than moved, so that the target never goes missing: the rename below
    // replaces it in one step. Without a previous file the old backup is kept, as it
    // may be the only copy left.
    bool movedAway = false;
    struct stat previous {};
    const bool hadPrevious = ::lstat(target_.c_str(), &previous) == 0;
    if (HoldsOtherThanAFile(target_)) {
        // Something else took the name meanwhile: it is not ours to replace.
        discard();
        return fail(NotRegularFileError);
    }
    if (!backupPath.empty() && hadPrevious && !HoldsOtherThanAFile(backupPath)) {
        // link() does not replace an existing name, so the old backup has to go first.
        std::remove(backupPath.c_str());
        if (::link(target_.c_str(), backupPath.c_str()) != 0) {
            // Where no hard link can be made, the target is moved instead and its name is missing
            // until the rename below; movedAway lets a failure there put it back.
            movedAway = std::rename(target_.c_str(), backupPath.c_str()) == 0;
        }
    }
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        // Saved now, because the clean-up calls may change errno.
        const int error = errno;
        if (movedAway) std::rename(backupPath.c_str(), target_.c_str());
        discard();
        return fail(error);
    }
    // The temporary name went with the rename, so the destructor must find nothing to unlink.
    temporary_.clear();
    SyncDirectoryOf(target_);
    return true;
}

// The link check applies here too: a `target` that is a symbolic link yields an empty result, so a
// caller has to resolve it with SaveTarget first.
std::string MakeTemporaryBeside(const std::string& target) {
    if (HoldsOtherThanAFile(target)) return {};
    std::string pattern = target + TemporarySuffix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return {};
    ::close(fd);
    // The empty file stays to reserve the name. It fits the pattern RemoveLeftoverTemporaries
    // looks for, so one left by a crash is found later.
    return name.data();
}

bool ReplaceWithTemporary(const std::string& temporary, const std::string& target) {
    // fsync acts on the file, not on one descriptor's writes, so a fresh read-only descriptor also
    // flushes what the other writer stored.
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0 && fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    ok = ok && !HoldsOtherThanAFile(target) && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    SyncDirectoryOf(target);
    return true;
}

// Can be repeated, as both members are empty afterwards. The recorded error stays, so commit() can
// clean up first and still report the cause.
void OutStream::discard() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace platform
