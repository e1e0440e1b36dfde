// Loading a buffer from a file.

#include "files/PosixFile.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextFileLoader.h"

#include "framework/Prompter.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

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

// The style of the first line end at or after offset, for a file whose
// first block has none (a long minified line, say): LF when it has none at
// all, as a new text takes. Reads without moving the file's offset.
int StyleOfFirstLineEnd(int fd, off_t offset)
{
    constexpr std::size_t kChunk = 1 << 20;
    std::unique_ptr<char[]> chunk(new char[kChunk + 1]);
    for (;;) {
        const ssize_t got = ::pread(fd, chunk.get(), kChunk + 1, offset);
        if (got <= 0)
            return LineEndLf;
        const std::string_view bytes(chunk.get(), std::size_t(got));
        const std::size_t at = bytes.substr(0, std::min<std::size_t>(bytes.size(), kChunk))
                                   .find_first_of("\r\n");
        // The same rule as for a first block, on the line end and its next byte.
        if (at != std::string_view::npos)
            return DetectLineEndStyle(bytes.substr(at, 2));
        if (std::size_t(got) <= kChunk)
            return LineEndLf;
        offset += off_t(kChunk);
    }
}

TextFileLoader::LongLines AskAboutLongLines(const QString& path)
{
    const QString text =
        QCoreApplication::translate(
            "CTextBuffer",
            "The file '%1' contains one or more line(s) with more than %2 characters. To split "
            "these lines, press OK. Otherwise, press Cancel to stop loading the file.")
            .arg(QFileInfo(path).fileName())
            .arg(kLongLineLimit)
        + QStringLiteral("\n\n")
        + QCoreApplication::translate(
            "CTextBuffer",
            "Splitting changes the text: a line may break inside a name or a value. To keep "
            "every line whole, press Open without splitting.");
    // Keeping the lines whole loses nothing, so it is the default.
    const QStringList choices = {
        QCoreApplication::translate("CTextBuffer", "OK"),
        QCoreApplication::translate("CTextBuffer", "Open without splitting"),
        QCoreApplication::translate("CTextBuffer", "Cancel")};
    switch (ThePrompter().Choose(text, choices, 1, Prompter::IconExclamation)) {
    case 0: return TextFileLoader::LongLines::Split;
    case 1: return TextFileLoader::LongLines::KeepWhole;
    default: return TextFileLoader::LongLines::Stop;
    }
}

} // namespace

// Reads the whole file into lines held apart from the buffer; false (with
// why) when it cannot be read or the long-line question was cancelled.
bool CTextBuffer::ReadFileLines(const QString& path, int& style, bool ask, LineStore& lines,
                                bool& readOnly, bool& split)
{
    const auto fail = [this](QString why) {
        m_loadError = std::move(why);
        return false;
    };
    const auto systemError = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    const QByteArray nativePath = QFile::encodeName(path);
    // Non-blocking, so a named pipe cannot hang the open; only regular files
    // are text we can load.
    UniqueFd fd(::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0)
        return fail(systemError());
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return fail(QCoreApplication::translate("CTextBuffer", "It is not a regular file"));
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    std::unique_ptr<char[]> block(new char[kReadBlock]);
    ssize_t got = ReadFull(fd.Get(), block.get(), kReadBlock);
    if (got < 0)
        return fail(systemError());
    if (style < 0 || style > LineEndCr) {
        const std::string_view first(block.get(), std::size_t(got));
        style = first.find_first_of("\r\n") != std::string_view::npos
                    ? DetectLineEndStyle(first)
                    : StyleOfFirstLineEnd(fd.Get(), got);
    }
    lines.ReserveForLoad(std::size_t(st.st_size));
    TextFileLoader loader(
        style, [&lines](const char* text, std::size_t n) { lines.AppendLoaded(text, n); },
        [&path, ask] {
            return ask ? AskAboutLongLines(path) : TextFileLoader::LongLines::Split;
        });
    bool fed = true;
    while (got > 0 && (fed = loader.Feed(block.get(), std::size_t(got))))
        got = ReadFull(fd.Get(), block.get(), kReadBlock);
    if (got < 0)
        return fail(systemError());
    if (!fed || !loader.Finish())
        return fail(QCoreApplication::translate("CTextBuffer", "Loading was cancelled"));
    readOnly = FileIsReadOnly(nativePath, st);
    split = loader.SplitAny();
    return true;
}

void CTextBuffer::TakeLoadedLines(LineStore& lines, int style, bool readOnly, bool split)
{
    m_lines.Swap(lines);
    m_lineEndStyle = style;
    m_loaded = true;
    m_readOnly = readOnly;
    ResetHistory();
    m_modified = false;
    NotifyViews(nullptr, nullptr, HintReload, -1);
    // Split lines are not the file: the text is changed from the start, and
    // no undo leads back to a state that matches the file.
    if (split) {
        m_savedPosition = -1;
        SetModified(true);
    }
}

bool CTextBuffer::LoadFile(const QString& path, int style, bool ask)
{
    // The lines are assembled apart and swapped in at the end: while the
    // long-line question is open, views still see a consistent buffer.
    LineStore lines;
    bool readOnly = false;
    bool split = false;
    if (!ReadFileLines(path, style, ask, lines, readOnly, split)) {
        // Nothing of an earlier text stays behind, and views drop what they cached.
        Clear();
        m_modified = false;
        m_readOnly = false;
        NotifyViews(nullptr, nullptr, HintReload, -1);
        return false;
    }
    TakeLoadedLines(lines, style, readOnly, split);
    return true;
}

bool CTextBuffer::ReloadFile(const QString& path, bool ask)
{
    LineStore lines;
    bool readOnly = false;
    int style = -1;
    bool split = false;
    if (!ReadFileLines(path, style, ask, lines, readOnly, split))
        return false;
    TakeLoadedLines(lines, style, readOnly, split);
    return true;
}
