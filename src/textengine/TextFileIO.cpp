// Loading a buffer from a file.

#include "textengine/PosixFile.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextFileLoader.h"

#include "framework/Prompter.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

constexpr std::size_t kReadBlock = 32768;

// Reads up to n bytes, fewer only at the end of the file; -1 on error.
ssize_t ReadFull(int fd, char* buffer, std::size_t n)
{
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, buffer + got, n - got);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break;
        got += std::size_t(r);
    }
    return ssize_t(got);
}

// Not writable by this user. Root may write anything, so for root a file
// counts as read-only when nobody has the right to write it.
bool FileIsReadOnly(const QByteArray& path, const struct stat& st)
{
    if (::geteuid() == 0)
        return (st.st_mode & 0222) == 0;
    return ::access(path.constData(), W_OK) != 0;
}

bool AskToBreakLongLines(const QString& path)
{
    const QString text = QCoreApplication::translate(
        "CTextBuffer",
        "The file '%1' contains one or more line(s) with more than %2 characters. To split "
        "these lines, press OK. Otherwise, press Cancel to stop loading the file.")
                             .arg(QFileInfo(path).fileName())
                             .arg(kLongLineLimit);
    return ThePrompter().MessageBox(text, Prompter::OKCancel, Prompter::IconExclamation)
           == Prompter::IdOK;
}

} // namespace

bool CTextBuffer::LoadFile(const QString& path, int style, bool ask)
{
    const QByteArray nativePath = QFile::encodeName(path);
    // Non-blocking, so a named pipe cannot hang the open; only regular files
    // are text we can load.
    UniqueFd fd(::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0)
        return false;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    std::unique_ptr<char[]> block(new char[kReadBlock]);
    ssize_t got = ReadFull(fd.Get(), block.get(), kReadBlock);
    if (got < 0)
        return false;
    if (style < 0 || style > LineEndCr)
        style = DetectLineEndStyle(std::string_view(block.get(), std::size_t(got)));

    // The lines are assembled apart and swapped in at the end: while the
    // long-line question is open, views still see a consistent buffer.
    LineStore lines;
    lines.ReserveForLoad(std::size_t(st.st_size));
    TextFileLoader loader(
        style, [&lines](const char* text, std::size_t n) { lines.AppendLoaded(text, n); },
        [&path, ask] { return !ask || AskToBreakLongLines(path); });

    bool ok = true;
    while (got > 0) {
        if (!loader.Feed(block.get(), std::size_t(got))) {
            ok = false;
            break;
        }
        got = ReadFull(fd.Get(), block.get(), kReadBlock);
    }
    ok = ok && got == 0 && loader.Finish();
    if (!ok) {
        // Nothing half-read stays behind, and views drop what they cached.
        Clear();
        m_modified = false;
        m_readOnly = false;
        NotifyViews(nullptr, nullptr, HintReload, -1);
        return false;
    }
    m_lines.Swap(lines);
    m_lineEndStyle = style;
    m_loaded = true;
    m_readOnly = FileIsReadOnly(nativePath, st);
    m_modified = false;
    ResetHistory();
    NotifyViews(nullptr, nullptr, HintReload, -1);
    return true;
}
