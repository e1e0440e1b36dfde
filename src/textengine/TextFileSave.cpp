// Saving a buffer: its lines with the line ends of a style, written through
// the safe replace of the file.

#include "textengine/TextBuffer.h"

#include "files/FileReplace.h"
#include "files/PosixFile.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kWriteBuffer = 1 << 20;
// Writeback is started every so often, so the final flush to disk has
// little left to wait for.
constexpr off_t kWritebackChunk = 8 << 20;

// No line end follows the last line. 0 or the errno of the failing write.
int WriteLines(int fd, const LineStore& lines, std::string_view eol)
{
    std::string out;
    out.reserve(kWriteBuffer + 4096);
    off_t written = 0;
    off_t synced = 0;
    auto flush = [&] {
        if (const int error = WriteAll(fd, out.data(), out.size()))
            return error;
        written += off_t(out.size());
        out.clear();
        if (written - synced >= kWritebackChunk) {
            ::sync_file_range(fd, synced, written - synced, SYNC_FILE_RANGE_WRITE);
            synced = written;
        }
        return 0;
    };
    const int count = lines.Count();
    for (int i = 0; i < count; ++i) {
        const std::string_view line = lines.View(i);
        if (line.size() >= kWriteBuffer) {
            if (const int error = flush())
                return error;
            if (const int error = WriteAll(fd, line.data(), line.size()))
                return error;
            written += off_t(line.size());
        } else {
            out.append(line);
        }
        if (i + 1 < count)
            out.append(eol);
        if (out.size() >= kWriteBuffer) {
            if (const int error = flush())
                return error;
        }
    }
    return flush();
}

} // namespace

bool CTextBuffer::SaveFile(const QString& path, int style, bool clearModified,
                           const std::function<bool()>& check)
{
    // Replace what a link points to, not the link.
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink())
        target = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
    const QString absolute = QFileInfo(target).absoluteFilePath();

    const std::string_view eol = LineEndString(style < 0 ? m_lineEndStyle : style);
    const SaveOutcome outcome = ReplaceFileContents(
        QFile::encodeName(absolute), [&](int fd) { return WriteLines(fd, m_lines, eol); },
        Durability::Flushed, check);
    if (outcome.error != 0) {
        m_saveError = QString::fromLocal8Bit(std::strerror(outcome.error));
        if (!outcome.detail.isEmpty())
            m_saveError += QLatin1Char('\n') + outcome.detail;
        errno = outcome.error;
        return false;
    }
    m_saveError.clear();
    m_savedFile = outcome.written;
    if (clearModified) {
        SetModified(false);
        m_savedPosition = m_undoPosition;
    }
    return true;
}

bool CTextBuffer::WriteCopy(const QString& path, int style)
{
    const std::string_view eol = LineEndString(style < 0 ? m_lineEndStyle : style);
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const SaveOutcome outcome = ReplaceFileContents(
        target, [&](int fd) { return WriteLines(fd, m_lines, eol); }, Durability::Scratch);
    errno = outcome.error;
    return outcome.error == 0;
}
