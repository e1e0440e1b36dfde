// Random files against a plain model of the line rules: a file is cut at
// every exact line end of its style, and a line longer than 1024 bytes is cut
// into pieces at break bytes. The loader reads in blocks and streams long
// lines, so the model catches faults at block and piece boundaries.

#include "textengine/TextBuffer.h"

#include "BufferLines.h"
#include "FileBytes.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

constexpr size_t kLimit = 1024;
constexpr size_t kFirstBlock = 32768;
const char* const kLineEnds[] = {"\r\n", "\n", "\r"};

// Only the exact line end counts; a byte that breaks a partial match is not
// tried again as the start of a new one.
Lines SplitAtLineEnds(const std::string& bytes, int style)
{
    const std::string_view end = kLineEnds[style];
    Lines lines(1);
    size_t matched = 0;
    for (char c : bytes) {
        lines.back().push_back(c);
        if (c != end[matched]) {
            matched = 0;
            continue;
        }
        if (++matched == end.size()) {
            lines.back().resize(lines.back().size() - matched);
            lines.emplace_back();
            matched = 0;
        }
    }
    return lines;
}

// The most frequent line end of the first block; on a tie, the one that
// came first. Without one there, the first line end of the file.
int DetectStyle(const std::string& bytes)
{
    const size_t n = std::min(bytes.size(), kFirstBlock);
    std::vector<int> ends;
    for (size_t i = 0; i < n; ++i) {
        if (bytes[i] == '\n')
            ends.push_back(1);
        else if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ends.push_back(0), ++i;
        else if (bytes[i] == '\r')
            ends.push_back(2);
    }
    if (ends.empty()) {
        // The first line end wherever it lies; LF for a file without any.
        const size_t at = bytes.find_first_of("\r\n");
        if (at == std::string::npos || bytes[at] == '\n')
            return 1;
        return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 0 : 2;
    }
    // Walking the ends in order, a later style wins only with more ends.
    int best = ends.front();
    for (int style : ends) {
        if (std::count(ends.begin(), ends.end(), style) > std::count(ends.begin(), ends.end(), best))
            best = style;
    }
    return best;
}

bool IsBreakAfter(char c)
{
    return c == '>' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

Lines BreakLongLines(const Lines& lines)
{
    Lines out;
    for (const std::string& line : lines) {
        std::string_view rest = line;
        while (rest.size() > kLimit) {
            size_t at = 0;
            for (size_t k = 0; k < kLimit; ++k) {
                if (rest[k] == '<')
                    at = k;
                else if (IsBreakAfter(rest[k]))
                    at = k + 1;
            }
            if (rest[kLimit] == '<')
                at = kLimit;  // a tag is never cut after its '<'
            size_t take = at > 0 ? at : kLimit + 1;
            if (take == rest.size())
                take = kLimit;  // never an empty last piece
            out.emplace_back(rest.substr(0, take));
            rest.remove_prefix(take);
        }
        out.emplace_back(rest);
    }
    return out;
}

size_t LongestLine(const Lines& lines)
{
    size_t longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, line.size());
    return longest;
}

// How often each kind of byte comes: one in so many.
struct Mix
{
    int lineEnd;     // the style's own line end
    int crOrLf;      // a lone CR or LF (a line end of another style)
    int breakByte;   // '<', '>', space, tab, vertical tab, form feed
    int anyByte;     // any of the 256
};

class Generator
{
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    // Mostly small, now and then past the first read block.
    size_t AnySize()
    {
        const int sizeClass = Below(20);
        return sizeClass < 16 ? Below(300) : sizeClass < 19 ? 300 + Below(5000)
                                                            : 30000 + Below(70000);
    }

    std::string Content(int style, const Mix& mix, size_t size)
    {
        static const char kBreakBytes[] = {'<', '>', ' ', '\t', '\v', '\f'};
        std::string bytes;
        while (bytes.size() < size) {
            if (Below(mix.lineEnd) == 0)
                bytes += kLineEnds[style];
            else if (Below(mix.crOrLf) == 0)
                bytes += Below(2) ? '\r' : '\n';
            else if (Below(mix.breakByte) == 0)
                bytes += kBreakBytes[Below(6)];
            else if (Below(mix.anyByte) == 0)
                bytes += char(Below(256));
            else if (Below(50) == 0)
                bytes += '\0';
            else
                bytes += char('a' + Below(26));
        }
        return bytes;
    }

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

private:
    std::mt19937 m_random;
};

// Every save ends in a flush to disk; in memory that costs nothing, so the
// cases run there when the system offers a memory file system.
QString ScratchTemplate()
{
    const QString shm = QStringLiteral("/dev/shm");
    if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable())
        return shm + QStringLiteral("/textengine-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/textengine-XXXXXX");
}

class TextFileRoundTripTest : public testing::Test
{
protected:
    bool Load(const std::string& bytes, int style, bool ask)
    {
        if (!dir.isValid())
            return false;
        const QString path = dir.filePath(QStringLiteral("in.txt"));
        if (!WriteBytes(path, bytes))
            return false;
        buffer.Clear();
        return buffer.LoadFile(path, style, ask);
    }

    std::string Saved()
    {
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        if (!buffer.SaveFile(path, -1, true))
            return "<not saved>";
        return ReadBytes(path);
    }

    Lines Loaded() const { return LinesOf(buffer); }

    QTemporaryDir dir{ScratchTemplate()};
    ScriptedPrompter prompter;  // a question here fails the test
    CTextBuffer buffer;
};

TEST_F(TextFileRoundTripTest, FilesWithoutLongLinesSaveBackByteForByte)
{
    Generator generator(20240611);
    int detected = 0;
    for (int style = 0; style < 3; ++style) {
        for (int round = 0; round < 120; ++round) {
            std::string content;
            Lines lines;
            do {
                content = generator.Content(style, {12, 10, 8, 8}, generator.AnySize());
                lines = SplitAtLineEnds(content, style);
            } while (LongestLine(lines) > kLimit);
            SCOPED_TRACE("style " + std::to_string(style) + ", round " + std::to_string(round) +
                         ", " + std::to_string(content.size()) + " bytes");

            ASSERT_TRUE(Load(content, style, true));
            ASSERT_EQ(lines, Loaded());
            ASSERT_TRUE(Saved() == content) << "saved bytes differ";

            if (DetectStyle(content) == style) {
                ++detected;
                ASSERT_TRUE(Load(content, -1, true));
                ASSERT_EQ(style, buffer.LineEndStyle());
                ASSERT_EQ(lines, Loaded());
                ASSERT_TRUE(Saved() == content) << "saved bytes differ after detection";
            }
        }
    }
    EXPECT_GT(detected, 200);  // detection took part in most rounds
}

TEST_F(TextFileRoundTripTest, LongLinesBreakAsThePlainModelSays)
{
    Generator generator(777);
    int broken = 0;
    int cutWithoutBreakByte = 0;
    const int breakDensities[] = {6, 300, 3000, 1000000};
    for (int style = 0; style < 3; ++style) {
        for (int round = 0; round < 40; ++round) {
            const Mix mix{3000, 4000, breakDensities[generator.Below(4)], 3000};
            const size_t size = generator.Below(8) ? 1000 + generator.Below(20000)
                                                  : 60000 + generator.Below(100000);
            const std::string content = generator.Content(style, mix, size);
            const Lines lines = SplitAtLineEnds(content, style);
            SCOPED_TRACE("style " + std::to_string(style) + ", round " + std::to_string(round) +
                         ", " + std::to_string(content.size()) + " bytes");
            ASSERT_TRUE(Load(content, style, false));
            const Lines expected = BreakLongLines(lines);
            const Lines loaded = Loaded();
            ASSERT_EQ(expected.size(), loaded.size());
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_TRUE(expected[i] == loaded[i]) << "line " << i << " differs";
            broken += expected.size() > lines.size();
            for (const std::string& line : expected)
                cutWithoutBreakByte += line.size() == kLimit + 1;
        }
    }
    // The cases reached both kinds of break.
    EXPECT_GT(broken, 20);
    EXPECT_GT(cutWithoutBreakByte, 20);
}

} // namespace
