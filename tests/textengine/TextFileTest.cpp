/*
 * Loads files of known bytes into a text buffer, compares the lines, the line-end style and the
 * state flags, then saves and compares the bytes on disk. The table-driven cases pass through one
 * load test, which saves back when the expected lines still add up to the file. The remaining
 * tests cover the long-line question, cancelled and failed loads, reloads, permissions, links and
 * copies. They share a fixture with a temporary folder, a scripted prompter and one buffer, and an
 * expected answer has to be queued before the load that asks for it. Styles are numbered 0 for CR
 * LF, 1 for LF and 2 for CR, and -1 means detection on loading and the buffer's own style on
 * saving.
 */
#include "textengine/TextBuffer.h"
#include "textengine/TextBufferListener.h"

#include "BufferLines.h"
#include "CaseName.h"
#include "FileBytes.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;
using CaseNaming::PrintTo;

// The answers to the long-line question, by button.
constexpr int kSplitLines = 0;
// Also the default choice of the question, as the first long-line test checks.
constexpr int kKeepLinesWhole = 1;
constexpr int kStopLoading = 2;

// Neither x nor y is a break byte, so the lengths of the pieces follow from the 1024-byte limit
// alone. Two letters tell the text before a break from the text after it.
std::string X(size_t n) { return std::string(n, 'x'); }
std::string Y(size_t n) { return std::string(n, 'y'); }

Lines Repeat(const std::string& line, size_t count, Lines tail = {})
{
    Lines lines(count, line);
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
}

// Puts eol between the lines and not after the last, so a file that ends in a line end needs an
// empty last line: {"a", "b", ""} with LF gives "a\nb\n".
std::string Join(const Lines& lines, std::string_view eol)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += eol;
        text += lines[i];
    }
    return text;
}

// Used where a mismatch in long lines would otherwise print thousands of equal letters.
std::vector<size_t> Lengths(const Lines& lines)
{
    std::vector<size_t> lengths;
    for (const std::string& line : lines)
        lengths.push_back(line.size());
    return lengths;
}

// Complete lines of 'y' ending in eol, exactly `bytes` long in all.
Lines Filler(size_t bytes, std::string_view eol)
{
    // With 32764 bytes and CR LF this gives 32 lines of 998 letters and one of 762, each followed
    // by its two-byte line end. The count must be 0 or at least the length of eol, or the
    // subtraction of the line end would wrap around.
    Lines lines;
    while (bytes > 0) {
        size_t take = std::min<size_t>(bytes, 1000);
        // Keeps enough bytes for one more line end. With 1001 bytes and CR LF a full take of 1000
        // would leave 1, too few for the next line; taking 998 leaves 3, a line of one letter.
        if (bytes - take > 0 && bytes - take < eol.size())
            take -= eol.size();
        lines.push_back(Y(take - eol.size()));
        bytes -= take;
    }
    return lines;
}

// Turns each notice into a short text so that a whole sequence can be compared at once. The prefix
// "edit " marks a notice that came with an edit context.
struct Listener : TextBufferListener
{
    void OnBufferChanged(TextBufferListener*, const EditContext* context, unsigned hints,
                         int line) override
    {
        changes.push_back((context ? "edit " : "") + std::to_string(hints) + " line " +
                          std::to_string(line));
    }
    std::vector<std::string> changes;
};

// The one notice a load is expected to send: no edit context, hence no prefix, and line -1 in
// place of a line number.
const std::string kReload = std::to_string(HintReload) + " line -1";

class TextFileTest : public testing::Test
{
protected:
    QString Write(const QString& name, const std::string& bytes)
    {
        const QString path = dir.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }

    static std::string Read(const QString& path) { return ReadBytes(path); }

    // Uses lstat, so for a symbolic link it reports the link itself and not its target. A missing
    // file gives 0, which differs from the modes the tests expect.
    static unsigned Mode(const QString& path)
    {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return 0;
        return st.st_mode & 07777;
    }

    static void Chmod(const QString& path, unsigned mode)
    {
        // An ASSERT leaves only this helper: the failure is recorded, but the calling test goes
        // on.
        ASSERT_EQ(0, ::chmod(QFile::encodeName(path).constData(), mode));
    }

    // Leftover temporary files anywhere below the test folder.
    QStringList TemporaryFiles() const
    {
        // Goes through the subfolders too, since a temporary file may lie beside a target deeper
        // down. Symbolic links to folders are not entered, which keeps the walk finite.
        QStringList found;
        QStringList folders{dir.path()};
        while (!folders.isEmpty()) {
            const QDir folder(folders.takeFirst());
            const QFileInfoList entries =
                folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot);
            for (const QFileInfo& entry : entries) {
                if (entry.isDir() && !entry.isSymLink())
                    folders.push_back(entry.filePath());
                else if (entry.fileName().startsWith(QLatin1String("CRE")))
                    found.push_back(entry.filePath());
            }
        }
        return found;
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;  // fails the test on any question not expected
    CTextBuffer buffer;
};

// One file and what loading it must give. The style is the one passed to LoadFile, and loadedStyle
// is the one the buffer must report, so the two differ when the style is detected.
struct LoadCase
{
    std::string name;
    int style;  // -1: detect
    std::string content;
    int loadedStyle;
    Lines lines;
};

// Detection counts the line ends in the first 32768 bytes. In the tie case CR comes first but
// occurs once, while LF and CR LF occur twice each, so LF wins as the earlier of those two.
std::vector<LoadCase> DetectionCases()
{
    // The last two cases sit on the block edge. After 32768 letters the block holds no line end,
    // and the LF right behind it decides. After 32767 letters the block ends in a CR whose LF lies
    // in the next block, so the file counts as CR and the LF opens a line. The letters break into
    // 31 pieces of 1025 bytes, 31775 in all, which leaves 993 and 992.
    return {
        {"empty file takes LF", -1, "", 1, {""}},
        {"no line end takes LF", -1, "abc", 1, {"abc"}},
        {"LF first", -1, "a\nb\r\nc", 1, {"a", "b\r", "c"}},
        {"CR LF first", -1, "a\r\nb\nc\r\n", 0, {"a", "b\nc", ""}},
        {"LF more often than CR LF", -1, "a\r\nb\nc\n", 1, {"a\r", "b", "c", ""}},
        {"CR LF more often than LF", -1, "a\nb\r\nc\r\n", 0, {"a\nb", "c", ""}},
        {"a tie goes to the earliest of the tied", -1, "a\rb\nc\r\nd\ne\r\n", 1,
         {"a\rb", "c\r", "d", "e\r", ""}},
        {"CR then other byte", -1, "a\rb\nc", 2, {"a", "b\nc"}},
        {"CR ending the file", -1, "ab\r", 2, {"ab", ""}},
        {"CR CR LF", -1, "a\r\r\nb", 2, {"a", "", "\nb"}},
        {"only LF", -1, "\n", 1, {"", ""}},
        {"trailing LF", -1, "a\nb\n", 1, {"a", "b", ""}},
        {"zero bytes are kept", -1, "a\0b\r\n\0\r\nc\0"s, 0, {"a\0b"s, "\0"s, "c\0"s}},
        {"the first line end after the first block", -1, X(32768) + "\nb\n", 1,
         Repeat(X(1025), 31, {X(993), "b", ""})},
        {"CR ending the first block", -1, Y(32767) + "\r\nb", 2,
         Repeat(Y(1025), 31, {Y(992), "\nb"})},
    };
}

std::vector<LoadCase> TerminatorCases()
{
    // One text read under three forced styles. Under CR LF the part "d\r\r\ne" stays together: the
    // second CR breaks the match begun by the first and does not start a new one, so the LF after
    // it finds no partner.
    const std::string mixed = "a\r\nb\rc\nd\r\r\ne";
    std::vector<LoadCase> cases = {
        {"CR LF only", 0, mixed, 0, {"a", "b\rc\nd\r\r\ne"}},
        {"LF only", 1, mixed, 1, {"a\r", "b\rc", "d\r\r", "e"}},
        {"CR only", 2, mixed, 2, {"a", "\nb", "c\nd", "", "\ne"}},
        {"CR at the end stays in a CR LF file", 0, "ab\r", 0, {"ab\r"}},
        {"CR at the end stays in an LF file", 1, "ab\r", 1, {"ab\r"}},
        {"NUL is no line end", 1, "a\0b"s, 1, {"a\0b"s}},
    };
    // The same questions with the carriage return as the last byte of the
    // first 32768-byte block.
    const Lines head = Filler(32764, "\r\n");
    // The filler with its closing line end fills 32764 bytes and "abc" brings that to 32767. The
    // CR that starts each tail is then byte 32768, the last of the block, and what follows it
    // arrives with the next read.
    const std::string before = Join(head, "\r\n") + "\r\nabc";
    struct Tail
    {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    const Tail tails[] = {
        {"CR LF across blocks", "\r\nend", {"abc", "end"}},
        {"CR then other byte across blocks", "\rxend", {"abc\rxend"}},
        {"CR CR LF across blocks", "\r\r\nend", {"abc\r\r\nend"}},
        {"CR ending the file after a block", "\r", {"abc\r"}},
        {"CR LF ending the file after a block", "\r\n", {"abc", ""}},
    };
    for (const Tail& tail : tails) {
        // The filler consists of complete lines, so the "abc" in front of the tail starts a line
        // of its own and belongs to the tail's expected lines.
        Lines lines = head;
        lines.insert(lines.end(), tail.lines.begin(), tail.lines.end());
        cases.push_back({tail.name, 0, before + tail.bytes, 0, lines});
    }
    return cases;
}

// A line of more than 1024 bytes is cut at the last break in its first 1024 bytes: after '>' or
// whitespace, before '<'. Without one, 1025 bytes are taken, unless that would leave nothing for a
// last piece. So 2050 letters become 1025, 1024 and 1, not 1025 and 1025.
std::vector<LoadCase> LongLineCases()
{
    const std::string a1000 = std::string(1000, 'a');
    // Byte 1025 is a special place. A '<' there is seen and moves the cut in front of it, while a
    // space there is simply the last byte of a full 1025-byte piece. A '<' that opens a piece
    // gives no cut, as the piece before it would be empty. The search starts anew for each piece:
    // after the 1001 bytes up to the space, the next cut falls before the '<' 24 letters further
    // on.
    return {
        {"1024 bytes stay whole (LF)", 1, X(1024) + "\ny", 1, {X(1024), "y"}},
        {"1024 bytes stay whole (CR LF)", 0, X(1024) + "\r\ny", 0, {X(1024), "y"}},
        {"1024 bytes stay whole (CR)", 2, X(1024) + "\r", 2, {X(1024), ""}},
        {"1025 bytes become two lines", 1, X(1025) + "\ny", 1, {X(1024), X(1), "y"}},
        {"2050 bytes end in a piece of their own", 1, X(2050), 1, {X(1025), X(1024), X(1)}},
        {"3000 bytes without break bytes", 1, X(3000), 1, {X(1025), X(1025), X(950)}},
        {"after the last space", 1, a1000 + " " + Y(100), 1, {a1000 + " ", Y(100)}},
        {"after the last '>'", 1, X(500) + ">" + Y(600), 1, {X(500) + ">", Y(600)}},
        {"before the last '<'", 1, X(500) + "<" + Y(600), 1, {X(500), "<" + Y(600)}},
        {"the last break byte wins", 1, X(100) + "<" + X(100) + ">" + Y(900), 1,
         {X(100) + "<" + X(100) + ">", Y(900)}},
        {"tab, vertical tab and form feed", 1,
         X(300) + "\t" + X(300) + "\v" + X(300) + "\f" + Y(200), 1,
         {X(300) + "\t" + X(300) + "\v" + X(300) + "\f", Y(200)}},
        {"bytes above 127 are no whitespace", 1, X(500) + "\xa0\x85" + X(600), 1,
         {X(500) + "\xa0\x85" + X(523), X(77)}},
        {"break byte as the 1024th byte", 1, X(1023) + " " + Y(10), 1, {X(1023) + " ", Y(10)}},
        {"break byte as the 1025th byte is not seen", 1, X(1024) + " " + Y(10), 1,
         {X(1024) + " ", Y(10)}},
        {"'<' as the 1025th byte opens the next piece", 1, X(1024) + "</a>" + Y(10), 1,
         {X(1024), "</a>" + Y(10)}},
        {"'<' opening a piece is no break", 1, "<" + X(1100), 1, {"<" + X(1024), X(76)}},
        {"carried-over bytes keep their break bytes", 1,
         a1000 + " " + std::string(24, 'a') + "<" + Y(2000), 1,
         {a1000 + " ", std::string(24, 'a'), "<" + Y(1024), Y(976)}},
        {"no break byte from an earlier line", 1, X(10) + " " + X(10) + "\n" + Y(1100), 1,
         {X(10) + " " + X(10), Y(1025), Y(75)}},
        {"no break byte from an earlier piece", 1, a1000 + " " + Y(1100), 1,
         {a1000 + " ", Y(1025), Y(75)}},
        {"lone LF in a CR LF file breaks", 0, a1000.substr(0, 600) + "\n" + Y(600) + "\r\n", 0,
         {a1000.substr(0, 600) + "\n", Y(600), ""}},
        {"lone CR as the 1025th byte", 0, X(1024) + "\r" + Y(5), 0, {X(1024) + "\r", Y(5)}},
        {"LF as the 1025th byte of a CR line", 2, X(1024) + "\ny\r", 2, {X(1024) + "\n", "y", ""}},
        {"70000 bytes in one line", 1, X(70000) + "\n", 1, Repeat(X(1025), 68, {X(300), ""})},
    };
}

class LoadTest : public TextFileTest, public testing::WithParamInterface<LoadCase>
{
};

// Runs for all three tables. Loading does not ask, so long lines are split at once, and a question
// would fail the test through the prompter.
TEST_P(LoadTest, LinesStyleAndSavedBytes)
{
    const LoadCase& c = GetParam();
    const QString path = Write(QStringLiteral("in.txt"), c.content);
    ASSERT_TRUE(buffer.LoadFile(path, c.style, false));
    EXPECT_TRUE(buffer.IsLoaded());
    EXPECT_EQ(c.loadedStyle, buffer.LineEndStyle());
    const Lines lines = LinesOf(buffer);
    // Checked ahead of the contents because a list of lengths shows at a glance where a piece was
    // cut wrongly.
    EXPECT_EQ(Lengths(c.lines), Lengths(lines));
    EXPECT_EQ(c.lines, lines);

    // Unless lines were broken, saving gives back the file.
    const std::string_view eol = LineEndString(c.loadedStyle);
    // Split lines are saved with a line end at each cut, so they cannot give back the file. For
    // 1025 letters, LF and "y" the joined lines hold one LF more than the content, and the save is
    // skipped.
    if (Join(c.lines, eol) == c.content) {
        const QString out = dir.filePath(QStringLiteral("out.txt"));
        ASSERT_TRUE(buffer.SaveFile(out, -1, true));
        EXPECT_TRUE(Read(out) == c.content) << "saved bytes differ";
    }
}

INSTANTIATE_TEST_SUITE_P(Detection, LoadTest, testing::ValuesIn(DetectionCases()),
                         CaseName<LoadCase>);
INSTANTIATE_TEST_SUITE_P(Terminators, LoadTest, testing::ValuesIn(TerminatorCases()),
                         CaseName<LoadCase>);
INSTANTIATE_TEST_SUITE_P(LongLines, LoadTest, testing::ValuesIn(LongLineCases()),
                         CaseName<LoadCase>);

// The same file is loaded twice with different answers. Splitting gives text that no longer
// matches the file and so counts as changed; keeping the lines whole gives an unchanged text that
// saves back exactly.
TEST_F(TextFileTest, LongLinesAreBrokenOrKeptWholeAfterOneQuestion)
{
    const std::string content = X(1100) + "\n" + Y(2000) + "\n";
    const QString path = Write(QStringLiteral("long.txt"), content);
    prompter.ExpectMessage(kSplitLines);
    ASSERT_TRUE(buffer.LoadFile(path, -1, true));
    // 1100 letters become 1025 and 75, 2000 become 1025 and 975, and the final LF adds the empty
    // line.
    EXPECT_EQ((std::vector<size_t>{1025, 75, 1025, 975, 0}), Lengths(LinesOf(buffer)));
    // Split lines are not the file: the text counts as changed, and no undo
    // makes it count as the file again.
    EXPECT_TRUE(buffer.IsModified());
    // The file has two long lines, but the answer to the first question holds for the rest of the
    // load.
    ASSERT_EQ(1u, prompter.Messages().size());
    const ScriptedPrompter::Message& message = prompter.Messages().front();
    EXPECT_EQ("The file 'long.txt' contains one or more line(s) with more than 1024 "
              "characters. To split these lines, press OK. Otherwise, press Cancel to stop "
              "loading the file.\n\nSplitting changes the text: a line may break inside a "
              "name or a value. To keep every line whole, press Open without splitting.",
              message.text.toStdString());
    // The order matters: the prompter answers by index, and the constants at the top of the file
    // count along this list.
    EXPECT_EQ(message.choices,
              QStringList({QStringLiteral("OK"), QStringLiteral("Open without splitting"),
                           QStringLiteral("Cancel")}));
    EXPECT_EQ(message.defaultChoice, kKeepLinesWhole);
    EXPECT_EQ(Prompter::IconExclamation, message.icon);
    int endLine = 0, endChar = 0;
    // Typing and undoing it returns to the state right after the load, which for an unsplit file
    // would count as unmodified. Here it must not.
    ASSERT_TRUE(buffer.InsertEdit(nullptr, 0, 0, "x", endLine, endChar, ActionTyping));
    TextPoint point;
    ASSERT_TRUE(buffer.Undo(point));
    EXPECT_TRUE(buffer.IsModified());

    // Kept whole, the text is the file and saves back byte for byte.
    buffer.Clear();
    prompter.ExpectMessage(kKeepLinesWhole);
    ASSERT_TRUE(buffer.LoadFile(path, -1, true));
    EXPECT_EQ((std::vector<size_t>{1100, 2000, 0}), Lengths(LinesOf(buffer)));
    EXPECT_FALSE(buffer.IsModified());
    // The prompter keeps its list across loads, so the total is one question for each of the two.
    EXPECT_EQ(2u, prompter.Messages().size());
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_TRUE(buffer.SaveFile(out, -1, true));
    EXPECT_TRUE(Read(out) == content) << "saved bytes differ";
}

TEST_F(TextFileTest, NoQuestionWithoutLongLinesOrWhenNotAsking)
{
    // Both lines hold exactly 1024 bytes, the longest that passes without a question; the line end
    // does not count.
    ASSERT_TRUE(buffer.LoadFile(Write(QStringLiteral("a.txt"), X(1024) + "\r\n" + Y(1024)),
                                -1, true));
    EXPECT_EQ(2, buffer.LineCount());
    buffer.Clear();
    ASSERT_TRUE(buffer.LoadFile(Write(QStringLiteral("b.txt"), X(5000)), -1, false));
    // Four pieces of 1025 bytes make 4100, and the remaining 900 are the fifth.
    EXPECT_EQ(5, buffer.LineCount());
    EXPECT_TRUE(prompter.Messages().empty());
}

// The first line ends in CR LF, but LF alone is far more frequent, so the file must load as LF.
// Taking the style from the first line end would turn the rest into one huge line. The content is
// 33,023 bytes, a little more than the first block.
TEST_F(TextFileTest, AFirstLineEndingInCrLfAmongLfLinesLoadsLineByLineAndSavesBack)
{
    std::string content = "<?xml version=\"1.0\"?>\r\n";
    for (int i = 0; i < 3000; ++i)
        content += "<a n=\"" + std::to_string(i % 10) + "\"/>\n";
    const QString path = Write(QStringLiteral("mixed.xml"), content);
    ASSERT_TRUE(buffer.LoadFile(path, -1, true));
    EXPECT_TRUE(prompter.Messages().empty());
    EXPECT_EQ(LineEndLf, buffer.LineEndStyle());
    // One line for the header, 3000 for the elements, and an empty one after the last LF.
    EXPECT_EQ(3002, buffer.LineCount());
    // The CR is no part of an LF line end, so it stays as the last byte of its line. That is what
    // lets the save give back CR LF in this one place.
    EXPECT_EQ(std::string(buffer.Line(0)), "<?xml version=\"1.0\"?>\r");
    const QString out = Write(QStringLiteral("saved.xml"), "");
    ASSERT_TRUE(buffer.SaveFile(out, -1, true));
    EXPECT_TRUE(Read(out) == content) << "saved bytes differ";
}

struct CancelCase
{
    const char* name;
    std::string content;
};

class CancelTest : public TextFileTest, public testing::WithParamInterface<CancelCase>
{
};

// Cancelling must not leave the lines read so far. The views are still told once, because the text
// they were showing is no longer there.
TEST_P(CancelTest, CancelledLoadLeavesAnEmptyBufferAndResetsTheViews)
{
    const CancelCase& c = GetParam();
    Listener listener;
    buffer.AttachView(&listener);
    prompter.ExpectMessage(kStopLoading);
    EXPECT_FALSE(buffer.LoadFile(Write(QStringLiteral("long.txt"), c.content), -1, true));
    EXPECT_FALSE(buffer.IsLoaded());
    EXPECT_EQ(0, buffer.LineCount());
    EXPECT_EQ(std::vector<std::string>{kReload}, listener.changes);
    EXPECT_EQ(1u, prompter.Messages().size());
}

// The 5000 short lines take 55,000 bytes, so the long line lies beyond the first 32768-byte block
// and the question comes when many lines have already been read.
std::string ShortLinesThen(const std::string& last)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "short line\n";
    return text + last;
}

// The cases differ in how much has been read when the question comes: nothing but the long line,
// thousands of good lines, or a single line that runs over several blocks.
const CancelCase kCancelCases[] = {
    {"first line long", X(2000) + "\nshort"},
    {"long line after many short ones", ShortLinesThen(X(1500))},
    {"one line of 100000 bytes", X(100000)},
};

INSTANTIATE_TEST_SUITE_P(Cases, CancelTest, testing::ValuesIn(kCancelCases),
                         CaseName<CancelCase>);

// The two edits fill the undo history before the buffer is cleared. If steps survived the
// cancelled load, an undo would refer to lines that do not exist.
TEST_F(TextFileTest, CancelledReloadLeavesNothingToUndo)
{
    buffer.CreateEmpty(LineEndCrLf);
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertEdit(nullptr, 0, 0, "edit", endLine, endChar, ActionTyping));
    ASSERT_TRUE(buffer.InsertEdit(nullptr, 0, 4, "ed", endLine, endChar, ActionTyping));
    buffer.Clear();
    prompter.ExpectMessage(kStopLoading);
    ASSERT_FALSE(buffer.LoadFile(Write(QStringLiteral("long.txt"), X(2000)), -1, true));
    EXPECT_EQ(0, buffer.LineCount());
    EXPECT_FALSE(buffer.CanRedo());
    // With no lines there is nothing an undo could apply to.
    ASSERT_FALSE(buffer.CanUndo());
    TextPoint point;
    // Undo must refuse by its return value also when it is called without asking CanUndo first.
    EXPECT_FALSE(buffer.Undo(point));
}

// Unlike Clear followed by LoadFile, ReloadFile must keep the present text until the new one is
// complete. The three paths fail in different ways: no such file, a folder, and a long line whose
// question is answered with Cancel.
TEST_F(TextFileTest, AReloadThatFailsLeavesTheTextAsItWas)
{
    ASSERT_TRUE(buffer.LoadFile(Write(QStringLiteral("a.txt"), "kept\nlines"), -1, false));
    int endLine = 0, endChar = 0;
    // An unsaved edit is what a failed reload could lose, so the text, the modified flag and the
    // undo step are checked after each failure.
    ASSERT_TRUE(buffer.InsertEdit(nullptr, 0, 0, "my ", endLine, endChar, ActionTyping));
    Listener listener;
    buffer.AttachView(&listener);

    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    // One answer is enough for the loop, since the missing file and the folder must fail before a
    // question comes up.
    prompter.ExpectMessage(kStopLoading);
    for (const QString& path : {dir.filePath(QStringLiteral("missing.txt")),
                                dir.filePath(QStringLiteral("folder")),
                                Write(QStringLiteral("long.txt"), X(2000))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(buffer.ReloadFile(path, true));
        EXPECT_FALSE(buffer.LoadError().isEmpty());
        EXPECT_EQ((std::vector<std::string>{"my kept", "lines"}), LinesOf(buffer));
        EXPECT_TRUE(buffer.IsModified());
        EXPECT_TRUE(buffer.CanUndo());
    }
    // The text did not change, so the views must hear nothing; a reload notice here would make
    // them start over for no reason.
    EXPECT_TRUE(listener.changes.empty());

    // The same call with a readable file replaces the text, the style and the history together,
    // and sends a single reload notice.
    ASSERT_TRUE(buffer.ReloadFile(Write(QStringLiteral("a.txt"), "new\r\ntext"), false));
    EXPECT_EQ((std::vector<std::string>{"new", "text"}), LinesOf(buffer));
    EXPECT_EQ(LineEndCrLf, buffer.LineEndStyle());
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_FALSE(buffer.CanUndo());
    EXPECT_EQ(std::vector<std::string>{kReload}, listener.changes);
}

TEST_F(TextFileTest, MissingFileOrFolderFailsToLoad)
{
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    for (const QString& name : {QStringLiteral("missing.txt"), QStringLiteral("folder")}) {
        EXPECT_FALSE(buffer.LoadFile(dir.filePath(name), -1, true)) << name.toStdString();
        EXPECT_FALSE(buffer.IsLoaded());
        EXPECT_EQ(0, buffer.LineCount());
    }
}

// Fills the buffer with state that a load has to drop: another style, an undo step, a bookmark and
// the read-only flag. Each is checked after the load.
TEST_F(TextFileTest, LoadStartsAFreshState)
{
    buffer.CreateEmpty(LineEndCr);
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertEdit(nullptr, 0, 0, "a\rb", endLine, endChar, ActionTyping));
    buffer.ChangeLineFlag(1, BookmarkFlag, true, false);
    buffer.SetReadOnly(true);
    // Done before the listener is attached, so the recorded notice comes from the load alone.
    buffer.Clear();
    Listener listener;
    buffer.AttachView(&listener);

    ASSERT_TRUE(buffer.LoadFile(Write(QStringLiteral("f.txt"), "1\n2\n3"), -1, true));
    EXPECT_EQ((Lines{"1", "2", "3"}), LinesOf(buffer));
    EXPECT_EQ(LineEndLf, buffer.LineEndStyle());
    EXPECT_FALSE(buffer.IsReadOnly());
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_FALSE(buffer.CanUndo());
    EXPECT_FALSE(buffer.CanRedo());
    EXPECT_EQ(0, buffer.SavedPosition());
    // A mask with all bits set matches whatever flag a line might carry, so -1 means that the
    // loaded lines have none.
    EXPECT_EQ(-1, buffer.FirstLineWithFlag(~0u));
    EXPECT_EQ(std::vector<std::string>{kReload}, listener.changes);

    // The loaded lines edit like any others.
    ASSERT_TRUE(buffer.InsertEdit(nullptr, 1, 1, "\r\n", endLine, endChar, ActionTyping));
    // The typed CR LF counts as one line break although the buffer's style is LF. It goes in at
    // the end of "2", which adds a single empty line.
    EXPECT_EQ((Lines{"1", "2", "", "3"}), LinesOf(buffer));
    EXPECT_TRUE(buffer.IsModified());
}

// Root can write whatever the mode says, so for root the flag follows the write bits themselves:
// 0464 has one for the group and loads writable. An ordinary owner is held to the owner's bits,
// and the same file loads read-only.
TEST_F(TextFileTest, FileWithoutWriteBitsLoadsReadOnly)
{
    struct Case
    {
        unsigned mode;
        bool readOnlyForRoot;
        bool readOnlyForOwner;
    };
    const Case cases[] = {
        {0444, true, true}, {0400, true, true}, {0644, false, false},
        {0464, false, true}, {0200, false, false},
    };
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        const QString path = Write(QStringLiteral("f.txt"), "text");
        Chmod(path, c.mode);
        buffer.Clear();
        ASSERT_TRUE(buffer.LoadFile(path, -1, false)) << std::oct << c.mode;
        EXPECT_EQ(root ? c.readOnlyForRoot : c.readOnlyForOwner, buffer.IsReadOnly())
            << std::oct << c.mode;
        // Puts back the owner's write bit so that the next round can write the file again.
        Chmod(path, 0644);
    }
    int endLine = 0, endChar = 0;
    buffer.Clear();
    Chmod(dir.filePath(QStringLiteral("f.txt")), 0444);
    ASSERT_TRUE(buffer.LoadFile(dir.filePath(QStringLiteral("f.txt")), -1, false));
    // The flag is more than a label: the buffer refuses the edit by its return value.
    EXPECT_FALSE(buffer.InsertEdit(nullptr, 0, 0, "x", endLine, endChar, ActionTyping));
}

// The style argument decides the bytes on disk for this one save. Passing -1 takes the buffer's CR
// LF, and after each save the buffer must still report that style.
TEST_F(TextFileTest, SaveWritesTheLinesWithTheLineEndsOfTheStyle)
{
    struct Case
    {
        int style;
        std::string bytes;
    };
    const Case cases[] = {
        {-1, "a\r\n\r\nb\0c\r\n"s},
        {LineEndCrLf, "a\r\n\r\nb\0c\r\n"s},
        {LineEndLf, "a\n\nb\0c\n"s},
        {LineEndCr, "a\r\rb\0c\r"s},
    };
    buffer.CreateEmpty(LineEndCrLf);
    int endLine = 0, endChar = 0;
    // The s suffix keeps the zero byte and what follows it, where a plain literal would end at the
    // zero. The closing CR makes the empty fourth line, and so each expected file ends in a line
    // end.
    ASSERT_TRUE(buffer.InsertRaw(nullptr, 0, 0, "a\r\rb\0c\r"s, endLine, endChar));
    ASSERT_EQ((Lines{"a", "", "b\0c"s, ""}), LinesOf(buffer));
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        ASSERT_TRUE(buffer.SaveFile(path, c.style, false)) << c.style;
        EXPECT_TRUE(Read(path) == c.bytes) << "style " << c.style;
        EXPECT_EQ(LineEndCrLf, buffer.LineEndStyle());
    }

    // One empty line is an empty file.
    buffer.CreateEmpty(LineEndLf);
    const QString empty = dir.filePath(QStringLiteral("empty.txt"));
    ASSERT_TRUE(buffer.SaveFile(empty, -1, true));
    EXPECT_EQ(0, QFileInfo(empty).size());
    EXPECT_TRUE(QFileInfo(empty).isFile());
}

// The first half saves 1,328,890 bytes of short loaded lines. The second adds lines of several
// megabytes, which exist only through editing, and converts from CR to LF on the way out.
TEST_F(TextFileTest, SaveOfALargeTextIsByteForByte)
{
    // Loaded lines, more than a megabyte of them.
    Lines lines;
    for (int i = 0; i < 120000; ++i)
        lines.push_back("line " + std::to_string(i));
    // The empty last line makes the joined text end in a line end.
    lines.push_back("");
    const std::string loaded = Join(lines, "\n");
    ASSERT_TRUE(buffer.LoadFile(Write(QStringLiteral("big.txt"), loaded), LineEndLf, false));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_TRUE(buffer.SaveFile(out, -1, true));
    std::string saved = Read(out);
    // The sizes are compared first because they make a useful message; the contents are compared
    // inside EXPECT_TRUE to keep a megabyte of text out of the log.
    EXPECT_EQ(loaded.size(), saved.size());
    EXPECT_TRUE(saved == loaded) << "saved bytes differ";

    // Lines made long by editing are written whole.
    lines.insert(lines.begin() + 100, std::string(3 << 20, 'L') + "<end>");
    lines.insert(lines.begin() + 200, std::string(1 << 20, 'M'));
    buffer.Clear();
    buffer.CreateEmpty(LineEndCr);
    int endLine = 0, endChar = 0;
    // The text goes in with CR, the separator InsertRaw breaks at, and is expected back with LF.
    // The 1024-byte limit belongs to loading, so the two long lines must come out without a cut.
    ASSERT_TRUE(buffer.InsertRaw(nullptr, 0, 0, Join(lines, "\r"), endLine, endChar));
    ASSERT_TRUE(buffer.SaveFile(out, LineEndLf, true));
    saved = Read(out);
    const std::string edited = Join(lines, "\n");
    EXPECT_EQ(edited.size(), saved.size());
    EXPECT_TRUE(saved == edited) << "saved bytes differ";
}

// The new text arrives in a new file, which has to be given the old one's mode. The 0444 case
// shows that a missing write bit on the file does not stop the save, since replacing a file
// depends on its folder.
TEST_F(TextFileTest, SaveKeepsThePermissionsOfTheFileItReplaces)
{
    buffer.CreateEmpty(LineEndLf);
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertRaw(nullptr, 0, 0, "new\rtext", endLine, endChar));
    for (unsigned mode : {0640u, 0444u, 0600u, 0755u, 0604u}) {
        const QString path = Write(QStringLiteral("kept.txt"), "old");
        Chmod(path, mode);
        ASSERT_TRUE(buffer.SaveFile(path, -1, true)) << std::oct << mode;
        EXPECT_EQ("new\ntext", Read(path));
        EXPECT_EQ(mode, Mode(path)) << std::oct << mode;
    }
    // A new file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
    ASSERT_TRUE(buffer.SaveFile(fresh, -1, true));
    EXPECT_EQ(0666u & ~unsigned(mask), Mode(fresh));
    EXPECT_TRUE(TemporaryFiles().isEmpty()) << TemporaryFiles().join(' ').toStdString();
}

// Each target fails for a different reason, and afterwards both sides are checked: the buffer
// still counts as modified, and the folder holds the same two entries with the same contents.
TEST_F(TextFileTest, FailedSaveLeavesEverythingAsItWas)
{
    QDir root(dir.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("folder")));
    Write(QStringLiteral("folder/inside.txt"), "inside");
    Write(QStringLiteral("plain.txt"), "plain");

    buffer.CreateEmpty(LineEndLf);
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertEdit(nullptr, 0, 0, "text", endLine, endChar, ActionTyping));
    const char* const targets[] = {
        "missing/out.txt",  // folder does not exist
        "folder",           // target is a folder
        "plain.txt/out.txt",  // "folder" is a file
    };
    for (const char* target : targets) {
        EXPECT_FALSE(buffer.SaveFile(dir.filePath(QString::fromLatin1(target)), -1, true))
            << target;
        EXPECT_TRUE(buffer.IsModified()) << target;
        // The text was typed after the buffer was made, so position 0 is the state before the
        // edit. A failed save must not move it to the present one.
        EXPECT_EQ(0, buffer.SavedPosition()) << target;
    }
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    EXPECT_EQ("inside", Read(dir.filePath(QStringLiteral("folder/inside.txt"))));
    EXPECT_EQ("plain", Read(dir.filePath(QStringLiteral("plain.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    // Compares the complete listing, hidden files included, so a stray file under an unexpected
    // name is noticed too.
    EXPECT_EQ((QStringList{QStringLiteral("folder"), QStringLiteral("plain.txt")}),
              root.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(TemporaryFiles().isEmpty()) << TemporaryFiles().join(' ').toStdString();
}

// The new file has to take the place of the target at the end of the chain. Renaming over the path
// as given would turn the link into a plain file and leave the real one with the old text.
TEST_F(TextFileTest, SaveThroughALinkReplacesTheFileItPointsTo)
{
    QDir root(dir.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("real")));
    const QString real = Write(QStringLiteral("real/target.txt"), "old");
    Chmod(real, 0640);
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    const QString linkToLink = dir.filePath(QStringLiteral("link2.txt"));
    ASSERT_EQ(0, ::symlink("real/target.txt", QFile::encodeName(link).constData()));
    // A relative target is read from the folder of the link, so this one leads to link.txt and
    // from there to real/target.txt. The save has to follow both steps.
    ASSERT_EQ(0, ::symlink("link.txt", QFile::encodeName(linkToLink).constData()));

    buffer.CreateEmpty(LineEndCrLf);
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertRaw(nullptr, 0, 0, "one\rtwo", endLine, endChar));
    struct Case
    {
        // A reference into the test's own locals, which outlive the table.
        const QString& path;
        int style;
        const char* bytes;
    };
    const Case cases[] = {{link, -1, "one\r\ntwo"}, {linkToLink, LineEndLf, "one\ntwo"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(buffer.SaveFile(c.path, c.style, true)) << c.path.toStdString();
        EXPECT_EQ(c.bytes, Read(real));
        // The mode expected is that of the real file, not that of the link.
        EXPECT_EQ(0640u, Mode(real));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(QFileInfo(linkToLink).isSymLink());
        // readlink writes no terminating zero. The zeroed array and the one byte held back from
        // the call supply it.
        char target[64] = {};
        ASSERT_LT(0, ::readlink(QFile::encodeName(link).constData(), target, sizeof target - 1));
        EXPECT_EQ("real/target.txt", std::string(target));
    }
    EXPECT_TRUE(TemporaryFiles().isEmpty()) << TemporaryFiles().join(' ').toStdString();
}

} // namespace

// WriteCopy writes the present text, unsaved edits included, but is no save: the buffer stays
// modified and keeps the identity of the file it was loaded from.
TEST_F(TextFileTest, AScratchCopyHoldsTheTextAndLeavesTheBufferAsItWas)
{
    const QString path = Write(QStringLiteral("page.html"), "<p>\r\nold\r\n</p>");
    ASSERT_TRUE(buffer.LoadFile(path, -1, true));
    const FileIdentity saved = buffer.SavedFile();
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertEdit(nullptr, 1, 0, "new ", endLine, endChar, ActionTyping));

    const QString copy = dir.filePath(QStringLiteral("copy.html"));
    // With -1 the copy takes the buffer's style, which detection set to CR LF.
    ASSERT_TRUE(buffer.WriteCopy(copy, -1));
    EXPECT_TRUE(Read(copy) == "<p>\r\nnew old\r\n</p>") << "copied bytes differ";
    // Written again over the first copy, in another style.
    ASSERT_TRUE(buffer.WriteCopy(copy, LineEndLf));
    EXPECT_TRUE(Read(copy) == "<p>\nnew old\n</p>") << "copied bytes differ";
    EXPECT_TRUE(buffer.IsModified());
    EXPECT_TRUE(buffer.SavedFile() == saved);
    EXPECT_TRUE(Read(path) == "<p>\r\nold\r\n</p>") << "the file changed";
    // The two files are the page and its copy. The second WriteCopy went over the first under the
    // same name and adds none.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no temporary left

    // A folder that does not exist is reported by the return value; the copy does not create it.
    EXPECT_FALSE(buffer.WriteCopy(dir.filePath(QStringLiteral("missing/copy.html")), -1));
}
