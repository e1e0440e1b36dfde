/*
 * Descriptor and path helpers for saving. The write and copy loops carry on after short or
 * interrupted calls and return the errno of a real failure; SyncFolder alone reports nothing.
 */
#include "files/PosixFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

constexpr std::size_t kCopyBlock = 1 << 20;

int PWriteAll(int fd, const char* data, std::size_t n, off_t offset)
{
    // pwrite() may take only part: if it accepts 4 of 10 bytes, the next round sends 6 from offset
    // + 4.
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, data, n, offset);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += w;
        offset += w;
        n -= std::size_t(w);
    }
    return 0;
}

} // namespace

void UniqueFd::Reset(int fd)
{
    Close();
    m_fd = fd;
}

int UniqueFd::Close()
{
    if (m_fd < 0)
        return 0;
    const int result = ::close(m_fd);
    // Forgotten even when close() fails, since a second close could hit a descriptor opened
    // meanwhile under the same number.
    m_fd = -1;
    return result == 0 ? 0 : errno;
}

int WriteAll(int fd, const char* data, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += w;
        n -= std::size_t(w);
    }
    return 0;
}

// Does not shorten `to`: old bytes past the copied length would stay, so it must start out empty.
int CopyContents(int from, int to)
{
    std::unique_ptr<char[]> block(new char[kCopyBlock]);
    off_t offset = 0;
    for (;;) {
        const ssize_t r = ::pread(from, block.get(), kCopyBlock, offset);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (r == 0)
            return 0;
        if (const int error = PWriteAll(to, block.get(), std::size_t(r), offset))
            return error;
        offset += r;
    }
}

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray(".");
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray FileNameOf(const QByteArray& path)
{
    // Without a slash lastIndexOf() gives -1, so mid(0) returns the whole name.
    return path.mid(path.lastIndexOf('/') + 1);
}

void SyncFolder(const QByteArray& folder)
{
    UniqueFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsOpen())
        ::fsync(dir.Get());
}
