// Keyboard movement, bookmarks and the clipboard commands of the text view,
// driven by real key events.

#include "resources/commands.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextView.h"
#include "CaretChecks.h"
#include "ShownView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds key and command helpers to the ShownView fixture. Tests read the caret and selection from
// f.view and the line flags from f.buffer, and drive the view by key presses where they can, so
// the mapping from key to command is covered along with the command itself.
struct NavFixture : ShownView<CTextView>
{
    using ShownView::ShownView;

    // Sends a press and a release straight to the view, so no other widget needs the focus or
    // takes part.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&view, key, modifiers);
    }

    // Caret at point, nothing selected, as a click would leave it.
    void Place(TextPoint point)
    {
        // Caret, anchor and selection are set one by one because they are separate state. A Shift
        // move pressed next then extends from point, not from where an earlier step left the
        // anchor.
        view.SetCursorPos(point);
        view.SetAnchor(point);
        view.SetSelection(point, point);
    }

    bool Enabled(int id)
    {
        CCmdUI state(id);
        // Groups as (answered and enable state set) ? that state : handler exists. A command whose
        // update handler is absent, or leaves the enable state alone, counts as enabled when the
        // view has a command handler for it.
        return view.OnUpdateCmdMsg(state) && state.EnableChanged() ? state.IsEnabled()
                                                                   : view.HasCommandHandler(id);
    }

    // Whether the view claims the key before the main window's shortcuts.
    bool Claims(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Qt sends ShortcutOverride before it tries shortcuts. A widget that accepts it gets the
        // key as an ordinary key press, and the shortcut does not fire.
        QKeyEvent event(QEvent::ShortcutOverride, key, modifiers);
        // Starts from not accepted, so a true result can only come from the handling of the event.
        event.ignore();
        QApplication::sendEvent(&view, &event);
        return event.isAccepted();
    }

};

} // namespace

// Up and Down remember the column they set out from. With goal 10, the three-character line gives
// column 3 and the empty one 0, but the goal survives both, so the long fourth line puts the caret
// back at 10.
TEST(TextViewNavigation, DownThroughShortLineReturnsToIdealColumn)
{
    NavFixture f({"0123456789abcdef", "abc", "", "0123456789abcdef"});
    f.Place({10, 0});
    f.Key(Qt::Key_Down);
    ExpectCursor(f.view, {3, 1});
    f.Key(Qt::Key_Down);
    ExpectCursor(f.view, {0, 2});
    f.Key(Qt::Key_Down);
    ExpectCursor(f.view, {10, 3});
    f.Key(Qt::Key_Up);
    f.Key(Qt::Key_Up);
    f.Key(Qt::Key_Up);
    ExpectCursor(f.view, {10, 0});
    // A sideways move sets a new goal column.
    f.Key(Qt::Key_Down);
    f.Key(Qt::Key_Left);
    f.Key(Qt::Key_Down);
    f.Key(Qt::Key_Down);
    ExpectCursor(f.view, {2, 3});
}

TEST(TextViewNavigation, UpDownWithSelectionStartFromItsEnds)
{
    NavFixture f({"aaaaaaaa", "bbbbbbbb", "cccccccc", "dddddddd"});
    f.Place({2, 1});
    f.Key(Qt::Key_Right, Qt::ShiftModifier);
    f.Key(Qt::Key_Down, Qt::ShiftModifier);
    ExpectSelection(f.view, {2, 1}, {3, 2});
    f.Key(Qt::Key_Up);
    ExpectCursor(f.view, {3, 0});
    EXPECT_FALSE(f.view.IsSelection());

    f.Place({2, 1});
    f.Key(Qt::Key_Down, Qt::ShiftModifier);
    f.Key(Qt::Key_Down);
    ExpectCursor(f.view, {2, 3});
    EXPECT_FALSE(f.view.IsSelection());
}

TEST(TextViewNavigation, HomeGoesToIndentThenColumnZero)
{
    NavFixture f({"    int x;", "\t \tfoo", "   "});
    f.Place({8, 0});
    // Home toggles: from 8 to the indent at 4, from there to 0, and from 0 to the indent again.
    f.Key(Qt::Key_Home);
    ExpectCursor(f.view, {4, 0});
    f.Key(Qt::Key_Home);
    ExpectCursor(f.view, {0, 0});
    f.Key(Qt::Key_Home);
    ExpectCursor(f.view, {4, 0});

    f.Place({6, 1});
    // Columns are byte offsets, not screen cells: tab, space and tab make an indent of 3, however
    // wide the tabs are drawn.
    f.Key(Qt::Key_Home);
    ExpectCursor(f.view, {3, 1});

    // A blank line has no indent to stop at.
    f.Place({2, 2});
    f.Key(Qt::Key_Home);
    ExpectCursor(f.view, {0, 2});

    f.Place({8, 0});
    // The caret ends at the left, at 4, with the anchor at 8. ExpectSelection takes the earlier
    // point first whichever end the caret is on.
    f.Key(Qt::Key_Home, Qt::ShiftModifier);
    ExpectSelection(f.view, {4, 0}, {8, 0});
}

TEST(TextViewNavigation, EdgesOfTheText)
{
    NavFixture f({"ab", "cd"});
    // At the end of the last line, Right, Ctrl+Right and Down must leave the caret alone instead
    // of running past the text.
    f.Place({2, 1});
    f.Key(Qt::Key_Right);
    ExpectCursor(f.view, {2, 1});
    f.Key(Qt::Key_Right, Qt::ControlModifier);
    ExpectCursor(f.view, {2, 1});
    f.Key(Qt::Key_Down);
    ExpectCursor(f.view, {2, 1});

    f.Place({0, 0});
    f.Key(Qt::Key_Left);
    f.Key(Qt::Key_Left, Qt::ControlModifier);
    f.Key(Qt::Key_Up);
    ExpectCursor(f.view, {0, 0});

    // Line ends wrap to the neighbouring line.
    f.Place({2, 0});
    f.Key(Qt::Key_Right);
    ExpectCursor(f.view, {0, 1});
    f.Key(Qt::Key_Left);
    ExpectCursor(f.view, {2, 0});
    // Ctrl+Right from a line end stops at column 0 of the next line; it does not go on over that
    // line's first word.
    f.Key(Qt::Key_Right, Qt::ControlModifier);
    ExpectCursor(f.view, {0, 1});
    // Ctrl+Left does go on: from {0, 1} it wraps to the end of the line above, {2, 0}, and passes
    // back over "ab" to {0, 0} in the same press.
    f.Key(Qt::Key_Left, Qt::ControlModifier);
    ExpectCursor(f.view, {0, 0});

    f.Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ExpectSelection(f.view, {0, 0}, {2, 1});
    f.Key(Qt::Key_Home, Qt::ControlModifier);
    ExpectCursor(f.view, {0, 0});
    EXPECT_FALSE(f.view.IsSelection());
    f.Key(Qt::Key_End);
    ExpectCursor(f.view, {2, 0});
}

// Offsets count bytes, so the characters start at 0, 1, 3 and 6 and the line ends at 7. A caret at
// 2, 4 or 5 would split a character. The literal is broken before "b" because the compiler would
// otherwise read that letter as one more hex digit of the escape.
TEST(TextViewNavigation, LeftRightStepOverWholeCharacters)
{
    // "a", "é" (2 bytes), "中" (3 bytes), "b".
    NavFixture f({"a\xC3\xA9\xE4\xB8\xAD" "b"});
    f.Place({0, 0});
    // The second 7 is a press at the end of the text, which must not move the caret.
    for (int expected : {1, 3, 6, 7, 7}) {
        f.Key(Qt::Key_Right);
        EXPECT_EQ(f.view.CursorPos().x, expected);
    }
    for (int expected : {6, 3, 1, 0}) {
        f.Key(Qt::Key_Left);
        EXPECT_EQ(f.view.CursorPos().x, expected);
    }
    f.Place({1, 0});
    f.Key(Qt::Key_Right, Qt::ShiftModifier);
    ExpectSelection(f.view, {1, 0}, {3, 0});
    // The byte range {1, 0} to {3, 0} yields both bytes of "é", so copying after a one-character
    // selection gives valid UTF-8.
    EXPECT_EQ(f.view.CopySelectionText({1, 0}, {3, 0}), "\xC3\xA9");
}

// Ctrl+Right passes one run of like characters and then the blanks after it; Ctrl+Left passes
// blanks first and then one run. Both therefore stop where a run starts, or at a line's edge.
TEST(TextViewNavigation, WordMoves)
{
    // Byte columns of the first line: "foo" 0, "bar" 5, ".," 8, "baz" 10, "x" 15, "é" 16 and 17,
    // "y" 18, line end 19.
    NavFixture f({"foo  bar.,baz  x\xC3\xA9y", "  next"});
    struct Step
    {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        TextPoint expected;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const std::vector<Step> steps = {
        {ctrl, Qt::Key_Right, {5, 0}},   // over "foo" and the blanks after it
        {ctrl, Qt::Key_Right, {8, 0}},   // over "bar"
        {ctrl, Qt::Key_Right, {10, 0}},  // over the run ".,"
        {ctrl, Qt::Key_Right, {15, 0}},  // "baz" and blanks
        {ctrl, Qt::Key_Right, {16, 0}},  // "x"
        {ctrl, Qt::Key_Right, {18, 0}},  // "é" is not a word character: a run of its own
        {ctrl, Qt::Key_Right, {19, 0}},
        {ctrl, Qt::Key_Right, {0, 1}},   // line end: to the next line
        {ctrl, Qt::Key_Right, {2, 1}},   // only the blanks
        {ctrl, Qt::Key_Left, {0, 1}},
        {ctrl, Qt::Key_Left, {18, 0}},   // column 0: to the previous line's end first
        {ctrl, Qt::Key_Left, {16, 0}},   // back over "é" whole
        {ctrl, Qt::Key_Left, {15, 0}},
        {ctrl, Qt::Key_Left, {10, 0}},   // blanks skipped, then "baz"
        {ctrl, Qt::Key_Left, {8, 0}},
        {ctrl, Qt::Key_Left, {5, 0}},
        {ctrl, Qt::Key_Left, {0, 0}},
    };
    f.Place({0, 0});
    for (size_t i = 0; i < steps.size(); ++i) {
        // Each step sets out from where the one before it ended, so after a failure the lowest
        // traced index is the one to look at.
        SCOPED_TRACE(i);
        f.Key(steps[i].key, steps[i].modifiers);
        ExpectCursor(f.view, steps[i].expected);
    }

    // Extending forms keep the anchor; the plain form collapses to the
    // selection's start.
    f.Place({5, 0});
    f.Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    f.Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    ExpectSelection(f.view, {5, 0}, {10, 0});
    // The caret stands at 10, where a plain word move would stop at 8. Going to 5 shows that the
    // selection's start is used instead.
    f.Key(Qt::Key_Left, Qt::ControlModifier);
    ExpectCursor(f.view, {5, 0});
    EXPECT_FALSE(f.view.IsSelection());
}

TEST(TextViewNavigation, PlainLeftRightCollapseTheSelection)
{
    NavFixture f({"abcdef"});
    f.Place({4, 0});
    f.Key(Qt::Key_Left, Qt::ShiftModifier);
    f.Key(Qt::Key_Left, Qt::ShiftModifier);
    ExpectSelection(f.view, {2, 0}, {4, 0});
    // The caret is at 2, the left end. Right goes to the right end, 4, without stepping a
    // character further.
    f.Key(Qt::Key_Right);
    ExpectCursor(f.view, {4, 0});
    EXPECT_FALSE(f.view.IsSelection());

    f.Key(Qt::Key_Left, Qt::ShiftModifier);
    f.Key(Qt::Key_Left, Qt::ShiftModifier);
    // Shift+Right moves the caret back towards the anchor at 4, so the selection shrinks from {2,
    // 4} to {3, 4}.
    f.Key(Qt::Key_Right, Qt::ShiftModifier);
    ExpectSelection(f.view, {3, 0}, {4, 0});
    f.Key(Qt::Key_Left);
    ExpectCursor(f.view, {3, 0});
    EXPECT_FALSE(f.view.IsSelection());
}

TEST(TextViewNavigation, PagesAndScrolling)
{
    // A long first line over short ones: a page move keeps the column
    // where the line allows.
    std::vector<std::string> lines(200, "abc");
    lines[0] = "a long first line";
    NavFixture f(lines);
    // A page is one line less than the window shows, so one line of the old page stays in view.
    const int step = f.view.GetScreenLines() - 1;
    ASSERT_GT(step, 3);

    f.Place({9, 0});
    f.Key(Qt::Key_PageDown);
    EXPECT_EQ(f.view.TopLine(), step);
    ExpectCursor(f.view, {3, step});
    f.Key(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(f.view.TopLine(), 2 * step);
    ExpectSelection(f.view, {3, step}, {3, 2 * step});
    f.Key(Qt::Key_PageUp);
    f.Key(Qt::Key_PageUp);
    f.Key(Qt::Key_PageUp);
    EXPECT_EQ(f.view.TopLine(), 0);
    ExpectCursor(f.view, {3, 0});

    // Not past the last line.
    f.Key(Qt::Key_End, Qt::ControlModifier);
    f.Key(Qt::Key_PageDown);
    ExpectCursor(f.view, {3, 199});
    EXPECT_LE(f.view.TopLine(), 199);

    // Ctrl+Up/Down scroll without moving the caret.
    f.Key(Qt::Key_Home, Qt::ControlModifier);
    f.Key(Qt::Key_Down, Qt::ControlModifier);
    f.Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(f.view.TopLine(), 2);
    ExpectCursor(f.view, {0, 0});
    f.Key(Qt::Key_Up, Qt::ControlModifier);
    f.Key(Qt::Key_Up, Qt::ControlModifier);
    f.Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(f.view.TopLine(), 0);

    // Moves bring the caret back into view.
    f.Place({0, 100});
    f.Key(Qt::Key_Right);
    EXPECT_LE(f.view.TopLine(), 100);
    EXPECT_GE(f.view.TopLine() + f.view.GetScreenLines() - 1, 100);
}

TEST(TextViewNavigation, NumberedBookmarks)
{
    NavFixture f({"zero", "one", "two", "three", "four", "five"});
    // Numbered bookmark n is bit n of a line's flags, so bookmark 3 is the value 8.
    const std::uint32_t three = 1u << 3;
    f.Place({2, 1});
    f.Key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(f.buffer.LineFlags(1), three);

    // Setting it elsewhere moves it.
    f.Place({1, 4});
    f.Key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(f.buffer.LineFlags(1), 0u);
    EXPECT_EQ(f.buffer.LineFlags(4), three);

    // A selection is made first so that the jump is seen to drop it and to bring the anchor along.
    // The bookmark was set at column 1, but the jump goes to column 0: a bookmark marks a line,
    // not a position.
    f.Place({3, 0});
    f.Key(Qt::Key_Right, Qt::ShiftModifier);
    f.Key(Qt::Key_3, Qt::AltModifier);
    ExpectCursor(f.view, {0, 4});
    EXPECT_EQ(f.view.Anchor(), (TextPoint{0, 4}));
    EXPECT_FALSE(f.view.IsSelection());

    // No line carries bookmark 5: nothing moves.
    f.Place({2, 2});
    f.Key(Qt::Key_5, Qt::AltModifier);
    ExpectCursor(f.view, {2, 2});

    // Toggling on its own line removes it.
    f.Place({0, 4});
    f.Key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(f.buffer.FindSingleFlag(three), -1);

    f.Key(Qt::Key_0, Qt::ControlModifier);
    f.Place({0, 5});
    f.Key(Qt::Key_9, Qt::ControlModifier);
    ASSERT_TRUE(f.view.OnCmdMsg(ID_EDIT_CLEAR_NUMBERED_BOOKMARKS));
    for (int line = 0; line < f.buffer.LineCount(); ++line)
        EXPECT_EQ(f.buffer.LineFlags(line), 0u) << line;
}

TEST(TextViewNavigation, BookmarkCycling)
{
    NavFixture f({"a", "b", "c", "d", "e", "f", "g"});
    // With no bookmark set, the commands are disabled and F2 leaves the caret where it is, column
    // included.
    EXPECT_FALSE(f.Enabled(ID_EDIT_NEXT_BOOKMARK));
    EXPECT_FALSE(f.Enabled(ID_EDIT_CLEAR_BOOKMARKS));
    f.Place({1, 3});
    f.Key(Qt::Key_F2);
    ExpectCursor(f.view, {1, 3});

    f.Place({1, 2});
    f.Key(Qt::Key_F2, Qt::ControlModifier);
    f.Place({0, 5});
    f.Key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(f.view.HasBookmarks());
    EXPECT_TRUE(f.Enabled(ID_EDIT_PREV_BOOKMARK));
    EXPECT_NE(f.buffer.LineFlags(2) & BookmarkFlag, 0u);

    f.Place({1, 0});
    struct Step
    {
        Qt::KeyboardModifiers modifiers;
        int line;
    };
    for (const Step step : {Step{Qt::NoModifier, 2}, Step{Qt::NoModifier, 5},
                            Step{Qt::NoModifier, 2}, Step{Qt::ShiftModifier, 5},
                            Step{Qt::ShiftModifier, 2}}) {
        f.Key(Qt::Key_F2, step.modifiers);
        ExpectCursor(f.view, {0, step.line});
    }

    // Toggling the last one off leaves none.
    f.Key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(f.view.HasBookmarks());
    f.Place({0, 5});
    f.Key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_FALSE(f.view.HasBookmarks());

    f.Key(Qt::Key_F2, Qt::ControlModifier);
    f.Place({0, 1});
    f.Key(Qt::Key_F2, Qt::ControlModifier);
    f.Key(Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(f.view.HasBookmarks());
    EXPECT_EQ(f.buffer.FirstLineWithFlag(BookmarkFlag), -1);
    EXPECT_FALSE(f.Enabled(ID_EDIT_NEXT_BOOKMARK));
}

TEST(TextViewNavigation, ViewClaimsOnlyKeysItCanRunNow)
{
    NavFixture f({"one", "two"});
    EXPECT_TRUE(f.Claims(Qt::Key_Left));
    EXPECT_TRUE(f.Claims(Qt::Key_A, Qt::ControlModifier));
    // Alt+3 is claimed although no line carries bookmark 3, whereas F2 below is not claimed until
    // a bookmark exists.
    EXPECT_TRUE(f.Claims(Qt::Key_3, Qt::AltModifier));
    // Help and the disabled commands belong to the main window.
    EXPECT_FALSE(f.Claims(Qt::Key_F1));
    EXPECT_FALSE(f.Claims(Qt::Key_F2));
    EXPECT_FALSE(f.Claims(Qt::Key_C, Qt::ControlModifier));
    EXPECT_FALSE(f.Claims(Qt::Key_N, Qt::ControlModifier));

    // A bookmark and a selection enable the two commands refused above, and their keys are claimed
    // from then on.
    f.Key(Qt::Key_F2, Qt::ControlModifier);
    f.Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(f.Claims(Qt::Key_F2));
    EXPECT_TRUE(f.Claims(Qt::Key_C, Qt::ControlModifier));
    // The number pad's arrows move too.
    EXPECT_TRUE(f.Claims(Qt::Key_Left, Qt::KeypadModifier));
}

TEST(TextViewNavigation, CopyAndSelectAll)
{
    NavFixture f({"one", "two", "three"});
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text, so that a Copy which wrongly ran, even one that copied nothing, would show.
    clipboard->setText(QStringLiteral("before"));

    // Nothing selected: Copy is disabled and leaves the clipboard alone.
    EXPECT_FALSE(f.Enabled(ID_EDIT_COPY));
    f.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));

    f.Place({1, 0});
    f.Key(Qt::Key_Down, Qt::ShiftModifier);
    f.Key(Qt::Key_Down, Qt::ShiftModifier);
    f.Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(f.Enabled(ID_EDIT_COPY));
    f.Key(Qt::Key_C, Qt::ControlModifier);
    // From {1, 0} to {2, 2}: the rest of "one", all of "two" and two characters of "three", with
    // CR LF for each line break.
    EXPECT_EQ(clipboard->text(), QStringLiteral("ne\r\ntwo\r\nth"));

    EXPECT_TRUE(f.Enabled(ID_EDIT_SELECT_ALL));
    f.Key(Qt::Key_A, Qt::ControlModifier);
    ExpectSelection(f.view, {0, 0}, {5, 2});
    ExpectCursor(f.view, {5, 2});
    // Ctrl+Insert is a second key for Copy.
    f.Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("one\r\ntwo\r\nthree"));
}
