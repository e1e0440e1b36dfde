// Loads arbitrary bytes as a text file and saves them again. The first input
// byte picks the line-end style (-1 to detect, 0, 1, 2) and whether the user
// is asked before long lines are broken; the answers alternate OK and Cancel.
// Besides crashes it checks the loaded lines against the plain rules (exact
// line ends, long lines cut at break bytes) and, when no line needed
// breaking, that saving gives back the file byte for byte.

#include "framework/Prompter.h"
#include "textengine/TextBuffer.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A line of exactly 1024 bytes stays whole; breaking starts at 1025.
constexpr std::size_t kLimit = 1024;
constexpr std::size_t kFirstBlock = 32768;
// Indexed by style number, so the order must match what DetectStyle returns: 0 for CR LF, 1 for
// LF, 2 for CR.
const char* const kLineEnds[] = {"\r\n", "\n", "\r"};

class AlternatingPrompter : public Prompter
{
public:
    // The turn of the answers carries over from one input to the next, while the asked count is
    // reset before each load.
    int MessageBox(const QString&, Buttons, Icon) override
    {
        ++asked;
        lastAnswer = (m_next++ % 2 == 0) ? IdOK : IdCancel;
        return lastAnswer;
    }
    // Loading and saving may raise nothing but a message box; a call to one of these ends the run
    // as a failure.
    FileAnswer AskOpenFileNames(const FileRequest&) override { std::abort(); }
    FileAnswer AskSaveFileName(const FileRequest&) override { std::abort(); }
    QString AskFolder(QWidget*, const QString&, const QString&) override { std::abort(); }
    int RunDialog(QDialog&) override { std::abort(); }

    int asked = 0;
    int lastAnswer = 0;

private:
    unsigned m_next = 0;
};

// The result has at least one line: empty input gives one empty line, and "a\n" with style 1 gives
// "a" and "". A byte that ends a partial match is not tried as the start of a new one, so with
// style 0 "\r\r\n" stays inside its line.
std::vector<std::string> SplitAtLineEnds(std::string_view bytes, int style)
{
    const std::string_view end = kLineEnds[style];
    std::vector<std::string> lines(1);
    std::size_t matched = 0;
    for (char c : bytes) {
        lines.back().push_back(c);
        if (c != end[matched]) {
            matched = 0;
            continue;
        }
        if (++matched == end.size()) {
            // The line end's bytes were already appended while matching, so they are taken off
            // here.
            lines.back().resize(lines.back().size() - matched);
            lines.emplace_back();
            matched = 0;
        }
    }
    return lines;
}

// The most frequent line end of the first block, the first seen on a tie.
int DetectStyle(std::string_view bytes)
{
    // A CR that is the block's last byte counts as style 2, even if an LF follows just outside the
    // block.
    const std::size_t n = std::min(bytes.size(), kFirstBlock);
    int counts[3] = {0, 0, 0};
    int order[3] = {-1, -1, -1};
    int seen = 0;
    for (std::size_t i = 0; i < n; ++i) {
        int style = -1;
        if (bytes[i] == '\n')
            style = 1;
        else if (bytes[i] == '\r')
            style = i + 1 < n && bytes[i + 1] == '\n' ? 0 : 2;
        if (style < 0)
            continue;
        // Steps over the LF of a CR LF pair, which would otherwise count as style 1 too.
        i += style == 0 ? 1 : 0;
        if (counts[style]++ == 0)
            order[style] = seen++;
    }
    // In "a\nb\r\n" styles 0 and 1 both count one, but LF came first, so the result is 1. Without
    // any line end it stays 0.
    int best = 0;
    for (int style = 1; style < 3; ++style) {
        if (counts[style] > counts[best]
            || (counts[style] == counts[best] && counts[style] > 0 && order[style] < order[best]))
            best = style;
    }
    return counts[best] > 0 ? best : 0;
}

// Each cut falls at the last break byte among the first 1024: before a '<', after any other. No
// byte is dropped, so the pieces joined together give the line again.
std::vector<std::string> BreakLongLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string_view rest = line;
        while (rest.size() > kLimit) {
            std::size_t at = 0;
            for (std::size_t k = 0; k < kLimit; ++k) {
                const char c = rest[k];
                if (c == '<')
                    at = k;
                else if (c == '>' || c == ' ' || c == '\t' || c == '\n' || c == '\v'
                         || c == '\f' || c == '\r')
                    at = k + 1;
            }
            // A '<' at position 0 leaves this at 0 and so counts as no break. Without a break,
            // 2000 letters become 1025 and 975, while 1025 letters become 1024 and 1.
            std::size_t take = at > 0 ? at : kLimit + 1;
            if (take == rest.size())
                take = kLimit;  // never an empty last piece
            out.emplace_back(rest.substr(0, take));
            rest.remove_prefix(take);
        }
        out.emplace_back(rest);
    }
    return out;
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "load_file_fuzz: %s\n", what);
        std::abort();
    }
}

QString ScratchFolder()
{
    // Made once per process under a unique name, so parallel runs do not overwrite each other's
    // files. The arrays are writable because mkdtemp fills in the X characters.
    static const QString folder = [] {
        char name[] = "/tmp/load_file_fuzz-XXXXXX";
        char shm[] = "/dev/shm/load_file_fuzz-XXXXXX";
        const char* made = ::mkdtemp(shm);
        if (!made)
            made = ::mkdtemp(name);
        Check(made != nullptr, "no scratch folder");
        return QString::fromLocal8Bit(made);
    }();
    return folder;
}

bool WriteAll(const QString& path, std::string_view bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure. The file closes on return, before the loader opens it.
    return file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static AlternatingPrompter prompter;
    SetPrompter(&prompter);
    // The low two bits, 0 to 3, become -1 to 2; a first byte of 6 gives style 1 with asking on.
    const int style = int(data[0] & 3) - 1;
    const bool ask = (data[0] & 4) != 0;
    const std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);

    const QString in = ScratchFolder() + QStringLiteral("/in.txt");
    const QString out = ScratchFolder() + QStringLiteral("/out.txt");
    Check(WriteAll(in, content), "cannot write the input file");

    const int expectedStyle = style < 0 ? DetectStyle(content) : style;
    const std::vector<std::string> lines = SplitAtLineEnds(content, expectedStyle);
    std::size_t longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, line.size());
    // Measured on the lines before breaking, with their line ends already removed.
    const bool needsBreaking = longest > kLimit;

    prompter.asked = 0;
    CTextBuffer buffer;
    const bool loaded = buffer.LoadFile(in, style, ask);
    // One question covers the whole file, however many lines are too long.
    Check(prompter.asked == (ask && needsBreaking ? 1 : 0), "question not asked exactly once");
    if (!loaded) {
        // The last answer may stem from an earlier input, so it only counts together with a
        // question asked during this load.
        Check(prompter.lastAnswer == Prompter::IdCancel && prompter.asked == 1,
              "load failed without a cancel");
        Check(!buffer.IsLoaded() && buffer.LineCount() == 0, "cancelled load left lines");
        return 0;
    }
    Check(buffer.IsLoaded() && buffer.LineEndStyle() == expectedStyle, "wrong style");
    const std::vector<std::string> expected = BreakLongLines(lines);
    // Must come before the loop, which indexes the expected lines by the buffer's count.
    Check(buffer.LineCount() == int(expected.size()), "wrong number of lines");
    for (int i = 0; i < buffer.LineCount(); ++i)
        Check(buffer.Line(i) == expected[std::size_t(i)], "wrong line");

    Check(buffer.SaveFile(out, -1, true), "save failed");
    Check(!buffer.IsModified(), "modified after save");
    if (!needsBreaking) {
        QFile file(out);
        Check(file.open(QIODevice::ReadOnly), "saved file unreadable");
        const QByteArray saved = file.readAll();
        // Compared by length, so zero bytes in the content count like any others.
        Check(std::string_view(saved.constData(), std::size_t(saved.size())) == content,
              "saved bytes differ");
    }
    return 0;
}
