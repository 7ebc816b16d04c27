/*
 * Wraps the system's file calls for reading at offsets and for replacing files whole, and turns
 * their failures into DataError. ReadOnlyFile opens once, notes the size then, and sends its reads
 * through readAt. WholeFileWriter creates a temporary file, appends to it with write() and puts it
 * in place with finish(); a descriptor of -1 marks a writer that has finished or failed.
 */
#include "core/data/bytefile.h"

#include "core/data/dataerror.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace palora {

namespace {

// Reads errno, so it has to run before any close or unlink, which may change it.
std::string SystemFault(std::string_view what) {
    return std::string(what) + " (" + std::strerror(errno) + ")";
}

} // namespace

ReadOnlyFile::ReadOnlyFile(std::string path) : m_path(std::move(path)) {
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        throw DataError(m_path, SystemFault("cannot open the file"));
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        // The destructor does not run when a constructor throws, so the descriptor is closed by
        // hand here and below.
        const std::string fault = SystemFault("cannot read the file's size");
        ::close(m_fd);
        throw DataError(m_path, fault);
    }
    // Opening a folder read-only succeeds, and only a later read would fail, so it is refused
    // here.
    if (S_ISDIR(info.st_mode)) {
        ::close(m_fd);
        throw DataError(m_path, "is a folder, not a file");
    }
    m_size = static_cast<std::uint64_t>(info.st_size);
}

ReadOnlyFile::~ReadOnlyFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// pread leaves the file position alone, so reads do not disturb each other. It may return less
// than asked, hence the loop: 100 bytes may arrive as 60 and then 40.
std::size_t ReadOnlyFile::readAt(std::uint64_t offset, char *into, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(m_fd, into + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw DataError(m_path, SystemFault("cannot read the file"));
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void ReadOnlyFile::readExactly(std::uint64_t offset, char *into, std::size_t count,
                               std::string_view what) const {
    if (readAt(offset, into, count) != count)
        throw DataError(m_path, std::string(what));
}

Bytes ReadOnlyFile::readAll() const {
    Bytes bytes(m_size);
    // The block is not cleared, so if the file has shrunk since it was opened, the unread tail is
    // cut off.
    bytes.truncate(readAt(0, bytes.data(), bytes.size()));
    return bytes;
}

// The view points into the buffer and lasts until that is changed. After a 100-byte file, a
// 10-byte one gives a view of 10 while the buffer stays at 100.
std::string_view ReadOnlyFile::readAllInto(std::string &buffer) const {
    if (buffer.size() < m_size)
        buffer.resize(m_size);
    return std::string_view(buffer.data(), readAt(0, buffer.data(), m_size));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // An empty folder gets no separator, which would turn the name into a path from the root.
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

std::string ReadWholeFile(const std::string &path) {
    const ReadOnlyFile file(path);
    std::string bytes(file.size(), '\0');
    bytes.resize(file.readAt(0, bytes.data(), bytes.size()));
    return bytes;
}

} // namespace palora

namespace palora {

void WriteWholeFile(const std::string &path, std::string_view bytes, Durability durability) {
    WholeFileWriter writer(path);
    writer.write(bytes);
    writer.finish(durability);
}

WholeFileWriter::WholeFileWriter(std::string path)
    : m_path(std::move(path)), m_temporary(m_path + ".part") {
    // A leftover from a killed writer is emptied and reused. The temporary name is in the target's
    // own folder, since rename cannot cross file systems.
    m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0)
        throw DataError(m_path, SystemFault("cannot create the file"));
}

WholeFileWriter::~WholeFileWriter() {
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_temporary.c_str());
    }
}

void WholeFileWriter::fail(std::string_view what) {
    const std::string fault = SystemFault(what);
    if (m_fd >= 0)
        ::close(m_fd);
    // Keeps the destructor from closing the same number again, which may by then belong to another
    // file.
    m_fd = -1;
    ::unlink(m_temporary.c_str());
    throw DataError(m_path, fault);
}

void WholeFileWriter::write(std::string_view bytes) {
    if (m_fd < 0)
        throw DataError(m_path, "written after it was finished");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            fail("cannot write the file");
        done += static_cast<std::size_t>(wrote);
    }
}

void WholeFileWriter::finish(Durability durability) {
    if (m_fd < 0)
        throw DataError(m_path, "finished twice");
    if (durability == Durability::Kept && ::fdatasync(m_fd) != 0)
        fail("cannot write the file to the disk");
    // Given up before the close, so that whatever follows, the destructor does not close it twice
    // and a second finish() throws.
    const int fd = m_fd;
    m_fd = -1;
    // A late write error can surface at close; the rename is then skipped and the earlier file
    // stays.
    if (::close(fd) != 0 || ::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        const std::string fault = SystemFault("cannot finish writing the file");
        ::unlink(m_temporary.c_str());
        throw DataError(m_path, fault);
    }
}

std::string MoveAside(const std::string &path) {
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string aside =
            path + ".damaged" + (attempt == 1 ? std::string() : "-" + std::to_string(attempt));
        struct stat info {};
        // lstat does not follow links, so even a dangling link counts as a taken name.
        if (::lstat(aside.c_str(), &info) == 0)
            continue;
        if (::rename(path.c_str(), aside.c_str()) != 0)
            throw DataError(path, SystemFault("cannot move the file aside"));
        return aside;
    }
    throw DataError(path, "cannot move the file aside: every spare name is taken");
}

} // namespace palora
