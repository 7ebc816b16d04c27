#include "writer/filewriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace palora::writer {

namespace {

[[noreturn]] void Fail(const std::filesystem::path &path, const char *what) {
    throw std::runtime_error(path.string() + ": " + what + " (" + std::strerror(errno) + ")");
}

} // namespace

void WriteFileAtomically(const std::filesystem::path &path, std::string_view bytes) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::filesystem::path temporary = path;
    temporary += ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail(temporary, "cannot create the file");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            const int saved = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            errno = saved;
            Fail(temporary, "cannot write the file");
        }
        done += static_cast<std::size_t>(wrote);
    }
    // No fsync: a library can be built again, and the rename alone keeps a crashed build from
    // leaving half a file under the final name.
    if (::close(fd) != 0) {
        ::unlink(temporary.c_str());
        Fail(temporary, "cannot finish writing the file");
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        Fail(path, "cannot put the file in place");
    }
}

} // namespace palora::writer
