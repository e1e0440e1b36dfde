// The editing view driven by real key events: typing, line breaks and
// indentation, Delete and Backspace, Tab and Shift+Tab, the clipboard, undo
// and redo with their menu texts, read-only buffers and dropped text.

#include "resources/commands.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextEditView.h"
#include "textengine/UndoGroup.h"
#include "BufferLines.h"
#include "CaretChecks.h"
#include "ShownView.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plays the part of the base view's drag: the drop events a real drag would
// deliver while the drag's undo group is open.
class DragView : public CTextEditView
{
public:
    // Runs one whole drag in a single call: copy the selection into mime data, mark the caret
    // state as dragging, deliver the drop, then report the finished action if the view accepted
    // it. A selection must exist beforehand, since its range becomes the drag source.
    void DragSelectionTo(QPoint pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        TextPoint start, end;
        GetSelection(start, end);
        QMimeData data;
        // TextPoint keeps the column in x and the line in y, while CopyRange takes line before
        // column, hence the swapped order.
        data.setText(QString::fromStdString(Buffer()->CopyRange(start.y, start.x, end.y,
                                                                 end.x)));
        // The mime data carries bare text, so the source range and the dragging flag must be in
        // place before the drop is delivered; nothing in the event itself says where the text came
        // from.
        Caret().dragSource = {start, end};
        Caret().dragging = true;
        {
            // The inner braces end the group before the dragging flag is cleared. Everything the
            // drop and OnDragFinished change is recorded while the group is open, which lets the
            // tests expect a single undo step.
            const UndoGroup group(*Buffer(), this);
            // Straight to the handler: outside a real drag the application
            // only routes drops to the widget that took the drag's enter event.
            QDropEvent drop(pixel, DropActions(), &data, Qt::LeftButton, modifiers);
            // Starting from the ignored state makes isAccepted() afterwards the handler's own
            // answer rather than a leftover default.
            drop.ignore();
            dropEvent(&drop);
            if (drop.isAccepted())
                OnDragFinished(drop.dropAction());
        }
        Caret().dragging = false;
    }

    // Returns the action the view answers, IgnoreAction when it refuses.
    Qt::DropAction DragOver(QPoint pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMimeData data;
        // The content is arbitrary; the move event just needs to offer some text.
        data.setText(QStringLiteral("t"));
        QDragMoveEvent move(pixel, DropActions(), &data, Qt::LeftButton, modifiers);
        // As with the drop, the event starts out ignored so that a refusal by the view can be told
        // from an acceptance.
        move.ignore();
        dragMoveEvent(&move);
        return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }

    void Leave()
    {
        QDragLeaveEvent leave;
        dragLeaveEvent(&leave);
    }

    // Converts the view's integer effects into Qt flags, so the simulated events offer the same
    // actions the view itself declares.
    Qt::DropActions DropActions() const { return Qt::DropActions::fromInt(DropEffects()); }
};

// Keys and typed text go through Qt events to the shown view, while caret and selection are set
// directly. Points are {column, line}, both from 0, and the column counts bytes: after typing a
// two-byte character at column 1 the caret stands at 3.
struct EditFixture : ShownView<DragView>
{
    using ShownView::ShownView;

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&view, key, modifiers);
    }

    // One key press carrying text, as the platform delivers a character.
    void TypeText(const QString& text)
    {
        // The text arrives in one press however long it is, so TypeText("abc") is one event and
        // not three. No release follows, and sendEvent returns after the view has handled it, so
        // results can be checked at once.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&view, &press);
    }

    // Cursor, anchor and selection are separate state in the view. All three are set to the same
    // point, otherwise a selection left by an earlier step would be replaced by the next key.
    void Place(TextPoint point)
    {
        view.SetCursorPos(point);
        view.SetAnchor(point);
        view.SetSelection(point, point);
    }

    // The anchor is the fixed end and the cursor the moving one, so a later Shift+movement key
    // extends from the anchor.
    void Select(TextPoint anchor, TextPoint cursor)
    {
        view.SetAnchor(anchor);
        view.SetCursorPos(cursor);
        view.SetSelection(anchor, cursor);
    }

    std::vector<std::string> Lines() const { return LinesOf(buffer); }

    // Builds a fresh command state on each call and lets the view fill it in, so a result shows
    // the view as it is now. Call it again after every edit.
    CCmdUI State(int id)
    {
        CCmdUI state(id);
        view.OnUpdateCmdMsg(state);
        return state;
    }

    QString UndoLabel() const
    {
        QString label;
        buffer.UndoLabel(label);
        return label;
    }

};

using Lines = std::vector<std::string>;

} // namespace

// The space opens a new step: "a" and "b" form the first, " " and "c" the second. The first undo
// therefore leaves "ab", the next an empty line, and redo brings back one step, not the whole run.
TEST(TextEditView, TypingRunUndoesToTheLastSpace)
{
    EditFixture f({""});
    f.TypeText("a");
    f.TypeText("b");
    f.TypeText(" ");
    f.TypeText("c");
    EXPECT_EQ(f.Lines(), Lines({"ab c"}));
    ExpectCursor(f.view, {4, 0});
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({"ab"}));
    ExpectCursor(f.view, {2, 0});
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({""}));
    f.Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({"ab"}));
    ExpectCursor(f.view, {2, 0});
}

// The selection runs from column 2 of "first" to column 3 of "third", so "fi" + "x" + "rd"
// remains. After one undo nothing is left to undo, which shows that the deletion and the typed
// letter share a step.
TEST(TextEditView, TypingOverThreeLineSelectionUndoesInOneStep)
{
    EditFixture f({"first", "second", "third", "fourth"});
    f.Select({2, 0}, {3, 2});
    f.Key(Qt::Key_X);
    EXPECT_EQ(f.Lines(), Lines({"fixrd", "fourth"}));
    ExpectCursor(f.view, {3, 0});
    EXPECT_FALSE(f.view.IsSelection());
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({"first", "second", "third", "fourth"}));
    EXPECT_FALSE(f.buffer.CanUndo());
}

TEST(TextEditView, EnterOnIndentedLineAddsIndentAsItsOwnStep)
{
    EditFixture f({" \t  code();"});
    // Column 11 is the line end: four characters of indentation plus the seven of "code();". The
    // new line copies those four exactly, mixed tab and spaces included, so the caret lands at
    // column 4.
    f.Place({11, 0});
    f.Key(Qt::Key_Return);
    EXPECT_EQ(f.Lines(), Lines({" \t  code();", " \t  "}));
    ExpectCursor(f.view, {4, 1});
    EXPECT_EQ(f.UndoLabel(), QStringLiteral("Auto Indent"));

    // The first undo takes away just the indentation and keeps the break, so a user can refuse the
    // indent without losing the new line.
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({" \t  code();", ""}));
    ExpectCursor(f.view, {0, 1});
    EXPECT_EQ(f.UndoLabel(), QStringLiteral("Typing"));
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({" \t  code();"}));
    EXPECT_FALSE(f.buffer.CanUndo());
}

TEST(TextEditView, EnterWithoutIndentIsOneStep)
{
    EditFixture f({"abcd"});
    f.Place({2, 0});
    // The keypad sends Key_Enter with the keypad modifier instead of Key_Return; both must break
    // the line.
    f.Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(f.Lines(), Lines({"ab", "cd"}));
    ExpectCursor(f.view, {0, 1});
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({"abcd"}));
    EXPECT_FALSE(f.buffer.CanUndo());
}

TEST(TextEditView, OverwriteReplacesCellsAndAppendsAtLineEnd)
{
    EditFixture f({"a\xc3\xa9z", "  next", "  last"});
    f.Key(Qt::Key_Insert);
    EXPECT_TRUE(f.view.IsOverwrite());
    EXPECT_EQ(f.State(ID_EDIT_TOGGLE_OVERWRITE).Check(), 1);

    // The two-byte "é" goes as a whole.
    f.Place({1, 0});
    f.TypeText("x");
    EXPECT_EQ(f.Lines()[0], "axz");
    // "y" replaces the "z", the last character; "w" finds nothing left to replace and is appended,
    // giving "axyw".
    f.TypeText("y");
    f.TypeText("w");
    EXPECT_EQ(f.Lines()[0], "axyw");
    ExpectCursor(f.view, {4, 0});

    // Enter moves to the next line's start without a change and without
    // the indentation.
    f.Key(Qt::Key_Return);
    EXPECT_EQ(f.Lines(), Lines({"axyw", "  next", "  last"}));
    ExpectCursor(f.view, {0, 1});
    // On the last line it breaks the line, still without indentation.
    f.Place({6, 2});
    f.Key(Qt::Key_Return);
    EXPECT_EQ(f.Lines(), Lines({"axyw", "  next", "  last", ""}));

    f.Key(Qt::Key_Insert);
    EXPECT_FALSE(f.view.IsOverwrite());
    EXPECT_EQ(f.State(ID_EDIT_TOGGLE_OVERWRITE).Check(), 0);
}

TEST(TextEditView, TypedMultiByteCharacterIsOneStepAndOneCell)
{
    EditFixture f({"ab"});
    // The typed character takes two bytes, so the caret goes from 1 to 3, and Backspace must go
    // back to 1. Stopping at 2 would leave half a character in the line.
    f.Place({1, 0});
    f.TypeText(QString::fromUtf8("\xc3\xa9"));
    EXPECT_EQ(f.Lines()[0], "a\xc3\xa9" "b");
    ExpectCursor(f.view, {3, 0});
    f.Key(Qt::Key_Backspace);
    EXPECT_EQ(f.Lines()[0], "ab");
    ExpectCursor(f.view, {1, 0});
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines()[0], "a\xc3\xa9" "b");
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines()[0], "ab");
    EXPECT_FALSE(f.buffer.CanUndo());

    // Delete takes the whole character too.
    f.TypeText(QString::fromUtf8("\xe2\x82\xac"));
    // The euro sign was typed without placing the caret first, so this part depends on the two
    // undos having returned it to column 1. Delete then has three bytes to remove.
    f.Place({1, 0});
    f.Key(Qt::Key_Delete);
    EXPECT_EQ(f.Lines()[0], "ab");
}

// The checks cover the undo state as well as the text: a refused key must not leave an empty step
// behind.
TEST(TextEditView, ControlCharactersAndCommandKeysAreNotTyped)
{
    EditFixture f({"ab"});
    f.Place({1, 0});
    f.TypeText(QStringLiteral("\x01"));
    f.Key(Qt::Key_Q, Qt::ControlModifier);
    f.Key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(f.Lines()[0], "ab");
    EXPECT_FALSE(f.buffer.CanUndo());
}

TEST(TextEditView, DeleteAndBackspaceAtTheEdges)
{
    EditFixture f({"one", "two", "three", "four", "five"});
    // Nothing before the first character.
    f.Place({0, 0});
    f.Key(Qt::Key_Backspace);
    EXPECT_FALSE(f.buffer.CanUndo());
    // Column 0 joins the line to the one above.
    f.Place({0, 4});
    f.Key(Qt::Key_Backspace);
    EXPECT_EQ(f.Lines(), Lines({"one", "two", "three", "fourfive"}));
    ExpectCursor(f.view, {4, 3});
    EXPECT_EQ(f.UndoLabel(), QStringLiteral("Backspace"));
    // Nothing after the last character.
    f.Place({8, 3});
    f.Key(Qt::Key_Delete);
    // The one record is the earlier Backspace join. Delete at the end of the text must add none.
    EXPECT_EQ(f.buffer.UndoRecordCount(), 1);
    // At a line end Delete joins the next line.
    f.Place({3, 0});
    f.Key(Qt::Key_Delete);
    EXPECT_EQ(f.Lines(), Lines({"onetwo", "three", "fourfive"}));
    ExpectCursor(f.view, {3, 0});
    EXPECT_EQ(f.UndoLabel(), QStringLiteral("Delete"));
    // A selection goes whole, by either key, as one "Delete" step.
    f.Select({1, 1}, {0, 2});
    f.Key(Qt::Key_Backspace);
    // The "t" before the selection in "three" joins the untouched "fourfive". The label is
    // "Delete" even though Backspace was pressed, because a selection was removed.
    EXPECT_EQ(f.Lines(), Lines({"onetwo", "tfourfive"}));
    ExpectCursor(f.view, {1, 1});
    EXPECT_EQ(f.UndoLabel(), QStringLiteral("Delete"));
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({"onetwo", "three", "fourfive"}));
}

TEST(TextEditView, TabOverSelectionIndentsWholeLinesOnly)
{
    EditFixture f({"l0", "l1", "l2", "l3", "l4", "l5"});
    f.Select({3, 2}, {0, 5});
    f.Key(Qt::Key_Tab);
    EXPECT_EQ(f.Lines(), Lines({"l0", "l1", "\tl2", "\tl3", "\tl4", "l5"}));
    ExpectSelection(f.view, {0, 2}, {0, 5});
    ExpectCursor(f.view, {0, 5});
    EXPECT_EQ(f.UndoLabel(), QStringLiteral("Indent"));
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({"l0", "l1", "l2", "l3", "l4", "l5"}));

    // A selection ending inside the last line takes that line whole.
    f.Select({1, 3}, {1, 5});
    f.Key(Qt::Key_Tab);
    EXPECT_EQ(f.Lines(), Lines({"l0", "l1", "l2", "\tl3", "\tl4", "\tl5"}));
    ExpectSelection(f.view, {0, 3}, {3, 5});
}

TEST(TextEditView, ShiftTabRemovesOneIndentLevelPerLine)
{
    // Spaces up to the tab size, fewer spaces and a tab, one tab; a full
    // level of spaces keeps the tab after it; other starts lose nothing.
    EditFixture f({"      six", "  \tst", "\t\ttt", "x  ", "", "    \tz", "after"});
    f.Select({0, 0}, {2, 5});
    f.Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(f.Lines(), Lines({"  six", "st", "\ttt", "x  ", "", "\tz", "after"}));
    ExpectSelection(f.view, {0, 0}, {0, 6});
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines()[0], "      six");
    EXPECT_EQ(f.Lines()[5], "    \tz");
    // Shift+Tab as the keyboard sends it.
    f.Select({0, 0}, {1, 1});
    // Qt usually reports Shift+Tab as Key_Backtab rather than Key_Tab with Shift, so both forms
    // need to reach the same handling.
    f.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(f.Lines()[0], "  six");
    EXPECT_EQ(f.Lines()[1], "st");
}

TEST(TextEditView, TabAndShiftTabAtOnePosition)
{
    EditFixture f({"ab\tcdefgh", "abcdefgh"});
    // Insert mode types a tab, replacing a one-line selection.
    f.Select({1, 1}, {3, 1});
    f.Key(Qt::Key_Tab);
    EXPECT_EQ(f.Lines()[1], "a\tdefgh");
    ExpectCursor(f.view, {2, 1});

    // Overwrite mode steps to the next stop, stopping after a tab.
    f.Key(Qt::Key_Insert);
    f.Place({0, 0});
    f.Key(Qt::Key_Tab);
    // The tab at index 2 fills columns 2 and 3, so the stop at column 4 is index 3, "c". The next
    // stop, column 8, is index 7, "g": from the tab on, index and column differ by one.
    ExpectCursor(f.view, {3, 0});
    f.Key(Qt::Key_Tab);
    ExpectCursor(f.view, {7, 0});
    EXPECT_EQ(f.Lines()[0], "ab\tcdefgh");

    // Back to the previous stop by expanded columns: column 8 -> 4 -> 0.
    f.Place({7, 0});
    f.Key(Qt::Key_Tab, Qt::ShiftModifier);
    ExpectCursor(f.view, {3, 0});
    f.Key(Qt::Key_Tab, Qt::ShiftModifier);
    ExpectCursor(f.view, {0, 0});
    // At column 0 there is no earlier stop, so the caret stays and does not move to another line.
    f.Key(Qt::Key_Tab, Qt::ShiftModifier);
    ExpectCursor(f.view, {0, 0});
    // Between stops: column 6 -> 4.
    f.Place({5, 0});
    f.Key(Qt::Key_Tab, Qt::ShiftModifier);
    ExpectCursor(f.view, {3, 0});
}

TEST(TextEditView, CutAndPasteWithTheirEnabling)
{
    EditFixture f({"hello world", "second"});
    // The clipboard belongs to the whole application, so text left by another test would enable
    // Paste here.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(f.State(ID_EDIT_CUT).IsEnabled());
    EXPECT_FALSE(f.State(ID_EDIT_PASTE).IsEnabled());

    f.Select({5, 0}, {3, 1});
    EXPECT_TRUE(f.State(ID_EDIT_CUT).IsEnabled());
    f.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({"helloond"}));
    // Line breaks go out as CR LF, whatever the buffer uses inside.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(" world\r\nsec"));
    EXPECT_EQ(f.UndoLabel(), QStringLiteral("Cut"));
    EXPECT_TRUE(f.State(ID_EDIT_PASTE).IsEnabled());

    // Paste replaces the selection in one step and leaves the caret at the end.
    f.Select({0, 0}, {1, 0});
    f.Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(f.Lines(), Lines({" world", "secelloond"}));
    ExpectCursor(f.view, {3, 1});
    // Replacing a selection takes its label from the deletion, so "Paste" appears only when
    // nothing was selected, as at the end of this test. One undo still takes back both the pasted
    // text and the deletion.
    EXPECT_EQ(f.UndoLabel(), QStringLiteral("Delete Selection"));
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({"helloond"}));

    // Text from other programs ends its lines with bare line feeds.
    QApplication::clipboard()->setText(QStringLiteral("a\nb\r\nc"));
    f.Place({0, 0});
    f.Key(Qt::Key_V, Qt::ControlModifier);
    // The bare line feed and the CR LF pair each count as one break, so three pieces result and
    // the last joins the old line.
    EXPECT_EQ(f.Lines(), Lines({"a", "b", "chelloond"}));
    ExpectCursor(f.view, {1, 2});
    EXPECT_EQ(f.UndoLabel(), QStringLiteral("Paste"));
}

// The step's label goes between the command word and the tab that precedes the shortcut. With
// nothing to undo or redo the plain text returns, so a stale label never stays in the menu.
TEST(TextEditView, UndoRedoMenuTexts)
{
    EditFixture f({""});
    EXPECT_FALSE(f.State(ID_EDIT_UNDO).IsEnabled());
    EXPECT_EQ(f.State(ID_EDIT_UNDO).Text(), QStringLiteral("&Undo\tCtrl+Z"));
    EXPECT_FALSE(f.State(ID_EDIT_REDO).IsEnabled());
    EXPECT_EQ(f.State(ID_EDIT_REDO).Text(), QStringLiteral("&Redo\tCtrl+Y"));

    f.TypeText("a");
    EXPECT_TRUE(f.State(ID_EDIT_UNDO).IsEnabled());
    EXPECT_EQ(f.State(ID_EDIT_UNDO).Text(), QStringLiteral("&Undo Typing\tCtrl+Z"));

    // Alt+Backspace undoes too.
    f.Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(f.Lines(), Lines({""}));
    EXPECT_TRUE(f.State(ID_EDIT_REDO).IsEnabled());
    EXPECT_EQ(f.State(ID_EDIT_REDO).Text(), QStringLiteral("&Redo Typing\tCtrl+Y"));
    EXPECT_FALSE(f.State(ID_EDIT_UNDO).IsEnabled());
    EXPECT_EQ(f.State(ID_EDIT_UNDO).Text(), QStringLiteral("&Undo\tCtrl+Z"));
}

TEST(TextEditView, ReadOnlyRefusesEditsButMovesSelectsAndCopies)
{
    EditFixture f({"one", "  two"});
    f.Place({3, 0});
    // This edit is made while the buffer is still writable, so the later Ctrl+Z has a real step it
    // must refuse. The clipboard is filled for the same reason, to give Paste something to insert.
    f.TypeText("x");
    f.buffer.SetReadOnly(true);
    EXPECT_FALSE(f.view.QueryEditable());
    QApplication::clipboard()->setText(QStringLiteral("clip"));

    f.Place({5, 1});
    f.TypeText("y");
    f.Key(Qt::Key_Return);
    f.Key(Qt::Key_Backspace);
    // Moves the caret back from the end of the text, where Delete would have nothing to remove and
    // the check would prove little.
    f.Key(Qt::Key_Home);
    f.Key(Qt::Key_Delete);
    f.Key(Qt::Key_Tab);
    f.Key(Qt::Key_V, Qt::ControlModifier);
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    // Tab and Ctrl+X act differently on a selection, so the refusal is tried with one as well.
    f.Select({0, 0}, {1, 1});
    f.Key(Qt::Key_Tab);
    f.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({"onex", "  two"}));
    EXPECT_EQ(f.buffer.UndoRecordCount(), 1);
    EXPECT_TRUE(f.buffer.CanUndo());

    // Extends from the anchor {0, 0}, which also shows that the refused keys left the selection
    // alone.
    f.Key(Qt::Key_End, Qt::ShiftModifier);
    ExpectSelection(f.view, {0, 0}, {5, 1});
    f.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("onex\r\n  two"));

    // Lifting the read-only state makes the old step undoable again: it was held back, not
    // dropped.
    f.buffer.SetReadOnly(false);
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({"one", "  two"}));
}

TEST(TextEditView, DragMoveInsideTheViewIsOneStep)
{
    EditFixture f({"alpha beta gamma"});
    f.Select({6, 0}, {11, 0});
    // The small offset puts the pixel inside the cell instead of exactly on its corner.
    const QPoint end = f.view.TextToClient({16, 0}) + QPoint(1, 2);
    f.view.DragSelectionTo(end);
    EXPECT_EQ(f.Lines()[0], "alpha gammabeta ");
    // The five characters of "beta " are dropped at column 16, and removing the source in front of
    // them shifts them left by five. The selection must follow, to 11 through 16.
    ExpectSelection(f.view, {11, 0}, {16, 0});
    EXPECT_EQ(f.UndoLabel(), QStringLiteral("Drag And Drop"));
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines()[0], "alpha beta gamma");
    EXPECT_FALSE(f.buffer.CanUndo());

    // With Ctrl the text is copied.
    f.Select({0, 0}, {5, 0});
    f.view.DragSelectionTo(end, Qt::ControlModifier);
    EXPECT_EQ(f.Lines()[0], "alpha beta gammaalpha");
}

// Column 8 lies within the selected range 6 to 11. The drop then acts like a click: the caret
// moves there, the selection is cleared and no undo step is recorded.
TEST(TextEditView, DropIntoOwnSelectionChangesNothing)
{
    EditFixture f({"alpha beta gamma"});
    f.Select({6, 0}, {11, 0});
    f.view.DragSelectionTo(f.view.TextToClient({8, 0}) + QPoint(1, 2));
    EXPECT_EQ(f.Lines()[0], "alpha beta gamma");
    EXPECT_FALSE(f.buffer.CanUndo());
    ExpectCursor(f.view, {8, 0});
    EXPECT_FALSE(f.view.IsSelection());
}

TEST(TextEditView, DragOverShowsIndicatorAndScrollsAtEdges)
{
    // Enough lines to overflow the view, since otherwise there would be nothing to scroll.
    std::vector<std::string> lines(200, "some text");
    EditFixture f(lines);
    const QPoint middle = f.view.TextToClient({4, 3}) + QPoint(1, 2);
    EXPECT_EQ(f.view.DragOver(middle), Qt::MoveAction);
    EXPECT_TRUE(f.view.DropIndicatorShown());
    EXPECT_EQ(f.view.DropPos(), (TextPoint{4, 3}));
    EXPECT_EQ(f.view.DragOver(middle, Qt::ControlModifier), Qt::CopyAction);
    EXPECT_EQ(f.view.TopLine(), 0);

    // Near the bottom edge each move scrolls one line.
    const QPoint bottom(middle.x(), f.view.viewport()->height() - 2);
    f.view.DragOver(bottom);
    f.view.DragOver(bottom);
    EXPECT_EQ(f.view.TopLine(), 2);
    // One pixel below the top edge the scrolling runs the other way, so the top line goes from 2
    // back to 1.
    f.view.DragOver(QPoint(middle.x(), 1));
    EXPECT_EQ(f.view.TopLine(), 1);

    f.view.Leave();
    EXPECT_FALSE(f.view.DropIndicatorShown());

    // Over a read-only buffer the same point that offered a move before is refused, and the
    // indicator must not come back.
    f.buffer.SetReadOnly(true);
    EXPECT_EQ(f.view.DragOver(middle), Qt::IgnoreAction);
    EXPECT_FALSE(f.view.DropIndicatorShown());
}

TEST(TextEditView, TypingAfterAnotherChangeOrElsewhereIsANewStep)
{
    EditFixture f({"one two"});
    f.Place({3, 0});
    f.TypeText("x");
    // Column 8 is the end of "onex two". The caret was moved between the two letters, so they are
    // separate steps and undo takes back "y" alone.
    f.Place({8, 0});
    f.TypeText("y");
    EXPECT_EQ(f.Lines(), Lines({"onex twoy"}));
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({"onex two"}));

    f.Place({0, 0});
    f.Key(Qt::Key_Delete);
    // The caret has not moved since Delete, but the previous change was not typing, so "z" starts
    // its own step and undo leaves the deletion in place.
    f.TypeText("z");
    EXPECT_EQ(f.Lines(), Lines({"znex two"}));
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({"nex two"}));
}

TEST(TextEditView, TypingAfterASaveUndoesBackToTheSavedText)
{
    EditFixture f({"one"});
    f.Place({3, 0});
    f.TypeText("xy");
    QTemporaryDir folder;
    // An assertion that stops the test, because the modified flags checked below mean nothing if
    // the save failed.
    ASSERT_TRUE(f.buffer.SaveFile(folder.filePath(QStringLiteral("saved.txt")), LineEndCrLf, true));
    EXPECT_FALSE(f.buffer.IsModified());
    // The caret still stands right behind "xy", so without the save these letters could continue
    // that run. They must start a new step, or undo would skip past the saved text and never meet
    // the unmodified state.
    f.TypeText("abc");
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({"onexy"}));
    EXPECT_FALSE(f.buffer.IsModified());
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), Lines({"one"}));
}

TEST(TextEditView, EditsLargerThanTheUndoLimitUndoInOneStepToTheOriginal)
{
    std::vector<std::string> original;
    for (int i = 0; i < 2000; ++i)
        original.push_back("line " + std::to_string(i));
    EditFixture f(original);
    f.Select({0, 0}, {0, 1999});
    f.Key(Qt::Key_Tab);
    EXPECT_EQ(f.Lines()[1998], "\tline 1998");
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    // Compares all 2000 lines, since an undo that lost part of the step would restore some lines
    // and miss others.
    EXPECT_EQ(f.Lines(), original);
    EXPECT_FALSE(f.buffer.IsModified());

    f.Place({0, 5});
    // One key event carrying 1030 characters, so the size comes from a single insertion rather
    // than from many changes in a group.
    f.TypeText(QString(1030, u'q'));
    EXPECT_EQ(f.Lines()[5], std::string(1030, 'q') + "line 5");
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), original);
    EXPECT_FALSE(f.buffer.IsModified());
}
