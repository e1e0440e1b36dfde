// Loading a buffer from a file and saving it through a temporary file that
// replaces the target in one step.

#include "textengine/TextBuffer.h"
#include "textengine/TextFileLoader.h"

#include "framework/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

constexpr std::size_t kReadBlock = 32768;
constexpr std::size_t kWriteBuffer = 1 << 20;
// Writeback is started every so often, so the final flush to disk has
// little left to wait for.
constexpr off_t kWritebackChunk = 8 << 20;

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd)
    {
        Close();
        m_fd = fd;
    }
    bool Close()
    {
        if (m_fd < 0)
            return true;
        const bool ok = ::close(m_fd) == 0;
        m_fd = -1;
        return ok;
    }

private:
    int m_fd;
};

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

bool WriteFull(int fd, const char* data, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += w;
        n -= std::size_t(w);
    }
    return true;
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
    FileDescriptor fd(::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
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

bool CTextBuffer::SaveFile(const QString& path, int style, bool clearModified)
{
    // Replace what a link points to, not the link.
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink())
        target = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
    const QByteArray nativeTarget = QFile::encodeName(target);
    const QString folder = QFileInfo(target).absolutePath();

    struct stat old {};
    const bool existed = ::stat(nativeTarget.constData(), &old) == 0;

    // A new name next to the target, so the final rename stays on one file
    // system; created with the usual permissions less the umask.
    QByteArray tempPath;
    FileDescriptor fd;
    for (int attempt = 0; attempt < 100 && fd.Get() < 0; ++attempt) {
        tempPath = QFile::encodeName(
            QDir(folder).filePath(QStringLiteral("CRE%1.tmp").arg(
                QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0'))));
        fd.Reset(::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.Get() < 0 && errno != EEXIST)
            return false;
    }
    if (fd.Get() < 0)
        return false;

    const std::string_view eol = LineEndString(style < 0 ? m_lineEndStyle : style);
    std::string out;
    out.reserve(kWriteBuffer + 4096);
    off_t written = 0;
    off_t synced = 0;
    auto flush = [&] {
        if (!WriteFull(fd.Get(), out.data(), out.size()))
            return false;
        written += off_t(out.size());
        out.clear();
        if (written - synced >= kWritebackChunk) {
            ::sync_file_range(fd.Get(), synced, written - synced, SYNC_FILE_RANGE_WRITE);
            synced = written;
        }
        return true;
    };
    bool ok = true;
    const int count = m_lines.Count();
    for (int i = 0; ok && i < count; ++i) {
        const std::string_view line = m_lines.View(i);
        if (line.size() >= kWriteBuffer) {
            ok = flush() && WriteFull(fd.Get(), line.data(), line.size());
            written += off_t(line.size());
        } else {
            out.append(line);
        }
        if (i + 1 < count)
            out.append(eol);
        if (ok && out.size() >= kWriteBuffer)
            ok = flush();
    }
    ok = ok && flush();
    if (ok && existed) {
        ::fchmod(fd.Get(), old.st_mode & 07777);
        // Keeps a file saved by an administrator with its owner; refused
        // (and harmless) for everyone else.
        const int chowned = ::fchown(fd.Get(), old.st_uid, old.st_gid);
        (void)chowned;
    }
    ok = ok && ::fdatasync(fd.Get()) == 0;
    ok = fd.Close() && ok;
    ok = ok && ::rename(tempPath.constData(), nativeTarget.constData()) == 0;
    if (!ok) {
        ::unlink(tempPath.constData());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    FileDescriptor dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());

    if (clearModified) {
        SetModified(false);
        m_savedPosition = m_undoPosition;
    }
    return true;
}
