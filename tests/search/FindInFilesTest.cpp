// Find in Files without a window: the engine over real files, and the
// command line.

#include "resources/CommandLineUsage.h"
#include "search/FindInFilesCommandLine.h"
#include "search/FindInFilesEngine.h"
#include "textengine/ByteScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

// ---------------------------------------------------------------------------
// The engine

void WriteFile(const QString& path, const std::string& bytes)
{
    // Creates the parent folders first, so a test can name a file such as "sub1/deeper/x.txt"
    // directly.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    // The length is passed explicitly, so zero bytes inside the text are written too.
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

// One hit in the form the tests compare. Line and column count from one, and columns count bytes,
// not characters.
struct Row
{
    QString path;  // relative to the root
    long long line;
    long long column;
    std::string text;
    bool operator==(const Row&) const = default;
};

// GoogleTest uses this operator to print the rows when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << row.path.toStdString() << ':' << row.line << ':' << row.column << ": "
               << row.text;
}

// Gives each test its own temporary folder as the search root. Tests write files there, call Find
// and compare the returned rows; the paths that could not be read are kept aside in m_unreadable.
class FindInFilesEngineTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Root() const { return m_dir.path(); }
    void Write(const QString& relative, const std::string& bytes)
    {
        WriteFile(Root() + u'/' + relative, bytes);
    }

    // Runs a new engine and flattens its per-file results into rows, in the order they arrive. A
    // caller that passes result gets the engine's return value and judges it; without result the
    // run is expected to succeed.
    std::vector<Row> Find(FindInFilesOptions options, int threads = 2, bool* result = nullptr)
    {
        // The test is for null, not for empty, so a root set to "" reaches the engine unchanged
        // instead of being replaced by the temporary folder.
        if (options.root.isNull())
            options.root = Root();
        std::vector<Row> rows;
        FindInFilesEngine engine;
        // Only the paths reported by the latest Find are kept, even when one test searches several
        // times.
        m_unreadable.clear();
        engine.OnUnreadable = [&](const QString& path, const QString& reason) {
            // Cuts off the root and the slash after it: for the root "/t" the path "/t/a.txt" is
            // cut at 3 and leaves "a.txt".
            m_unreadable.push_back(path.mid(options.root.size() + 1).toStdString() + ": "
                                   + reason.toStdString());
        };
        const bool ok = engine.Run(
            options,
            [&](FileHits&& file) {
                // Files without hits must not be handed over at all.
                EXPECT_FALSE(file.hits.empty());
                QString path = file.path;
                if (path.startsWith(options.root + u'/'))
                    path = path.mid(options.root.size() + 1);
                for (const FindHit& hit : file.hits)
                    rows.push_back(Row{path, hit.line, hit.column, hit.lineText.toStdString()});
            },
            nullptr, threads);
        if (result)
            *result = ok;
        else
            EXPECT_TRUE(ok);
        return rows;
    }

    // The root stays null here, so Find fills it in. A test that calls the engine directly must
    // set it itself.
    static FindInFilesOptions Options(const QString& text, const QString& types = {},
                                      bool subfolders = false, bool matchCase = false,
                                      bool wholeWord = false)
    {
        FindInFilesOptions options;
        options.text = text;
        options.types = types;
        options.subfolders = subfolders;
        options.matchCase = matchCase;
        options.wholeWord = wholeWord;
        return options;
    }

    QTemporaryDir m_dir;
    std::vector<std::string> m_unreadable;  // by the last Find, "PATH: REASON"
};

TEST_F(FindInFilesEngineTest, IgnoringCaseFindsEveryCaseAndShowsTheFilesCase)
{
    Write("a.txt", "one ABC\nAbc two abc\nnone here\naBc");
    const std::vector<Row> expected{{"a.txt", 1, 5, "one ABC"},
                                    {"a.txt", 2, 1, "Abc two abc"},
                                    {"a.txt", 2, 9, "Abc two abc"},
                                    {"a.txt", 4, 1, "aBc"}};
    EXPECT_EQ(Find(Options("abc")), expected);
    EXPECT_EQ(Find(Options("ABC")), expected);
}

TEST_F(FindInFilesEngineTest, MatchCaseFindsOnlyTheSameCase)
{
    Write("a.txt", "one ABC\nAbc two abc\n");
    EXPECT_EQ(Find(Options("Abc", {}, false, true)),
              (std::vector<Row>{{"a.txt", 2, 1, "Abc two abc"}}));
}

TEST_F(FindInFilesEngineTest, WholeWordSkipsOccurrencesInsideWords)
{
    // A letter or an underscore next to the text makes it part of a word, so "grid", "xid" and
    // "id_x" are passed over. The two bytes of é do not count as word characters: "id" after them
    // is a hit, at column 3 because both bytes are counted.
    Write("a.txt", "grid id (id) id_x\nid\nxid\n\xC3\xA9id\n");
    EXPECT_EQ(Find(Options("id", {}, false, false, true)),
              (std::vector<Row>{{"a.txt", 1, 6, "grid id (id) id_x"},
                                {"a.txt", 1, 10, "grid id (id) id_x"},
                                {"a.txt", 2, 1, "id"},
                                {"a.txt", 4, 3, "\xC3\xA9id"}}));
    // Ignoring case, "ID" finds the same four places; with the case kept it finds none, since the
    // file has only small letters.
    EXPECT_EQ(Find(Options("ID", {}, false, false, true)).size(), 4u);
    EXPECT_TRUE(Find(Options("ID", {}, false, true, true)).empty());
}

// The search must go on one byte after the start of a hit, not after its end, or "aa" in "aaaa"
// would be found at 1 and 3 only.
TEST_F(FindInFilesEngineTest, OverlappingOccurrencesAllCount)
{
    Write("a.txt", "aaaa\n");
    EXPECT_EQ(Find(Options("aa")), (std::vector<Row>{{"a.txt", 1, 1, "aaaa"},
                                                      {"a.txt", 1, 2, "aaaa"},
                                                      {"a.txt", 1, 3, "aaaa"}}));
}

TEST_F(FindInFilesEngineTest, PatternsChooseTheFilesInPatternOrder)
{
    Write("b.xml", "hit\n");
    Write("a.xml", "hit\n");
    Write("c.xsl", "hit\n");
    Write("d.txt", "hit\n");
    const auto paths = [&](const QString& types) {
        QStringList list;
        for (const Row& row : Find(Options("hit", types)))
            list << row.path;
        return list;
    };
    // Files are sorted by name within one pattern, and the patterns follow each other as written.
    // Swapping them moves c.xsl to the front.
    EXPECT_EQ(paths("*.xml;*.xsl"), (QStringList{"a.xml", "b.xml", "c.xsl"}));
    EXPECT_EQ(paths("*.xsl,*.xml"), (QStringList{"c.xsl", "a.xml", "b.xml"}));
    // An empty field means all files, just as "*.*" does here.
    EXPECT_EQ(paths(""), (QStringList{"a.xml", "b.xml", "c.xsl", "d.txt"}));
    EXPECT_EQ(paths("*.*"), (QStringList{"a.xml", "b.xml", "c.xsl", "d.txt"}));
    // A file matched by two patterns is searched twice.
    EXPECT_EQ(paths("*.xml;a.*"), (QStringList{"a.xml", "b.xml", "a.xml"}));
    EXPECT_EQ(paths("*.none"), QStringList{});
    // A lone separator is not the same as an empty field: it holds no pattern, so no file is
    // chosen.
    EXPECT_EQ(paths(";"), QStringList{});
}

TEST_F(FindInFilesEngineTest, SubfoldersComeAfterTheFolderOwnFilesSortedByName)
{
    Write("z.txt", "hit\n");
    Write("a.txt", "hit\n");
    Write("sub2/a.txt", "hit\n");
    Write("sub1/b.txt", "hit\n");
    Write("sub1/a.xml", "hit\n");
    Write("sub1/deeper/x.txt", "hit\n");
    Write("Sub0/a.txt", "hit\n");
    // A subfolder without hits must leave no trace in the result.
    Write("empty/.keep", "");
    QStringList off;
    for (const Row& row : Find(Options("hit")))
        off << row.path;
    EXPECT_EQ(off, (QStringList{"a.txt", "z.txt"}));
    QStringList on;
    for (const Row& row : Find(Options("hit", "*.txt;*.xml", true)))
        on << row.path;
    // Every folder starts again with the first pattern, so in sub1 b.txt comes before a.xml. Its
    // own subfolder follows before sub2 begins.
    EXPECT_EQ(on, (QStringList{"a.txt", "z.txt", "Sub0/a.txt", "sub1/b.txt", "sub1/a.xml",
                               "sub1/deeper/x.txt", "sub2/a.txt"}));
}

TEST_F(FindInFilesEngineTest, LinksToFilesAreFilesAndLinksToFoldersAreNotFollowed)
{
    Write("sub/a.txt", "hit\n");
    Write("b.txt", "hit\n");
    // The linked file is searched under the link's own name, so the text of b.txt is found twice.
    ASSERT_EQ(::symlink((Root() + "/b.txt").toLocal8Bit().constData(),
                        (Root() + "/c.txt").toLocal8Bit().constData()),
              0);
    // This link leads back to the root. Following it would bring the search through the same
    // folders again and again.
    ASSERT_EQ(::symlink(Root().toLocal8Bit().constData(),
                        (Root() + "/sub/loop").toLocal8Bit().constData()),
              0);
    // The target is missing, so this link must give no row and must not make the run fail.
    ASSERT_EQ(::symlink((Root() + "/missing").toLocal8Bit().constData(),
                        (Root() + "/d.txt").toLocal8Bit().constData()),
              0);
    QStringList paths;
    for (const Row& row : Find(Options("hit", {}, true)))
        paths << row.path;
    EXPECT_EQ(paths, (QStringList{"b.txt", "c.txt", "sub/a.txt"}));
}

TEST_F(FindInFilesEngineTest, AMissingRootFailsAndEmptyInputFindsNothing)
{
    bool ok = true;
    FindInFilesOptions missing = Options("hit");
    missing.root = Root() + "/missing";
    // A root that cannot be listed is the case where Run returns false, whether it is missing or,
    // as below, a file instead of a folder.
    EXPECT_TRUE(Find(missing, 2, &ok).empty());
    EXPECT_FALSE(ok);

    Write("file.txt", "hit\n");
    FindInFilesOptions file = Options("hit");
    file.root = Root() + "/file.txt";
    EXPECT_TRUE(Find(file, 2, &ok).empty());
    EXPECT_FALSE(ok);

    // An empty text finds nothing, but the run still counts as successful.
    EXPECT_TRUE(Find(Options("")).empty());
    FindInFilesOptions noRoot = Options("hit");
    // The empty string is not null, so Find passes it on. The engine then finds nothing and
    // reports success, unlike for a missing root.
    noRoot.root = "";
    EXPECT_TRUE(Find(noRoot, 2, &ok).empty());
    EXPECT_TRUE(ok);
}

TEST_F(FindInFilesEngineTest, LinesEndAtLineFeedsAndZeroBytes)
{
    Write("last.txt", "one\ntwo hit");
    Write("zero.txt", "a hit\0hit\nhit\0\nx\0hit\nhit"s);
    Write("crlf.txt", "a hit\r\nb\r\nhit\r\n\r\nlast hit\r");
    const std::string longLine = std::string(1000, 'x') + "hit" + std::string(300, 'y');
    Write("long.txt", "short\n" + longLine + "\n");
    EXPECT_EQ(Find(Options("hit")),
              (std::vector<Row>{{"crlf.txt", 1, 3, "a hit"},
                                {"crlf.txt", 3, 1, "hit"},
                                {"crlf.txt", 5, 6, "last hit\r"},
                                {"last.txt", 2, 5, "two hit"},
                                {"long.txt", 2, 1001,
                                 "..." + std::string(200, 'x') + "hit" + std::string(200, 'y')
                                     + "..."},
                                {"zero.txt", 1, 3, "a hit\0hit"s},
                                {"zero.txt", 2, 1, "hit\0"s},
                                {"zero.txt", 4, 1, "hit"}}));
}

TEST_F(FindInFilesEngineTest, BigFilesAndLongLinesKeepTheirLineNumbers)
{
    // Larger than the piece the engine reads at once, with hits on both
    // sides of every boundary, and a line longer than that piece.
    std::string bytes;
    std::vector<Row> expected;
    int line = 0;
    while (bytes.size() < 3'500'000) {
        ++line;
        std::string text = std::to_string(line) + " filler text";
        if (line % 9973 == 0) {
            text += " hit";
            expected.push_back(Row{"big.txt", line, int(text.size()) - 2, text});
        }
        bytes += text + "\n";
    }
    ++line;
    const std::string huge = std::string(2'500'000, 'z') + "hit";
    bytes += huge + "\n";
    // The line ends with the hit, so only the front is cut and marked with dots.
    expected.push_back(Row{"big.txt", line, 2'500'001, "..." + std::string(200, 'z') + "hit"});
    // A final hit without a line feed shows that the line number is still right after the long
    // line.
    bytes += "hit";
    expected.push_back(Row{"big.txt", line + 1, 1, "hit"});
    Write("big.txt", bytes);
    for (const int threads : {1, 3}) {
        const std::vector<Row> rows = Find(Options("HIT"), threads);
        EXPECT_EQ(rows.size(), expected.size());
        // Compared as a plain condition, so a failure does not print all the rows.
        EXPECT_TRUE(rows == expected);
    }
}

// Every hit of what in bytes, found the slow way.
std::vector<Row> PlainHits(const std::string& bytes, const std::string& what, bool wholeWord)
{
    std::vector<Row> rows;
    long long line = 1;
    std::size_t lineStart = 0;
    // Adding on the left side avoids an unsigned subtraction, which would wrap round if the text
    // were longer than the bytes.
    for (std::size_t at = 0; at + what.size() <= bytes.size(); ++at) {
        // A line feed never starts a hit here, so the text searched for must not begin with one.
        if (bytes[at] == '\n') {
            ++line;
            lineStart = at + 1;
            continue;
        }
        // The comparison is exact, so the result only matches a search that keeps the letter case.
        if (bytes.compare(at, what.size(), what) != 0)
            continue;
        const std::size_t end = at + what.size();
        // The start of the line and the end of the bytes count as word boundaries, because there
        // is no neighbour to check.
        if (wholeWord
            && ((at > lineStart && IsWordByte((unsigned char)bytes[at - 1]))
                || (end < bytes.size() && IsWordByte((unsigned char)bytes[end]))))
            continue;
        // The text is left empty; the caller works out what should be shown from the column.
        rows.push_back(Row{"one.txt", line, (long long)(at - lineStart) + 1, {}});
    }
    return rows;
}

TEST_F(FindInFilesEngineTest, ALineLongerThanTheReadWindowIsSearchedWholeAcrossWindows)
{
    // One line of several windows, dense with hits, so hits lie across
    // every place a window ends; whole words need the bytes on both sides.
    std::mt19937 random(13);
    std::string bytes(5'300'000, ' ');
    // One byte in four is an a, one a b and half are spaces. About 5,300,000 / 16, or 331,000,
    // places hold "ab", and about a quarter of them stand between spaces, which keeps whole words
    // well above the 50,000 asked for below.
    for (char& c : bytes)
        c = "ab  "[random() % 4];
    // Puts a hit at the very end of the file, with no byte after it.
    bytes += "ab";
    Write("one.txt", bytes);
    for (const bool wholeWord : {false, true}) {
        const std::vector<Row> expected = PlainHits(bytes, "ab", wholeWord);
        ASSERT_GT(expected.size(), 50'000u);
        std::vector<Row> rows = Find(Options("ab", {}, false, true, wholeWord));
        ASSERT_EQ(rows.size(), expected.size()) << wholeWord;
        bool same = true;
        // Stops at the first wrong row, since after one slip the rest would probably fail too and
        // flood the output.
        for (std::size_t i = 0; i < rows.size() && same; ++i) {
            const Row& row = rows[i];
            same = row.line == 1 && row.column == expected[i].column;
            // The shown text: the bytes around the hit, marked where cut.
            const std::size_t at = std::size_t(row.column - 1);
            // For a hit at offset 1000 the shown bytes run from 800 up to 1202: 200 before, the
            // two of the hit and 200 after. Near either end of the file the range is clipped and
            // the dots are left out.
            const std::size_t from = at > 200 ? at - 200 : 0;
            const std::size_t to = std::min(bytes.size(), at + 2 + 200);
            const std::string shown = (from > 0 ? "..." : "") + bytes.substr(from, to - from)
                + (to < bytes.size() ? "..." : "");
            // Close hits share the text of an earlier one.
            same = same && row.text.find(bytes.substr(at, 2)) != std::string::npos
                && (row.text == shown || (i > 0 && row.text == rows[i - 1].text));
            EXPECT_TRUE(same) << i << ": " << row;
        }
    }
}

TEST_F(FindInFilesEngineTest, ALongLineIsShownAroundTheHitCutBetweenCharacters)
{
    // Three-byte characters, so both cuts fall inside one.
    std::string euros;
    // 300 characters of three bytes make 900 bytes, so the hit starts at column 901.
    for (int i = 0; i < 300; ++i)
        euros += "\xE2\x82\xAC";
    std::string sixtySix;
    // The 200 bytes allowed on a side hold 66 whole characters, 198 bytes. The two bytes left over
    // belong to a split character and must not be shown.
    for (int i = 0; i < 66; ++i)
        sixtySix += "\xE2\x82\xAC";
    Write("a.txt", "x\n" + euros + "hit" + euros + "\r\n");
    EXPECT_EQ(Find(Options("hit")),
              (std::vector<Row>{{"a.txt", 2, 901, "..." + sixtySix + "hit" + sixtySix + "..."}}));
}

TEST_F(FindInFilesEngineTest, UnreadableFilesAndFoldersAreReportedWithoutBlocking)
{
    Write("a.txt", "hit\n");
    Write("sub/b.txt", "hit\n");
    // Opening a pipe that has no writer would hang the search, so it has to be recognised and
    // reported instead.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Root() + "/fifo.txt").constData(), 0600), 0);
    ASSERT_EQ(::symlink("nowhere.txt", QFile::encodeName(Root() + "/dangling.txt").constData()),
              0);
    EXPECT_EQ(Find(Options("hit", "*.txt", true)),
              (std::vector<Row>{{"a.txt", 1, 1, "hit"}, {"sub/b.txt", 1, 1, "hit"}}));
    EXPECT_EQ(m_unreadable, (std::vector<std::string>{"dangling.txt: No such file or directory",
                                                      "fifo.txt: Not a regular file"}));

    // Pseudo-files whose size reads 0 are read all the same.
    FindInFilesOptions proc = Options("Name:", "status");
    // A pattern without wildcards names one file, so only "status" is searched, and it has a
    // single "Name:" line.
    proc.root = "/proc/self";
    EXPECT_EQ(Find(proc).size(), 1u);
}

TEST_F(FindInFilesEngineTest, FilesAndFoldersWithoutPermissionAreReported)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: a file or folder without permissions is still read";
    Write("a.txt", "hit\n");
    Write("sub/b.txt", "hit\n");
    Write("locked/c.txt", "hit\n");
    Write("secret.txt", "hit\n");
    // The empty set takes away every permission, the owner's included.
    ASSERT_TRUE(QFile::setPermissions(Root() + "/locked", QFileDevice::Permissions()));
    ASSERT_TRUE(QFile::setPermissions(Root() + "/secret.txt", QFileDevice::Permissions()));
    EXPECT_EQ(Find(Options("hit", "*.txt", true)),
              (std::vector<Row>{{"a.txt", 1, 1, "hit"}, {"sub/b.txt", 1, 1, "hit"}}));
    // The root's own file is reported before the subfolder. For the locked folder only its own
    // path appears, since the names inside it cannot be listed.
    EXPECT_EQ(m_unreadable, (std::vector<std::string>{"secret.txt: Permission denied",
                                                      "locked: Permission denied"}));
    // The owner's rights are given back so that the temporary folder can be removed with its
    // contents.
    QFile::setPermissions(Root() + "/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner);
}

TEST_F(FindInFilesEngineTest, ManyFilesArriveInListingOrderWithAnyNumberOfThreads)
{
    std::vector<Row> expected;
    for (int i = 0; i < 300; ++i) {
        const QString name = QString("f%1.txt").arg(i, 3, 10, QChar('0'));
        std::string bytes;
        // Every third file is empty and gives no row. The others differ much in size: file 135
        // starts with 135 * 37 = 4995 bytes of filler, file 138 with only 5106 % 5000 = 106.
        // Threads may therefore finish them out of order, while the results must still arrive by
        // name.
        if (i % 3 != 1) {
            bytes = std::string(size_t(i) * 37 % 5000, 'x') + "\nhit " + std::to_string(i) + "\n";
            expected.push_back(Row{name, 2, 1, "hit " + std::to_string(i)});
        }
        Write(name, bytes);
    }
    // Zero is allowed as a thread count and must give the same rows as the others.
    for (const int threads : {0, 1, 2, 7})
        EXPECT_EQ(Find(Options("hit"), threads), expected) << threads;
}

TEST_F(FindInFilesEngineTest, AStopFlagEndsTheSearch)
{
    for (int i = 0; i < 200; ++i)
        Write(QString("f%1.txt").arg(i, 3, 10, QChar('0')), "hit\n");
    FindInFilesOptions options = Options("hit");
    // The engine is called without Find here, so the root has to be set by hand.
    options.root = Root();
    std::atomic<bool> stop = false;
    int files = 0;
    FindInFilesEngine engine;
    EXPECT_TRUE(engine.Run(
        options,
        [&](FileHits&&) {
            ++files;
            // The flag is set while the first file is being handed over. Results that other
            // threads already have ready must not be delivered after that.
            stop = true;
        },
        &stop, 2));
    EXPECT_EQ(files, 1);

    files = 0;
    // The engine does not clear the flag: it is still set from the first run, so this run hands
    // over nothing.
    engine.Run(options, [&](FileHits&&) { ++files; }, &stop, 2);
    EXPECT_EQ(files, 0);
}

// The same engine runs three times with looser options each time. Anything kept from an earlier
// run would show as missing columns: in "x X xy" the hits grow from 1 to 1 and 3, and then to 1, 3
// and 5.
TEST_F(FindInFilesEngineTest, OneEngineSearchesEachRunWithThatRunsOptions)
{
    Write("a.txt", "x X xy");
    FindInFilesEngine engine;
    const auto columns = [&](const FindInFilesOptions& options) {
        std::vector<std::int64_t> found;
        engine.Run(options, [&](FileHits&& file) {
            for (const FindHit& hit : file.hits)
                found.push_back(hit.column);
        });
        return found;
    };
    FindInFilesOptions options = Options("x", {}, false, true, true);
    options.root = Root();
    EXPECT_EQ(columns(options), (std::vector<std::int64_t>{1}));
    options.matchCase = false;
    EXPECT_EQ(columns(options), (std::vector<std::int64_t>{1, 3}));
    options.wholeWord = false;
    EXPECT_EQ(columns(options), (std::vector<std::int64_t>{1, 3, 5}));
}

TEST(FindInFilesSearchBytesTest, SearchesBytesAsAFile)
{
    const std::vector<FindHit> hits = FindInFilesEngine::SearchBytes("x Hit\nhit\r\n", "HIT", 0);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].line, 1);
    EXPECT_EQ(hits[0].column, 3);
    EXPECT_EQ(hits[0].lineText, "x Hit");
    EXPECT_EQ(hits[1].line, 2);
    EXPECT_EQ(hits[1].column, 1);
    EXPECT_EQ(hits[1].lineText, "hit");
    const int matchCase = FindInFilesEngine::MatchCase;
    // With the case kept, "Hit" on the first line no longer matches and only the second line is
    // left.
    EXPECT_EQ(FindInFilesEngine::SearchBytes("x Hit\nhit\r\n", "hit", matchCase).size(), 1u);
    EXPECT_TRUE(FindInFilesEngine::SearchBytes("abc", "", 0).empty());
    // Lines are searched one at a time, so a text that contains a line feed cannot match, even
    // where the same bytes stand in the input. The same goes for a zero byte, which ends the
    // searched part of a line.
    EXPECT_TRUE(FindInFilesEngine::SearchBytes("a\nb", "a\nb", 0).empty());
    EXPECT_TRUE(FindInFilesEngine::SearchBytes("a\0b"s, "a\0b"s, 0).empty());
}

// ---------------------------------------------------------------------------
// The command line

struct CommandResult
{
    int status;
    std::string out;
    std::string err;
};

// Takes over the file: it is read from the start and then closed, which also deletes a file made
// by tmpfile. The caller must not use it afterwards.
std::string ReadBack(std::FILE* file)
{
    // Written data has to be flushed and the position reset before the same stream may be read.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char block[4096];
    while (const std::size_t got = std::fread(block, 1, sizeof block, file))
        text.append(block, got);
    std::fclose(file);
    return text;
}

// Runs the command inside the test process, with temporary files in place of standard output and
// standard error, so both can be compared as text.
CommandResult RunCommand(const QStringList& arguments)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = RunFindInFilesCommand(arguments, out, err);
    return CommandResult{status, ReadBack(out), ReadBack(err)};
}

// Takes the temporary folder and the Write helper from the engine's fixture.
class FindInFilesCommandTest : public FindInFilesEngineTest
{
};

TEST_F(FindInFilesCommandTest, PrintsOneLinePerHitAndTheCount)
{
    Write("a.xml", "<id>\n  (id) id_x\r\n");
    Write("b.txt", "ID\n");
    Write("sub/c.xml", "id\n");
    const std::string root = Root().toStdString();
    const CommandResult result =
        RunCommand({"--find-in-files", "id", "--root", Root(), "--types", "*.xml", "--subfolders"});
    EXPECT_EQ(result.status, 0);
    // Without the whole word option "id_x" is a hit too, at column 8. The carriage return of the
    // second line is not printed, and b.txt is left out by the pattern.
    EXPECT_EQ(result.out, root + "/a.xml:1:2: <id>\n" + root + "/a.xml:2:4:   (id) id_x\n" + root
                  + "/a.xml:2:8:   (id) id_x\n" + root + "/sub/c.xml:1:1: id\n4 item(s) found.\n");
    EXPECT_EQ(result.err, "");

    // The slash at the end of the root must not be doubled in the printed paths. With the case
    // kept only b.txt matches, and sub is not entered without the option for it.
    const CommandResult whole = RunCommand({"--find-in-files", "ID", "--whole-word", "--match-case",
                                            "--root", Root() + "/"});
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.out, root + "/b.txt:1:1: ID\n1 item(s) found.\n");
}

TEST_F(FindInFilesCommandTest, NamesWithLineEndsOrBackslashesStayOnOneLine)
{
    Write("a\nb.txt", "id\n");
    Write("c\\d.txt", "id\n");
    const std::string root = Root().toStdString();
    const CommandResult result = RunCommand({"--find-in-files", "id", "--root", Root()});
    EXPECT_EQ(result.status, 0);
    // A line feed in a name is printed as a backslash and an n. A real backslash is doubled, so
    // the two cannot be confused.
    EXPECT_EQ(result.out, root + "/a\\nb.txt:1:1: id\n" + root + "/c\\\\d.txt:1:1: id\n"
                  + "2 item(s) found.\n");
}

TEST_F(FindInFilesCommandTest, NothingFoundIsStatusOne)
{
    Write("a.txt", "text\n");
    const CommandResult result = RunCommand({"--find-in-files", "absent", "--root", Root()});
    // Status 1 tells a script that the search ran but found nothing; the count is still printed.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "0 item(s) found.\n");
}

TEST_F(FindInFilesCommandTest, BadArgumentsAndUnlistableRootsAreStatusTwo)
{
    // Covers a missing text, a missing root, options without their value, an unknown option and an
    // empty root. Each must end before any search output, with a message that names the command.
    for (const QStringList& arguments :
         {QStringList{"--find-in-files"}, QStringList{"--find-in-files", "x"},
          QStringList{"--find-in-files", "x", "--root"},
          QStringList{"--find-in-files", "x", "--root", Root(), "--bogus"},
          QStringList{"--find-in-files", "x", "--root", Root(), "--types"},
          QStringList{"--find-in-files", "x", "--root", ""}}) {
        const CommandResult result = RunCommand(arguments);
        EXPECT_EQ(result.status, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("--find-in-files"), std::string::npos);
    }
    const CommandResult missing =
        RunCommand({"--find-in-files", "x", "--root", Root() + "/missing"});
    // The arguments are well formed here, but the root cannot be listed. That is status 2 and not
    // 1, there is no count line, and the message names the path.
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("missing"), std::string::npos);
}

TEST_F(FindInFilesCommandTest, UnreadablePathsGoToStandardErrorAndLeaveTheStatus)
{
    Write("a.txt", "text\n");
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(Root() + "/b.txt").constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(Root() + "/c.txt").constData(), 0600), 0);
    const std::string root = Root().toStdString();
    // Both runs must report the same two paths, as the text searched for has no part in whether a
    // file can be opened.
    const std::string err = "orvane: cannot read " + root + "/b.txt: No such file or directory\n"
        "orvane: cannot read " + root + "/c.txt: Not a regular file\n";
    const CommandResult found = RunCommand({"--find-in-files", "text", "--root", Root()});
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, root + "/a.txt:1:1: text\n1 item(s) found.\n");
    EXPECT_EQ(found.err, err);
    const CommandResult nothing = RunCommand({"--find-in-files", "absent", "--root", Root()});
    // Unreadable paths do not turn this into status 2; only the number of hits decides between 0
    // and 1.
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.out, "0 item(s) found.\n");
    EXPECT_EQ(nothing.err, err);
}

TEST(FindInFilesCommandLineTest, RecognisesTheCommandAndDescribesIt)
{
    EXPECT_TRUE(IsFindInFilesCommand({"--find-in-files", "x"}));
    EXPECT_FALSE(IsFindInFilesCommand({"file.xml"}));
    EXPECT_FALSE(IsFindInFilesCommand({}));
    // The option counts only as the first argument. After a file name it does not select the
    // command.
    EXPECT_FALSE(IsFindInFilesCommand({"file.xml", "--find-in-files"}));
    const std::string usage = CommandLineUsage();
    // The usage text has to name every option and also the labels of the matching dialog fields.
    for (const char* word : {"orvane [FILE...]", "--find-in-files", "--root", "--types", "--subfolders",
                             "--match-case", "--whole-word", "--help", "Find what", "Root path",
                             "File types", "Search subfolders", "Match case",
                             "Match whole word only"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}

}  // namespace
