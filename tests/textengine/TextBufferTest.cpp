/*
 * Checks the text buffer, the line store beneath it and the contexts that describe a change, by
 * comparing the resulting text and a log of what the listeners were told. RecordingView and
 * LoggingBuffer append to one shared list of strings, so a single comparison covers the content of
 * the notifications and their order relative to the modified flag. Where only one edit is of
 * interest, the buffer is filled before the view is attached, which keeps the filling out of the
 * log. TextPoint holds the character first and the line second, while the buffer's calls take the
 * line first, so the tables read the other way round from the calls.
 */
#include "textengine/LineStore.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextBufferListener.h"
#include "BufferLines.h"
#include "CaseName.h"
#include "TextPointPrinting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Log = std::vector<std::string>;
using testing::PrintToString;
using CaseNaming::PrintTo;

// Pads to four digits, so the hints read the same as in the expected entries, such as 0x0300 or
// 0x1000.
std::string Hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

// Writes every change it is told about, and who made it, into a shared log.
class RecordingView : public TextBufferListener
{
public:
    // The log is held by reference, so it has to be declared before the views and outlive them.
    RecordingView(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}

    void OnBufferChanged(TextBufferListener* source, const EditContext* context, unsigned hints,
                         int line) override
    {
        std::string entry = m_name + " src=";
        // Casting a null source gives null again, so changes without a source are logged as
        // "null".
        const auto* from = dynamic_cast<RecordingView*>(source);
        entry += from ? from->m_name : "null";
        if (context) {
            entry += context->kind == EditContext::Insertion ? " ins " : " del ";
            entry += PrintToString(context->start) + "-" + PrintToString(context->end);
        }
        entry += " " + Hex(hints) + " line " + std::to_string(line);
        m_log.push_back(entry);
        // Detaching comes last, so the entry is complete, and it happens while the buffer is still
        // going through its views.
        if (detachOnChange)
            detachOnChange->DetachView(this);
    }

    CTextBuffer* detachOnChange = nullptr;

private:
    std::string m_name;
    Log& m_log;
};

// Logs the modified flag going into the same log as the views, so the order
// of notification and flag change shows.
class LoggingBuffer : public CTextBuffer
{
public:
    explicit LoggingBuffer(Log& log) : m_log(log) {}
    // Logs before passing the call on. The edits reach this override through the base class, which
    // puts the flag change in line with the notifications.
    void SetModified(bool flag) override
    {
        m_log.push_back(flag ? "SetModified(true)" : "SetModified(false)");
        CTextBuffer::SetModified(flag);
    }

private:
    Log& m_log;
};

TEST(TextBufferTest, CreateEmptyHoldsOneEmptyLineAndTellsViewsToReload)
{
    Log log;
    CTextBuffer buffer;
    RecordingView view("v", log);
    buffer.AttachView(&view);
    EXPECT_FALSE(buffer.IsLoaded());
    EXPECT_EQ(0, buffer.LineCount());

    ASSERT_TRUE(buffer.CreateEmpty(LineEndCr));
    EXPECT_TRUE(buffer.IsLoaded());
    EXPECT_EQ(std::vector<std::string>{""}, LinesOf(buffer));
    EXPECT_EQ(LineEndCr, buffer.LineEndStyle());
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_FALSE(buffer.IsReadOnly());
    // 0x1000 is the reload hint, and line -1 means that no single line is concerned.
    EXPECT_EQ(Log{"v src=null 0x1000 line -1"}, log);

    // A second CreateEmpty starts over: edits, history and states are gone.
    int endLine = 0, endChar = 0;
    // InsertEdit leaves an undo record for the second CreateEmpty to drop. Read-only is set only
    // afterwards, because a read-only buffer would refuse the edit; CreateEmpty itself is not
    // refused.
    ASSERT_TRUE(buffer.InsertEdit(nullptr, 0, 0, "x\r\ny", endLine, endChar, ActionTyping));
    buffer.SetReadOnly(true);
    ASSERT_TRUE(buffer.CreateEmpty(LineEndCrLf));
    EXPECT_EQ(std::vector<std::string>{""}, LinesOf(buffer));
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_FALSE(buffer.IsReadOnly());
    EXPECT_FALSE(buffer.CanUndo());
    EXPECT_EQ(0, buffer.UndoRecordCount());
}

TEST(TextBufferTest, ClearDropsTheTextButKeepsTheStates)
{
    CTextBuffer buffer;
    Fill(buffer, {"a", "b"});
    buffer.SetModified(true);
    buffer.Clear();
    EXPECT_FALSE(buffer.IsLoaded());
    EXPECT_EQ(0, buffer.LineCount());
    // Unlike CreateEmpty, Clear leaves the modified flag as it was and does not leave an empty
    // line behind.
    EXPECT_TRUE(buffer.IsModified());
}

TEST(TextBufferTest, AddLineAndExtendLine)
{
    CTextBuffer buffer;
    Fill(buffer, {"first"});
    buffer.AddLine("last");                         // appended, measured
    buffer.AddLine("mid", -1, 1);                   // before line 1
    buffer.AddLine(nullptr);                        // null text counts as 0 bytes
    buffer.AddLine("z\0ero", 5, 0);                 // a given length keeps zero bytes
    buffer.ExtendLine(1, "+more");
    // The length has to be given here, as measuring the text would stop at the zero byte in front.
    buffer.ExtendLine(2, "\0x", 2);
    buffer.ExtendLine(3, nullptr);                  // nothing
    EXPECT_EQ((std::vector<std::string>{std::string("z\0ero", 5), "first+more",
                                        std::string("mid\0x", 5), "last", ""}),
              LinesOf(buffer));
}

TEST(TextBufferTest, NewLinesTakeNoFlagsAndFlagsFollowTheirLines)
{
    CTextBuffer buffer;
    Fill(buffer, {"a", "b", "c"});
    buffer.ChangeLineFlag(1, BookmarkFlag, true, false);
    buffer.ChangeLineFlag(2, 0x4, true, true);

    buffer.AddLine("new", -1, 0);
    EXPECT_EQ(0u, buffer.LineFlags(0));
    EXPECT_EQ(BookmarkFlag, buffer.LineFlags(2));
    EXPECT_EQ(0x4u, buffer.LineFlags(3));

    // Two lines inserted inside line 1 ("a"): the flag of "b" moves down two.
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertRaw(nullptr, 1, 1, "\r1\r2", endLine, endChar));
    EXPECT_EQ((std::vector<std::string>{"new", "a", "1", "2", "b", "c"}), LinesOf(buffer));
    EXPECT_EQ(0u, buffer.LineFlags(2));
    EXPECT_EQ(0u, buffer.LineFlags(3));
    EXPECT_EQ(4, buffer.NextBookmark(0));
    EXPECT_EQ(5, buffer.FindSingleFlag(0x4));

    // Removing lines 2..4 joins "1" with the tail of "b": flags of the
    // removed lines go with them, the first line keeps its own.
    ASSERT_TRUE(buffer.DeleteRaw(nullptr, 1, 1, 4, 0));
    EXPECT_EQ((std::vector<std::string>{"new", "ab", "c"}), LinesOf(buffer));
    EXPECT_EQ(-1, buffer.NextBookmark(0));
    EXPECT_EQ(2, buffer.FindSingleFlag(0x4));
}

struct CapacityCase
{
    const char* name;
    size_t created;
    size_t appended;
    size_t capacity;
};

// A new line reserves its length plus one byte, rounded up to a multiple of 16: 15 + 1 fits 16,
// while 16 + 1 needs 32. An append grows the line only when the new length exceeds the capacity.
// So 10 + 6 = 16 stays at 16 and 10 + 7 = 17 steps up to 32, although a new line of 16 bytes would
// get 32 at once.
const CapacityCase kCapacityCases[] = {
    {"empty line owns 16", 0, 0, 16},
    {"15 bytes fit 16", 15, 0, 16},
    {"16 bytes need 32", 16, 0, 32},
    {"filling the last byte keeps the size", 10, 6, 16},
    {"one byte more steps up", 10, 7, 32},
    {"exactly full after append", 16, 16, 32},
    {"append across two steps", 16, 17, 48},
    {"append to empty", 0, 100, 112},
};

class LineStoreCapacityTest : public testing::TestWithParam<CapacityCase>
{
};

TEST_P(LineStoreCapacityTest, EditedAndLoadedLinesFollowTheSixteenByteRule)
{
    const CapacityCase& c = GetParam();
    const std::string created(c.created, 'c');
    const std::string appended(c.appended, 'a');

    LineStore store;
    const std::string_view neighbour = "neighbour";
    store.AppendLoaded(created.data(), created.size());
    store.AppendLoaded(neighbour.data(), neighbour.size());
    const std::string_view text = created;
    store.Insert(2, &text, 1);
    EXPECT_EQ(LineStore::CapacityFor(c.created), store.Capacity(0));
    EXPECT_EQ(LineStore::CapacityFor(c.created), store.Capacity(2));

    store.Append(0, appended.data(), appended.size());
    store.Append(2, appended.data(), appended.size());
    EXPECT_EQ(c.capacity, store.Capacity(0));
    EXPECT_EQ(c.capacity, store.Capacity(2));
    EXPECT_EQ(created + appended, store.View(0));
    EXPECT_EQ(created + appended, store.View(2));
    // A loaded line growing inside or out of its slot leaves the next alone.
    EXPECT_EQ(neighbour, store.View(1));

    // Removing bytes never shrinks the allocation.
    store.RemoveBytes(2, 0, store.Length(2));
    EXPECT_EQ(0, store.Length(2));
    EXPECT_EQ(c.capacity, store.Capacity(2));
}

INSTANTIATE_TEST_SUITE_P(Cases, LineStoreCapacityTest, testing::ValuesIn(kCapacityCases),
                         CaseName<CapacityCase>);

TEST(LineStoreTest, ALongLineTypedIntoMovesOnlyNowAndThen)
{
    LineStore store;
    // Its slot is full, so the first key moves it.
    const std::string text(LineStore::kRoomyLength + 15, 'x');
    const std::string_view view = text;
    store.Insert(0, &view, 1);
    // The capacity is one more than the length, so the two bytes inserted next go past it by one.
    ASSERT_EQ(store.Capacity(0), text.size() + 1);
    store.InsertBytes(0, 0, "ab", 2);
    const std::size_t room = store.Capacity(0);
    EXPECT_GE(room, text.size() + text.size() / 8);
    const char* before = store.Text(0);
    // Thousands of keys later the line has not moved.
    for (int i = 0; i < 4000; ++i)
        store.InsertBytes(0, 0, "b", 1);
    // An unchanged address shows that no insertion moved the text. This relies on the room gained
    // by the first insertion being enough for 4000 more bytes.
    EXPECT_EQ(before, store.Text(0));
    EXPECT_EQ(room, store.Capacity(0));
    EXPECT_EQ(store.View(0).substr(0, 4002), std::string(4000, 'b') + "ab");
    EXPECT_EQ(store.Length(0), int(text.size()) + 4002);
}

TEST(LineStoreTest, InsertingBytesInsideALineGrowsByTheSameRule)
{
    LineStore store;
    const std::string_view text = "0123456789abcde";  // 15 bytes, capacity 16
    store.Insert(0, &text, 1);
    store.InsertBytes(0, 5, "X", 1);
    EXPECT_EQ(16u, store.Capacity(0));
    // The first insertion filled the 16 bytes exactly. Two more make 18, which needs 32.
    store.InsertBytes(0, 0, "YZ", 2);
    EXPECT_EQ(32u, store.Capacity(0));
    EXPECT_EQ("YZ01234X56789abcde", store.View(0));
}

TEST(TextBufferTest, NumberedBookmarkSetUniquelyMovesFromItsOldLine)
{
    Log log;
    LoggingBuffer buffer(log);
    Fill(buffer, std::vector<std::string>(12, "x"));
    const std::uint32_t bookmark3 = 1u << 3;
    buffer.ChangeLineFlag(4, bookmark3, true, true);
    RecordingView view("v", log);
    buffer.AttachView(&view);

    buffer.ChangeLineFlag(10, bookmark3, true, true);
    // Setting a flag uniquely clears it on the old line first and then sets it on the new one,
    // with a notification for both. Had the modified flag been touched, LoggingBuffer would have
    // added an entry here too.
    EXPECT_EQ((Log{"v src=null 0x0300 line 4", "v src=null 0x0300 line 10"}), log);
    EXPECT_EQ(0u, buffer.LineFlags(4));
    EXPECT_EQ(bookmark3, buffer.LineFlags(10));
    EXPECT_FALSE(buffer.IsModified());  // flags are not part of the text
    EXPECT_EQ(0, buffer.UndoRecordCount());
}

TEST(TextBufferTest, FlagChangesThatChangeNothingAreSilent)
{
    Log log;
    CTextBuffer buffer;
    Fill(buffer, {"a", "b", "c"});
    buffer.ChangeLineFlag(1, 0x2, true, false);
    RecordingView view("v", log);
    buffer.AttachView(&view);

    buffer.ChangeLineFlag(0, 0x3, true, false);          // two bits
    buffer.ChangeLineFlag(0, 0, true, false);            // no bit
    buffer.ChangeLineFlag(1, 0x2, true, true);           // already set
    buffer.ChangeLineFlag(0, 0x2, false, false);         // already clear
    buffer.ChangeLineFlag(-1, BookmarkFlag, false, false);  // no line has it
    EXPECT_EQ(Log{}, log);
    EXPECT_EQ((std::vector<std::uint32_t>{0, 0x2, 0}),
              (std::vector<std::uint32_t>{buffer.LineFlags(0), buffer.LineFlags(1),
                                          buffer.LineFlags(2)}));

    // Line -1 stands for the first line carrying the bit.
    buffer.ChangeLineFlag(-1, 0x2, false, true);
    EXPECT_EQ(Log{"v src=null 0x0300 line 1"}, log);
    EXPECT_EQ(0u, buffer.LineFlags(1));
}

TEST(TextBufferTest, FindSingleFlagWantsExactlyOneBit)
{
    CTextBuffer buffer;
    Fill(buffer, {"a", "b", "c"});
    buffer.ChangeLineFlag(1, 0x1, true, true);
    buffer.ChangeLineFlag(2, 0x2, true, true);
    EXPECT_EQ(1, buffer.FindSingleFlag(0x1));
    EXPECT_EQ(2, buffer.FindSingleFlag(0x2));
    EXPECT_EQ(-1, buffer.FindSingleFlag(0x3));
    EXPECT_EQ(-1, buffer.FindSingleFlag(0x4));
    EXPECT_EQ(1, buffer.FirstLineWithFlag(0x3));
}

TEST(TextBufferTest, BookmarkSearchWrapsAround)
{
    struct Case
    {
        std::vector<int> marked;
        int from;
        int next;
        int prev;
    };
    // The search starts beside the given line and reaches that line last. With 2 and 5 marked,
    // going back from 2 wraps round to 5; with only 3 marked, both directions from 3 come back to
    // 3. Without a mark the result is -1.
    const Case cases[] = {
        {{2, 5}, 0, 2, 5}, {{2, 5}, 2, 5, 5}, {{2, 5}, 3, 5, 2}, {{2, 5}, 5, 2, 2},
        {{2, 5}, 7, 2, 5}, {{3}, 3, 3, 3},    {{}, 3, -1, -1},   {{0}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CTextBuffer buffer;
        Fill(buffer, std::vector<std::string>(8, "x"));
        for (int line : c.marked)
            buffer.ChangeLineFlag(line, BookmarkFlag, true, false);
        // Numbered bookmarks are not what the search looks for.
        buffer.ChangeLineFlag(1, 0x1, true, true);
        SCOPED_TRACE("from line " + std::to_string(c.from) + ", " +
                     std::to_string(c.marked.size()) + " marked");
        EXPECT_EQ(c.next, buffer.NextBookmark(c.from));
        EXPECT_EQ(c.prev, buffer.PrevBookmark(c.from));
    }
}

TEST(TextBufferTest, CopyRange)
{
    struct Case
    {
        const char* name;
        // The end is exclusive: characters 1 to 3 of "abc" give "bc".
        int startLine, startChar, endLine, endChar;
        const char* lineEnd;
        // A std::string, not a C string, because two of the results contain a zero byte.
        std::string expected;
    };
    const Case cases[] = {
        {"inside one line", 0, 1, 0, 3, nullptr, "bc"},
        {"empty range", 1, 2, 1, 2, nullptr, ""},
        {"two lines, default CR LF", 0, 1, 1, 2, nullptr, "bc\r\nde"},
        {"whole text, own line end", 0, 0, 4, 2, "\n", "abc\ndefg\n\nx\0y\nhi"s},
        {"end of a line to start of the next", 1, 4, 2, 0, nullptr, "\r\n"},
        {"zero byte inside", 3, 0, 3, 3, nullptr, "x\0y"s},
    };
    // A buffer of another style still gets CR LF by default.
    CTextBuffer buffer;
    Fill(buffer, {"abc", "defg", "", "x\0y"s, "hi"}, LineEndLf);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected,
                  buffer.CopyRange(c.startLine, c.startChar, c.endLine, c.endChar, c.lineEnd));
    }
}

struct InsertCase
{
    const char* name;
    std::vector<std::string> before;
    TextPoint at;
    std::string text;
    std::vector<std::string> after;
    // The position just behind the inserted text, which the buffer returns and also sends in the
    // context.
    TextPoint end;
    unsigned hints;
};

const InsertCase kInsertCases[] = {
    {"CR and CR LF break lines", {""}, {0, 0}, "a\rb\r\nc", {"a", "b", "c"}, {1, 2}, 0x0003},
    {"lone LF is a byte", {""}, {0, 0}, "a\nb", {"a\nb"}, {3, 0}, 0x0101},
    {"empty text", {"xy"}, {1, 0}, "", {"xy"}, {1, 0}, 0x0101},
    {"inside a line", {"abcd"}, {2, 0}, "12", {"ab12cd"}, {4, 0}, 0x0101},
    {"tail moves to the last piece", {"abcd"}, {2, 0}, "12\r34", {"ab12", "34cd"}, {2, 1},
     0x0003},
    {"trailing line end", {"ab", "z"}, {1, 0}, "X\r\n", {"aX", "b", "z"}, {0, 1}, 0x0003},
    {"two CRs make an empty line", {"ab"}, {1, 0}, "\r\r", {"a", "", "b"}, {0, 2}, 0x0003},
    {"CR CR LF", {"ab"}, {2, 0}, "\r\r\n", {"ab", "", ""}, {0, 2}, 0x0003},
    {"LF CR", {""}, {0, 0}, "\n\r", {"\n", ""}, {0, 1}, 0x0003},
    {"zero byte is kept", {"ab"}, {1, 0}, std::string("\0\r\0", 3),
     {std::string("a\0", 2), std::string("\0b", 2)}, {1, 1}, 0x0003},
    {"into a middle line", {"l0", "l1", "l2"}, {1, 1}, "A\rB", {"l0", "lA", "B1", "l2"},
     {1, 2}, 0x0003},
    {"at the end of the last line", {"l0", "l1"}, {2, 1}, "\r", {"l0", "l1", ""}, {0, 2},
     0x0003},
};

class InsertRawTest : public testing::TestWithParam<InsertCase>
{
};

TEST_P(InsertRawTest, SplitsAtCarriageReturnsAndTellsTheViews)
{
    const InsertCase& c = GetParam();
    Log log;
    LoggingBuffer buffer(log);
    Fill(buffer, c.before);
    RecordingView first("v1", log);
    RecordingView second("v2", log);
    buffer.AttachView(&first);
    buffer.AttachView(&second);

    // Starts at -1, a value no case expects, so a result that is not written back would show.
    int endLine = -1, endChar = -1;
    ASSERT_TRUE(buffer.InsertRaw(&second, c.at.y, c.at.x, c.text, endLine, endChar));
    EXPECT_EQ(c.after, LinesOf(buffer));
    EXPECT_EQ(c.end, (TextPoint{endChar, endLine}));
    const std::string change = " ins " + PrintToString(c.at) + "-" + PrintToString(c.end) + " " +
                               Hex(c.hints) + " line " + std::to_string(c.at.y);
    // Every view in attach order, the source included, then the flag.
    EXPECT_EQ((Log{"v1 src=v2" + change, "v2 src=v2" + change, "SetModified(true)"}), log);
    EXPECT_TRUE(buffer.IsModified());
}

INSTANTIATE_TEST_SUITE_P(Cases, InsertRawTest, testing::ValuesIn(kInsertCases),
                         CaseName<InsertCase>);

struct DeleteCase
{
    const char* name;
    TextPoint start;
    TextPoint end;
    std::vector<std::string> after;
    unsigned hints;
};

// The start is included and the end is not: from (2, 0) to (1, 1) leaves "ab" + "fgh". Deleting
// everything still leaves one empty line. The hints follow the same rule as for insertions, and an
// empty range is also announced.
const DeleteCase kDeleteCases[] = {
    {"inside one line", {1, 0}, {3, 0}, {"ad", "efgh", "ijkl"}, 0x0101},
    {"empty range", {2, 1}, {2, 1}, {"abcd", "efgh", "ijkl"}, 0x0101},
    {"across a line end", {2, 0}, {1, 1}, {"abfgh", "ijkl"}, 0x0003},
    {"just the line end", {4, 0}, {0, 1}, {"abcdefgh", "ijkl"}, 0x0003},
    {"everything", {0, 0}, {4, 2}, {""}, 0x0003},
    {"whole middle line", {0, 1}, {0, 2}, {"abcd", "ijkl"}, 0x0003},
};

class DeleteRawTest : public testing::TestWithParam<DeleteCase>
{
};

TEST_P(DeleteRawTest, RemovesTheRangeAndTellsTheViews)
{
    const DeleteCase& c = GetParam();
    Log log;
    LoggingBuffer buffer(log);
    Fill(buffer, {"abcd", "efgh", "ijkl"});
    RecordingView view("v", log);
    buffer.AttachView(&view);

    ASSERT_TRUE(buffer.DeleteRaw(nullptr, c.start.y, c.start.x, c.end.y, c.end.x));
    EXPECT_EQ(c.after, LinesOf(buffer));
    EXPECT_EQ((Log{"v src=null del " + PrintToString(c.start) + "-" + PrintToString(c.end) + " " +
                       Hex(c.hints) + " line " + std::to_string(c.start.y),
                   "SetModified(true)"}),
              log);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteRawTest, testing::ValuesIn(kDeleteCases),
                         CaseName<DeleteCase>);

// Callers hand in views of text they hold, the buffer's own lines included.
TEST(TextBufferTest, TextTakenFromTheLineBeingEditedIsInsertedWhole)
{
    struct Case
    {
        const char* name;
        std::string line;
        size_t from, count;
        int at;
    };
    const Case cases[] = {
        {"fits the allocation", "abcdefgh", 0, 4, 2},
        {"outgrows the allocation", "abcdefghijklmn", 0, 14, 2},
        {"whole line at its end", "0123456789", 0, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextBuffer buffer;
        // The line under test goes in front of the "x", which is then deleted, so it is built by
        // edits and has undo records of its own.
        Fill(buffer, {"x"});
        int endLine = 0, endChar = 0;
        ASSERT_TRUE(buffer.InsertEdit(nullptr, 0, 0, c.line, endLine, endChar, ActionPaste));
        ASSERT_TRUE(buffer.DeleteEdit(nullptr, 0, int(c.line.size()), 0,
                                      int(c.line.size()) + 1, ActionDelete));
        std::string expected = c.line;
        expected.insert(size_t(c.at), c.line.substr(c.from, c.count));

        // The text passed in is a view into the very line being edited, so the insertion may shift
        // or move the bytes it still has to read. With 8 + 4 = 12 bytes the line stays within 16;
        // with 14 + 14 = 28 it has to grow.
        ASSERT_TRUE(buffer.InsertEdit(nullptr, 0, c.at, buffer.Line(0).substr(c.from, c.count),
                                      endLine, endChar, ActionPaste));
        EXPECT_EQ(expected, buffer.Line(0));
        TextPoint point;
        // Takes back only the last insertion, not the edits that built the line.
        ASSERT_TRUE(buffer.Undo(point));
        EXPECT_EQ(c.line, buffer.Line(0));
        ASSERT_TRUE(buffer.Redo(point));
        EXPECT_EQ(expected, buffer.Line(0));
    }
}

TEST(TextBufferTest, ModifiedIsSetOnlyOnce)
{
    Log log;
    LoggingBuffer buffer(log);
    Fill(buffer, {"abc"});
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertRaw(nullptr, 0, 0, "x", endLine, endChar));
    // This restores the original text, but the flag stays set, and since it is already set
    // SetModified is not called again.
    ASSERT_TRUE(buffer.DeleteRaw(nullptr, 0, 0, 0, 1));
    EXPECT_EQ(Log{"SetModified(true)"}, log);
}

TEST(TextBufferTest, ReadOnlyBufferRefusesEditsSilently)
{
    Log log;
    LoggingBuffer buffer(log);
    Fill(buffer, {"abc", "def"});
    buffer.SetReadOnly(true);
    RecordingView view("v", log);
    buffer.AttachView(&view);

    int endLine = -1, endChar = -1;
    EXPECT_FALSE(buffer.InsertRaw(nullptr, 0, 1, "x\ry", endLine, endChar));
    EXPECT_FALSE(buffer.DeleteRaw(nullptr, 0, 1, 1, 1));
    EXPECT_FALSE(buffer.InsertEdit(nullptr, 0, 1, "x", endLine, endChar, ActionTyping));
    EXPECT_FALSE(buffer.DeleteEdit(nullptr, 0, 0, 0, 1, ActionDelete));
    EXPECT_EQ((std::vector<std::string>{"abc", "def"}), LinesOf(buffer));
    // A refused edit neither notifies the views nor touches the modified flag, not even with text
    // that has line breaks.
    EXPECT_EQ(Log{}, log);
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_EQ(0, buffer.UndoRecordCount());

    buffer.SetReadOnly(false);
    EXPECT_TRUE(buffer.InsertRaw(nullptr, 0, 1, "x", endLine, endChar));
    EXPECT_EQ("axbc", buffer.Line(0));
}

TEST(TextBufferTest, DetachedViewsAreNoLongerTold)
{
    Log log;
    CTextBuffer buffer;
    Fill(buffer, {"abc"});
    RecordingView once("once", log);
    RecordingView twice("twice", log);
    RecordingView leaving("leaving", log);
    buffer.AttachView(&twice);
    buffer.AttachView(&leaving);
    buffer.AttachView(&once);
    // Attaching the same view again adds a second entry, so it is told twice for one change.
    buffer.AttachView(&twice);
    // A view may detach itself while it is being told.
    leaving.detachOnChange = &buffer;

    // "once" comes right behind the view that detaches itself and must not be skipped. As the
    // source it is told as well.
    buffer.NotifyViews(&once, nullptr, HintReload, -1);
    EXPECT_EQ((Log{"twice src=once 0x1000 line -1", "leaving src=once 0x1000 line -1",
                   "once src=once 0x1000 line -1", "twice src=once 0x1000 line -1"}),
              log);

    log.clear();
    buffer.DetachView(&twice);  // the first entry only
    buffer.NotifyViews(nullptr, nullptr, HintLineCount, 3);
    EXPECT_EQ((Log{"once src=null 0x0002 line 3", "twice src=null 0x0002 line 3"}), log);
}

struct AdjustCase
{
    const char* name;
    EditContext::Kind kind;
    TextPoint start;
    TextPoint end;
    TextPoint point;
    TextPoint expected;
};

constexpr auto Ins = EditContext::Insertion;
constexpr auto Del = EditContext::Deletion;

const AdjustCase kAdjustCases[] = {
    // Two lines' worth inserted at (4, 7), ending at (2, 9).
    {"insert: point at the insertion stays", Ins, {4, 7}, {2, 9}, {4, 7}, {4, 7}},
    {"insert: point before it stays", Ins, {4, 7}, {2, 9}, {1, 7}, {1, 7}},
    {"insert: point after it follows to the last line", Ins, {4, 7}, {2, 9}, {5, 7}, {3, 9}},
    {"insert: later line moves down", Ins, {4, 7}, {2, 9}, {0, 8}, {0, 10}},
    {"insert: earlier line stays", Ins, {4, 7}, {2, 9}, {9, 6}, {9, 6}},
    {"insert: within one line", Ins, {4, 7}, {7, 7}, {6, 7}, {9, 7}},
    {"insert: within one line, later line", Ins, {4, 7}, {7, 7}, {1, 8}, {1, 8}},
    // (2, 1)-(3, 2) removed.
    {"delete: after the end on the end line", Del, {2, 1}, {3, 2}, {5, 2}, {4, 1}},
    {"delete: at the end", Del, {2, 1}, {3, 2}, {3, 2}, {2, 1}},
    {"delete: inside, on the end line", Del, {2, 1}, {3, 2}, {1, 2}, {2, 1}},
    {"delete: inside, on the start line", Del, {2, 1}, {3, 2}, {7, 1}, {2, 1}},
    {"delete: at the start", Del, {2, 1}, {3, 2}, {2, 1}, {2, 1}},
    {"delete: before the start", Del, {2, 1}, {3, 2}, {1, 1}, {1, 1}},
    {"delete: later line moves up", Del, {2, 1}, {3, 2}, {0, 4}, {0, 3}},
    {"delete: earlier line stays", Del, {2, 1}, {3, 2}, {9, 0}, {9, 0}},
    {"delete: middle line of the range", Del, {2, 1}, {3, 3}, {7, 2}, {2, 1}},
    {"delete: within one line, inside", Del, {2, 1}, {5, 1}, {4, 1}, {2, 1}},
    {"delete: within one line, after", Del, {2, 1}, {5, 1}, {7, 1}, {4, 1}},
    {"delete: within one line, later line", Del, {2, 1}, {5, 1}, {3, 2}, {3, 2}},
};

class AdjustPointTest : public testing::TestWithParam<AdjustCase>
{
};

TEST_P(AdjustPointTest, MovesHeldPointsAcrossTheChange)
{
    const AdjustCase& c = GetParam();
    const EditContext context(c.kind, c.start, c.end);
    // AdjustPoint changes the point in place, so it works on a copy of the constant case.
    TextPoint point = c.point;
    context.AdjustPoint(point);
    EXPECT_EQ(c.expected, point) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, AdjustPointTest, testing::ValuesIn(kAdjustCases),
                         CaseName<AdjustCase>);

// The contexts the buffer sends agree with the text it leaves: a caret
// moved by AdjustPoint lands on the same character.
TEST(TextBufferTest, AdjustedPointsStayOnTheirCharacter)
{
    CTextBuffer buffer;
    Fill(buffer, {"0123456789", "abcdefghij", "ABCDEFGHIJ"});
    struct Keeper : TextBufferListener
    {
        TextPoint caret{6, 1};  // 'g'
        void OnBufferChanged(TextBufferListener*, const EditContext* context, unsigned,
                             int) override
        {
            if (context)
                context->AdjustPoint(caret);
        }
    } keeper;
    buffer.AttachView(&keeper);
    int endLine = 0, endChar = 0;

    ASSERT_TRUE(buffer.InsertRaw(nullptr, 1, 2, "xx\r\nyyy\rz", endLine, endChar));
    EXPECT_EQ('g', buffer.Line(keeper.caret.y)[size_t(keeper.caret.x)]);
    ASSERT_TRUE(buffer.DeleteRaw(nullptr, 0, 3, 2, 1));
    EXPECT_EQ('g', buffer.Line(keeper.caret.y)[size_t(keeper.caret.x)]);
    ASSERT_TRUE(buffer.InsertRaw(nullptr, 0, 0, "\r\r", endLine, endChar));
    EXPECT_EQ('g', buffer.Line(keeper.caret.y)[size_t(keeper.caret.x)]);
    EXPECT_EQ((TextPoint{5, 3}), keeper.caret);
}

} // namespace
