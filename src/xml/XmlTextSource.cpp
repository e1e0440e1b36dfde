/*
 * Delivers a document's bytes in blocks with line ends made LF, and refuses text that goes past
 * the reader's limits. Rewind resets the state kept across blocks; Read then takes raw bytes from
 * the subclass, normalises them in place and shows them to the attribute counter before the caller
 * gets them. When the counter refuses a block, RefuseAt reads the text again to place the error,
 * and further reads fail until the next Rewind. The subclasses supply only the raw bytes, from
 * memory or from a file descriptor.
 */
#include "xml/XmlTextSource.h"

#include "xml/RegularFile.h"
#include "xml/XmlErrors.h"
#include "xml/XmlTextPosition.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// UTF-16 and UTF-32 text (and EBCDIC) hold CR and LF as other byte
// sequences: such text goes to libxml2 untouched.
bool AsciiCompatible(const char* bytes, long size)
{
    // Missing bytes count as spaces, so a text shorter than four bytes can be tested too.
    const auto byte = [&](long i) { return i < size ? (unsigned char)bytes[i] : 0x20u; };
    const unsigned a = byte(0), b = byte(1);
    // Without a byte order mark, a '<' in UTF-16 is 3C 00 or 00 3C, so a zero among the first two
    // bytes gives the wide encodings away.
    if (a == 0 || b == 0)
        return false;
    if ((a == 0xFE && b == 0xFF) || (a == 0xFF && b == 0xFE))
        return false;
    return !(a == 0x4C && b == 0x6F && byte(2) == 0xA7 && byte(3) == 0x94);
}

}  // namespace

bool XmlTextSource::Rewind()
{
    m_started = false;
    m_normalise = true;
    m_afterCr = false;
    // A new counter has neither limits nor observer, so a guarded source must set both again here.
    // This is also why Guard takes effect only from the next Rewind.
    m_attributes = XmlAttributeCounter();
    if (m_bound) {
        m_bound->Reset();
        m_attributes.Guard(m_entities->LongestName());
        m_attributes.Observe(&*m_bound);
    }
    m_refused = false;
    m_errorLine = m_errorColumn = 0;
    return RewindRaw();
}

long XmlTextSource::Read(char* into, std::size_t size)
{
    if (m_refused)
        return -1;
    while (true) {
        const long got = ReadRaw(into, size);
        if (got <= 0)
            return got;
        // Decided once, on the first block, and kept until the next Rewind, as later blocks do not
        // show the encoding.
        if (!m_started) {
            m_started = true;
            m_normalise = AsciiCompatible(into, got);
        }
        // The wide encodings are passed on unwatched.
        if (!m_normalise)
            return got;
        // A block that held only the LF of a CR LF split across blocks
        // comes out empty, which would read as the end.
        if (const long kept = Normalise(into, got); kept > 0) {
            // The counter sees normalised bytes, so the offset it refuses at counts those and not
            // the file's own.
            if (!m_attributes.Take(into, std::size_t(kept))) {
                RefuseAt(m_attributes.RefusedAt(), m_attributes.Refused());
                return -1;
            }
            return kept;
        }
    }
}

void XmlTextSource::Guard(const XmlEntitySizes& entities)
{
    // The old bound goes before the sizes it was built from are replaced; the new one is built
    // from the stored copy.
    m_bound.reset();
    m_entities = entities;
    m_bound.emplace(*m_entities);
}

// Reads the text again up to the refusal to tell its line and column.
void XmlTextSource::RefuseAt(std::uint64_t offset, XmlAttributeCounter::Refusal why)
{
    m_refused = true;
    XmlTextPosition position;
    bool placed = false;
    m_afterCr = false;
    // Uses the raw calls because Rewind would clear the refusal and Read would return -1 at once.
    // m_afterCr was cleared above so that Normalise starts as it did the first time and the
    // offsets agree.
    if (RewindRaw()) {
        std::vector<char> block(64 * 1024);
        std::uint64_t at = 0;
        while (at < offset) {
            const long got = ReadRaw(block.data(), block.size());
            if (got <= 0)
                break;
            const long kept = Normalise(block.data(), got);
            // The last block is counted only up to the refusal: with offset 70000 and 65536 bytes
            // passed, 4464 more are taken.
            const long upTo = long(std::min<std::uint64_t>(std::uint64_t(kept), offset - at));
            for (long i = 0; i < upTo; ++i)
                position.Pass(static_cast<unsigned char>(block[std::size_t(i)]));
            at += std::uint64_t(kept);
        }
        // If the text could not be read that far again, the error keeps its reason but gets no
        // place.
        placed = at >= offset;
    }
    m_errorLine = placed ? position.line : 0;
    m_errorColumn = placed ? position.column : 0;
    switch (why) {
    case XmlAttributeCounter::Refusal::Depth:
        m_readError = TooDeepReason();
        break;
    case XmlAttributeCounter::Refusal::Expansion:
        m_readError = QStringLiteral("The entity references up to here expand to more than %1 "
                                     "times the text read, more than the editor expands.")
                          .arg(XmlExpansionBound::kRatio);
        break;
    default:
        m_readError = QStringLiteral("This start tag holds more than %1 attributes, the most "
                                     "the editor reads in one element.")
                          .arg(XmlAttributeCounter::kLimit);
    }
}

// Works in place, as the output is never longer than the input: the six bytes a CR LF b CR c
// become the five a LF b LF c. size must be above 0, since the first byte is looked at when the
// last block ended in a CR.
long XmlTextSource::Normalise(char* bytes, long size)
{
    char* in = bytes;
    char* const end = bytes + size;
    char* out = bytes;
    if (m_afterCr) {
        m_afterCr = false;
        if (*in == '\n')
            ++in;
    }
    while (in < end) {
        char* const cr = static_cast<char*>(std::memchr(in, '\r', std::size_t(end - in)));
        const std::size_t run = std::size_t((cr ? cr : end) - in);
        if (out != in)
            std::memmove(out, in, run);
        out += run;
        in += run;
        if (!cr)
            break;
        *out++ = '\n';
        ++in;
        // The LF for this CR is already written; if the next block opens with an LF, it belongs to
        // the same line end and is dropped there.
        if (in == end)
            m_afterCr = true;
        else if (*in == '\n')
            ++in;
    }
    return long(out - bytes);
}

bool MemoryTextSource::RewindRaw()
{
    m_at = 0;
    return true;
}

long MemoryTextSource::ReadRaw(char* into, std::size_t size)
{
    // At the end of the text this is 0, which Read passes on as the end. The viewed text must
    // outlive the source.
    const std::size_t n = std::min(size, m_text.size() - m_at);
    std::memcpy(into, m_text.data() + m_at, n);
    m_at += n;
    return long(n);
}

FileTextSource::~FileTextSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileTextSource::Open(const QString& path)
{
    QString why;
    m_fd = OpenRegularFile(path, &why);
    if (m_fd < 0) {
        SetReadError(why);
        return false;
    }
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

bool FileTextSource::RewindRaw()
{
    if (::lseek(m_fd, 0, SEEK_SET) == 0)
        return true;
    SetReadError(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

long FileTextSource::ReadRaw(char* into, std::size_t size)
{
    while (true) {
        const ssize_t got = ::read(m_fd, into, size);
        if (got >= 0)
            return long(got);
        // A read interrupted by a signal has failed for no lasting reason and is simply repeated.
        if (errno != EINTR) {
            SetReadError(QString::fromLocal8Bit(std::strerror(errno)));
            return -1;
        }
    }
}
