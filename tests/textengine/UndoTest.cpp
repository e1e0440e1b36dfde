/*
 * Exercises the undo history of CTextBuffer: how edits form steps, where undo and redo put the
 * caret, and which state counts as saved. A test fills the buffer, edits it inside or outside an
 * undo group, then walks the history and compares lines, caret, labels and positions. The history
 * is counted in records, one per change, while Undo and Redo move by whole groups, so one call can
 * shift the position by several. Saving remembers a position, and the text counts as unmodified
 * only there. The last tests cover the size limit, read-only buffers and lines that contain CR
 * bytes.
 */
#include "textengine/TextBuffer.h"
#include "textengine/TextBufferListener.h"
#include "textengine/UndoGroup.h"
#include "BufferLines.h"
#include "CaseName.h"
#include "TextPointPrinting.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;
using CaseNaming::PrintTo;

// The label starts out as "stale" so that a call which finds nothing to undo must also clear it:
// the result is then "none:", whereas an untouched label would give "none:stale".
std::string UndoLabelOf(const CTextBuffer& buffer)
{
    QString label = QStringLiteral("stale");
    const bool known = buffer.UndoLabel(label);
    return (known ? "" : "none:") + label.toStdString();
}

std::string RedoLabelOf(const CTextBuffer& buffer)
{
    QString label = QStringLiteral("stale");
    const bool known = buffer.RedoLabel(label);
    return (known ? "" : "none:") + label.toStdString();
}

// An editing view: remembers what the buffer reports when its groups close.
struct EditingView : TextBufferListener
{
    // Required by the interface but of no interest here; the tests look at the report made when a
    // group closes.
    void OnBufferChanged(TextBufferListener*, const EditContext*, unsigned, int) override {}
    void OnEditAction(int action, std::string_view text) override
    {
        // Joined as code and text, so typing "X" is recorded as "4:X".
        actions.push_back(std::to_string(action) + ":" + std::string(text));
    }
    std::vector<std::string> actions;
};

// Googletest builds a new fixture for each test, so buffer, history and recorded actions never
// carry over from one test to another.
class UndoTest : public testing::Test
{
protected:
    // A typed character: merges with the step before unless it is a space.
    void Type(char c, TextBufferListener* closingView)
    {
        // The guard opens the group here and closes it when Type returns. A space passes false and
        // so begins a new step; other characters may join the step before.
        const UndoGroup group(buffer, closingView, c != ' ');
        int endLine = 0, endChar = 0;
        ASSERT_TRUE(buffer.InsertEdit(&view, caret.y, caret.x, std::string_view(&c, 1), endLine,
                                      endChar, ActionTyping));
        // TextPoint holds the column first and the line second, the reverse of the order
        // InsertEdit takes.
        caret = {endChar, endLine};
    }

    // Opens no group, so the change is a step of its own unless the caller has a group open. It
    // also names no view as the source.
    void Insert(int line, int ch, std::string_view text, int action = ActionTyping)
    {
        int endLine = 0, endChar = 0;
        ASSERT_TRUE(buffer.InsertEdit(nullptr, line, ch, text, endLine, endChar, action));
    }

    void Save()
    {
        // The last argument makes the present state the saved one; with false the file is written
        // but the buffer stays modified.
        ASSERT_TRUE(buffer.SaveFile(dir.filePath("saved.txt"), -1, true));
    }

    std::string SavedText() const
    {
        QFile file(dir.filePath("saved.txt"));
        // A text no test uses, so a file that cannot be read is not mistaken for an empty one.
        if (!file.open(QIODevice::ReadOnly))
            return "<unreadable>";
        return file.readAll().toStdString();
    }

    std::string Text() const
    {
        return buffer.CopyRange(0, 0, buffer.LineCount() - 1,
                                buffer.LineLength(buffer.LineCount() - 1));
    }

    QTemporaryDir dir;
    CTextBuffer buffer;
    EditingView view;
    TextPoint caret;
};

TEST_F(UndoTest, TypingUndoesInRunsThatASpaceEnds)
{
    // The editing view closes each typed character's group passing itself;
    // the result must not depend on that.
    for (bool closeWithView : {true, false}) {
        SCOPED_TRACE(closeWithView ? "closed with the view" : "closed without a view");
        // Filled again on each pass, so the second one starts without the first one's steps.
        Fill(buffer, {""});
        caret = {};
        // The s suffix makes a std::string. Looping over the plain literal would also type its
        // terminating NUL.
        for (char c : "ab cd"s)
            Type(c, closeWithView ? &view : nullptr);
        ASSERT_EQ(Lines{"ab cd"}, LinesOf(buffer));
        EXPECT_EQ("Typing", UndoLabelOf(buffer));

        TextPoint point{-1, -1};
        // "a" and "b" share a step; the space starts the next one, which "c" and "d" join. The
        // first undo therefore removes " cd" and the second "ab".
        ASSERT_TRUE(buffer.Undo(point));
        EXPECT_EQ(Lines{"ab"}, LinesOf(buffer));
        EXPECT_EQ((TextPoint{2, 0}), point);
        ASSERT_TRUE(buffer.Undo(point));
        EXPECT_EQ(Lines{""}, LinesOf(buffer));
        EXPECT_EQ((TextPoint{0, 0}), point);
        EXPECT_FALSE(buffer.CanUndo());

        ASSERT_TRUE(buffer.Redo(point));
        EXPECT_EQ(Lines{"ab"}, LinesOf(buffer));
        EXPECT_EQ((TextPoint{2, 0}), point);
    }
}

TEST_F(UndoTest, ChangesOutsideAGroupAreStepsOfTheirOwn)
{
    Fill(buffer, {"abc"});
    // Neither change has a group around it, so "d" and "e" become two steps although they are
    // adjacent.
    Insert(0, 3, "d", ActionDelete);
    Insert(0, 4, "e", ActionBackspace);
    // A merging group after a step that was closed without a view joins it.
    buffer.OpenUndoGroup(true);
    Insert(0, 5, "f");
    buffer.CloseUndoGroup();
    TextPoint point;
    // "f" joined the step of "e", so one undo removes both and leaves "abcd"; "d" needs a second.
    ASSERT_TRUE(buffer.Undo(point));
    EXPECT_EQ(Lines{"abcd"}, LinesOf(buffer));
    ASSERT_TRUE(buffer.Undo(point));
    EXPECT_EQ(Lines{"abc"}, LinesOf(buffer));
    EXPECT_FALSE(buffer.CanUndo());
}

// An editing command that leaves halfway, as a refused edit makes it, still
// closes its group: the next edit is a step of its own, not part of the
// command's.
TEST_F(UndoTest, GroupGuardClosesOnEarlyReturn)
{
    Fill(buffer, {"abc"});
    const auto command = [this](bool refused) {
        // The guard's destructor closes the group on both ways out of the lambda.
        const UndoGroup group(buffer, &view);
        Insert(0, 0, "1", ActionPaste);
        if (refused)
            return;
        Insert(0, 1, "2", ActionPaste);
    };
    command(true);
    EXPECT_FALSE(buffer.InUndoGroup());
    Insert(0, 4, "d", ActionTyping);

    TextPoint point;
    // Only "d" goes. Had the command's group stayed open, this undo would have removed the "1" as
    // well.
    ASSERT_TRUE(buffer.Undo(point));
    EXPECT_EQ(Lines{"1abc"}, LinesOf(buffer));
    ASSERT_TRUE(buffer.Undo(point));
    EXPECT_EQ(Lines{"abc"}, LinesOf(buffer));
    EXPECT_FALSE(buffer.CanUndo());
}

TEST_F(UndoTest, PasteUndoesToItsStartAndRedoesToItsEnd)
{
    Fill(buffer, {"xy"});
    buffer.OpenUndoGroup(false);
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertEdit(&view, 0, 1, "L1\r\nL2\r\nL3", endLine, endChar, ActionPaste));
    buffer.CloseUndoGroup(&view);
    // The text is inserted between "x" and "y": "x" stays before the first pasted line and "y"
    // moves behind the last.
    ASSERT_EQ((Lines{"xL1", "L2", "L3y"}), LinesOf(buffer));
    EXPECT_EQ("Paste", UndoLabelOf(buffer));
    EXPECT_EQ("none:", RedoLabelOf(buffer));

    TextPoint point;
    ASSERT_TRUE(buffer.Undo(point));
    EXPECT_EQ(Lines{"xy"}, LinesOf(buffer));
    EXPECT_EQ((TextPoint{1, 0}), point);
    EXPECT_EQ("none:", UndoLabelOf(buffer));
    EXPECT_EQ("Paste", RedoLabelOf(buffer));

    ASSERT_TRUE(buffer.Redo(point));
    EXPECT_EQ((Lines{"xL1", "L2", "L3y"}), LinesOf(buffer));
    EXPECT_EQ((TextPoint{2, 2}), point);
    EXPECT_FALSE(buffer.CanRedo());
}

TEST_F(UndoTest, UndoneDeletionPutsTheCaretAfterTheRestoredText)
{
    Fill(buffer, {"abc", "def"});
    // The arguments run line, column, line, column: from after "a" to before "f", taking the line
    // break too.
    ASSERT_TRUE(buffer.DeleteEdit(&view, 0, 1, 1, 2, ActionDeleteSelection));
    ASSERT_EQ(Lines{"af"}, LinesOf(buffer));
    TextPoint point;
    ASSERT_TRUE(buffer.Undo(point));
    EXPECT_EQ((Lines{"abc", "def"}), LinesOf(buffer));
    EXPECT_EQ((TextPoint{2, 1}), point);
    ASSERT_TRUE(buffer.Redo(point));
    EXPECT_EQ(Lines{"af"}, LinesOf(buffer));
    EXPECT_EQ((TextPoint{1, 0}), point);
}

TEST_F(UndoTest, AGroupUndoesAsOneStepUnderTheLabelOfItsFirstChange)
{
    Fill(buffer, {"hello", "world"});
    // Typing over a selection: delete it, then type.
    buffer.OpenUndoGroup(true);
    // Leaves "he" and "ld" joined on one line, with the caret's place for the "X" at column 2.
    ASSERT_TRUE(buffer.DeleteEdit(&view, 0, 2, 1, 3, ActionDeleteSelection));
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertEdit(&view, 0, 2, "X", endLine, endChar, ActionTyping));
    buffer.CloseUndoGroup(&view);
    ASSERT_EQ(Lines{"heXld"}, LinesOf(buffer));
    // The group holds two changes but reports just the last, the typed "X", while the label below
    // comes from the first.
    EXPECT_EQ(std::vector<std::string>{"4:X"}, view.actions);
    EXPECT_EQ("Delete Selection", UndoLabelOf(buffer));

    TextPoint point;
    ASSERT_TRUE(buffer.Undo(point));
    EXPECT_EQ((Lines{"hello", "world"}), LinesOf(buffer));
    // Undo takes the changes back in reverse, so the restored deletion comes last and decides the
    // caret: the end of the deleted range. Redo ends with the insertion, which puts the caret
    // after the "X".
    EXPECT_EQ((TextPoint{3, 1}), point);
    EXPECT_EQ("Delete Selection", RedoLabelOf(buffer));
    EXPECT_FALSE(buffer.CanUndo());

    ASSERT_TRUE(buffer.Redo(point));
    EXPECT_EQ(Lines{"heXld"}, LinesOf(buffer));
    EXPECT_EQ((TextPoint{3, 0}), point);
    // One redo, but two records: the position counts changes, not groups.
    EXPECT_EQ(2, buffer.UndoPosition());
}

TEST_F(UndoTest, ClosingAGroupReportsItsLastChangeToTheView)
{
    Fill(buffer, {"ab"});
    buffer.OpenUndoGroup(false);
    buffer.CloseUndoGroup(&view);  // nothing recorded yet: nothing to report
    EXPECT_TRUE(view.actions.empty());

    int endLine = 0, endChar = 0;
    // Made outside a group, so it is closed at once and reported to the view that made it.
    ASSERT_TRUE(buffer.InsertEdit(&view, 0, 1, "\r\n", endLine, endChar, ActionTyping));
    buffer.OpenUndoGroup(false);
    ASSERT_TRUE(buffer.InsertEdit(&view, 1, 0, "  ", endLine, endChar, ActionAutoIndent));
    buffer.CloseUndoGroup(nullptr);  // no view, no report
    // Deletes one of the two spaces; the report carries the removed text, giving "5: ". The
    // auto-indent before it is absent from the list because its group was closed without a view.
    ASSERT_TRUE(buffer.DeleteEdit(&view, 1, 0, 1, 1, ActionBackspace));
    EXPECT_EQ((std::vector<std::string>{"4:\r\n", "5: "}), view.actions);
}

TEST(UndoLabelTest, ActionLabels)
{
    // The index is the action code, so a new action has to go in at its own number.
    const std::vector<std::string> expected = {
        "Unknown", "Paste",  "Delete Selection", "Cut",    "Typing",      "Backspace",
        "Indent",  "Drag And Drop", "Replace",   "Delete", "Auto Indent", "Toggle Comment"};
    CTextBuffer buffer;
    for (int action = 0; action < int(expected.size()); ++action) {
        QString label;
        EXPECT_TRUE(buffer.ActionLabel(action, label));
        EXPECT_EQ(expected[size_t(action)], label.toStdString());
    }
    // Just below, just above and far beyond the twelve known codes. An unknown code must fail and
    // also empty the label.
    for (int action : {-1, 12, 1000}) {
        QString label = QStringLiteral("stale");
        EXPECT_FALSE(buffer.ActionLabel(action, label)) << action;
        EXPECT_TRUE(label.isEmpty()) << action;
    }
}

TEST_F(UndoTest, ModifiedFollowsTheSavedPosition)
{
    Fill(buffer, {"text"});
    Insert(0, 0, "1");
    Save();
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_EQ(1, buffer.SavedPosition());

    Insert(0, 0, "2");
    EXPECT_TRUE(buffer.IsModified());
    TextPoint point;
    struct Step
    {
        bool undo;
        bool modified;
        const char* text;
    };
    // The save was made at position 1, and "2" brought the position to 2. The steps visit
    // positions 1, 0, 1, 2 and 1, and the text is unmodified at 1 whichever side it is reached
    // from.
    const Step steps[] = {
        {true, false, "1text"}, {true, true, "text"},     {false, false, "1text"},
        {false, true, "21text"}, {true, false, "1text"},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(step.undo ? buffer.Undo(point) : buffer.Redo(point));
        EXPECT_EQ(step.modified, buffer.IsModified()) << step.text;
        EXPECT_EQ(step.text, Text());
    }
    // The last step has returned to position 1, so the file and the buffer must agree.
    EXPECT_EQ(SavedText(), Text());
}

TEST_F(UndoTest, SavingWithoutClearingKeepsTheStates)
{
    Fill(buffer, {"text"});
    Insert(0, 0, "1");
    ASSERT_TRUE(buffer.SaveFile(dir.filePath("copy.txt"), -1, false));
    EXPECT_TRUE(buffer.IsModified());
    // The saved position is still the one the filled buffer started with.
    EXPECT_EQ(0, buffer.SavedPosition());
}

TEST_F(UndoTest, ANewChangeDiscardsWhatCouldBeRedone)
{
    Fill(buffer, {""});
    Insert(0, 0, "a");
    Insert(0, 1, "b");
    Insert(0, 2, "c");
    TextPoint point;
    ASSERT_TRUE(buffer.Undo(point));
    ASSERT_TRUE(buffer.Undo(point));
    ASSERT_TRUE(buffer.CanRedo());
    // Two undos have left "a" at position 1. The new change takes the place of "b" and "c" in the
    // history, which leaves two records, "a" and "X".
    Insert(0, 1, "X");
    EXPECT_FALSE(buffer.CanRedo());
    EXPECT_FALSE(buffer.Redo(point));
    EXPECT_EQ("none:", RedoLabelOf(buffer));
    EXPECT_EQ(2, buffer.UndoRecordCount());
    EXPECT_EQ(Lines{"aX"}, LinesOf(buffer));
    ASSERT_TRUE(buffer.Undo(point));
    ASSERT_TRUE(buffer.Undo(point));
    EXPECT_EQ(Lines{""}, LinesOf(buffer));
}

TEST_F(UndoTest, ASavedStateDiscardedAsRedoHistoryIsNeverReachedAgain)
{
    Fill(buffer, {""});
    Insert(0, 0, "a");
    Save();
    TextPoint point;
    ASSERT_TRUE(buffer.Undo(point));
    Insert(0, 0, "b");  // replaces the saved "a" at the same position
    // The new "b" also ends at position 1, the number the save had. Unless the saved position were
    // given up, the buffer would pass for unmodified with other text than the file holds; -1
    // matches no position.
    EXPECT_EQ(-1, buffer.SavedPosition());
    ASSERT_TRUE(buffer.Undo(point));
    EXPECT_TRUE(buffer.IsModified());
    ASSERT_TRUE(buffer.Redo(point));
    EXPECT_EQ(Lines{"b"}, LinesOf(buffer));
    EXPECT_TRUE(buffer.IsModified());
}

struct LimitCase
{
    const char* name;
    int savedAt;        // undo position when saved
    int savedAfterDrop;
};

// The dropped group has three records, so later positions move down by three: 3 becomes 0 and 10
// becomes 7. Positions 0 and 2 lie before the cut and can no longer be reached, hence -1.
const LimitCase kLimitCases[] = {
    {"saved before the dropped group", 0, -1},
    {"saved inside the dropped group", 2, -1},
    {"saved right after the dropped group", 3, 0},
    {"saved later", 10, 7},
};

class UndoLimitTest : public UndoTest, public testing::WithParamInterface<LimitCase>
{
};

TEST_P(UndoLimitTest, TheOldestGroupIsDroppedWholeAndTheSavedPositionFollows)
{
    const LimitCase& c = GetParam();
    Fill(buffer, {""});
    if (c.savedAt == 0)
        Save();
    // A first group of three records, then single-record groups up to the limit.
    for (int record = 1; record <= kUndoLimit; ++record) {
        if (record == 1)
            buffer.OpenUndoGroup(false);
        // Each record appends one character, so the column is always the number of records made
        // before it.
        Insert(0, record - 1, record <= 3 ? "a" : "b");
        // Checked before the group closes, so the saves at 2 and 3 happen while it is still open.
        if (record == c.savedAt)
            Save();
        if (record == 3)
            buffer.CloseUndoGroup();
    }
    ASSERT_EQ(kUndoLimit, buffer.UndoRecordCount());
    ASSERT_EQ(c.savedAt, buffer.SavedPosition());

    // One record too many pushes out the whole first group, not just one record: limit + 1 - 3 =
    // limit - 2.
    Insert(0, kUndoLimit, "c");
    EXPECT_EQ(kUndoLimit - 2, buffer.UndoRecordCount());
    EXPECT_EQ(kUndoLimit - 2, buffer.UndoPosition());
    EXPECT_EQ(c.savedAfterDrop, buffer.SavedPosition());

    // Undo to the bottom: the text is unmodified exactly at the saved state.
    TextPoint point;
    while (buffer.CanUndo()) {
        ASSERT_TRUE(buffer.Undo(point));
        // With -1 this is false at every position, so the buffer must stay modified all the way
        // down.
        const bool atSaved = buffer.UndoPosition() == c.savedAfterDrop;
        ASSERT_EQ(!atSaved, buffer.IsModified()) << "at " << buffer.UndoPosition();
        if (atSaved) {
            EXPECT_EQ(SavedText(), Text());
        }
    }
    EXPECT_EQ(0, buffer.UndoPosition());
    // Dropping a group forgets how to undo it but does not take its text back.
    EXPECT_EQ(Lines{"aaa"}, LinesOf(buffer));  // the dropped group stays applied
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoLimitTest, testing::ValuesIn(kLimitCases),
                         CaseName<LimitCase>);

TEST_F(UndoTest, AGroupLargerThanTheLimitStaysWholeUntilItGoesWhole)
{
    Fill(buffer, {"", "y"});
    buffer.OpenUndoGroup(false);
    // All in one open group: the limit does not cut into a group, so the count may exceed it by
    // six.
    for (int i = 0; i < kUndoLimit + 6; ++i)
        Insert(0, i, "x");
    buffer.CloseUndoGroup();
    EXPECT_EQ(kUndoLimit + 6, buffer.UndoRecordCount());
    TextPoint point;
    ASSERT_TRUE(buffer.Undo(point));
    EXPECT_FALSE(buffer.CanUndo());
    EXPECT_EQ(0, buffer.LineLength(0));
    ASSERT_TRUE(buffer.Redo(point));
    EXPECT_EQ(kUndoLimit + 6, buffer.LineLength(0));

    // The next group pushes the whole oversized group out at once.
    Insert(1, 1, "z");
    EXPECT_EQ(1, buffer.UndoRecordCount());
    ASSERT_TRUE(buffer.Undo(point));
    EXPECT_FALSE(buffer.CanUndo());
    EXPECT_EQ(kUndoLimit + 6, buffer.LineLength(0));
    EXPECT_EQ(1, buffer.LineLength(1));
}

TEST_F(UndoTest, ReadOnlyBufferNeitherUndoesNorRedoes)
{
    Fill(buffer, {""});
    Insert(0, 0, "a");
    Insert(0, 1, "b");
    TextPoint point{7, 7};
    // Leaves one step to undo and one to redo, so the refusals below can only be due to the
    // read-only state.
    ASSERT_TRUE(buffer.Undo(point));
    buffer.SetReadOnly(true);

    EXPECT_FALSE(buffer.Undo(point));
    EXPECT_FALSE(buffer.Redo(point));
    EXPECT_EQ(1, buffer.UndoPosition());
    EXPECT_EQ(Lines{"a"}, LinesOf(buffer));
    int endLine = 0, endChar = 0;
    EXPECT_FALSE(buffer.InsertEdit(nullptr, 0, 0, "z", endLine, endChar, ActionTyping));
    EXPECT_TRUE(buffer.CanRedo());  // the refused edit discarded nothing

    buffer.SetReadOnly(false);
    // Works again once the flag is lifted, which shows that the refused calls left the history
    // intact.
    ASSERT_TRUE(buffer.Redo(point));
    EXPECT_EQ(Lines{"ab"}, LinesOf(buffer));
}

// Lines here may contain CR as an ordinary byte. The points give the column first, then the line.
struct LoneCrCase
{
    const char* name;
    Lines lines;
    TextPoint start;
    TextPoint end;
    Lines afterDelete;
};

// In the first case the deletion runs from after "a" to before "e", leaving "ae". Were undo to
// split the removed text at each CR, "a\rb" would come back as two lines; the other cases put the
// CR next to a line break, an LF or another CR.
const LoneCrCase kLoneCrCases[] = {
    {"across lines", {"a\rb", "c\rd", "e"}, {1, 0}, {0, 2}, {"ae"}},
    {"within one line", {"a\rb", "c"}, {0, 0}, {3, 0}, {"", "c"}},
    {"CR ending a line before an LF", {"x\r", "\ny", "z"}, {0, 0}, {2, 1}, {"", "z"}},
    {"lines of CRs only", {"\r", "", "\r\r"}, {0, 0}, {2, 2}, {""}},
    {"CR LF inside a line", {"p\r\nq", "r"}, {1, 0}, {1, 1}, {"p"}},
};

class LoneCrUndoTest : public UndoTest, public testing::WithParamInterface<LoneCrCase>
{
};

TEST_P(LoneCrUndoTest, UndoOfADeletionRestoresTheLinesExactly)
{
    const LoneCrCase& c = GetParam();
    // LF line ends, so that a CR inside a line is text and not part of a break.
    Fill(buffer, c.lines, LineEndLf);
    ASSERT_TRUE(buffer.DeleteEdit(&view, c.start.y, c.start.x, c.end.y, c.end.x,
                                  ActionDeleteSelection));
    ASSERT_EQ(c.afterDelete, LinesOf(buffer));
    TextPoint point;
    ASSERT_TRUE(buffer.Undo(point));
    EXPECT_EQ(c.lines, LinesOf(buffer));
    // The caret goes to the end of the restored range, which matches the original end only if the
    // lines came back as they were.
    EXPECT_EQ(c.end, point);
    ASSERT_TRUE(buffer.Redo(point));
    EXPECT_EQ(c.afterDelete, LinesOf(buffer));
    // A second undo, after a redo, shows that the record survives a full round trip.
    ASSERT_TRUE(buffer.Undo(point));
    EXPECT_EQ(c.lines, LinesOf(buffer));
}

INSTANTIATE_TEST_SUITE_P(Cases, LoneCrUndoTest, testing::ValuesIn(kLoneCrCases),
                         CaseName<LoneCrCase>);

} // namespace
