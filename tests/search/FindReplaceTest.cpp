// The Find dialog with Find Next and Find Previous, and the Replace dialog,
// on real views over real buffers with the dialogs driven from scripts.

#include "framework/SettingsStore.h"
#include "resources/commands.h"
#include "search/BufferFind.h"
#include "search/FindDialog.h"
#include "search/ReplaceDialog.h"
#include "search/ViewFindCommands.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextEditView.h"
#include "BufferLines.h"
#include "CaretChecks.h"
#include "ScriptedPrompter.h"
#include "ShownView.h"
#include "TextPointPrinting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The doubled backslash is C++ escaping, so the section name holds a single one. Find and Replace
// keep their values in separate sections, and each test reads the section of the dialog it drives.
const QString kFindSection = QStringLiteral("TextEditor\\Find");
const QString kReplaceSection = QStringLiteral("TextEditor\\Replace");
// There is no space between the word string and the opening quote. The tests compare the whole
// message text, so this spacing is part of what they check.
const QString kNotFoundCat = QStringLiteral("Cannot find string\"cat\"");

// The view and buffer come from the ShownView base, which is built before the constructor body
// runs and destroyed after the members below. The settings store is handed over as a plain
// pointer, so the fixture has to set it and take it back within its own lifetime.
struct FindFixture : ShownView<CTextEditView>
{
    explicit FindFixture(const Lines& lines) : ShownView(lines)
    {
        SetTheSettingsStore(&store);
        AttachFindCommands(view);
    }
    // The destructor body runs before the members are destroyed, so the pointer is cleared while
    // the store still exists.
    ~FindFixture() { SetTheSettingsStore(nullptr); }

    // Passing means the view handled the command id, not that the command did anything: the
    // read-only test runs a disabled Replace through here and still expects true.
    void Run(int id) { EXPECT_TRUE(view.OnCmdMsg(id)) << id; }

    bool Enabled(int id)
    {
        CCmdUI state(id);
        view.OnUpdateCmdMsg(state);
        return state.IsEnabled();
    }

    // Sets the anchor, the caret and the selection together so that they agree. The anchor may lie
    // after the cursor, as in Select({7, 0}, {4, 0}), which gives a selection made backwards.
    void Select(TextPoint anchor, TextPoint cursor)
    {
        view.SetAnchor(anchor);
        view.SetCursorPos(cursor);
        view.SetSelection(anchor, cursor);
    }

    // An empty selection at the point. It matters that nothing is selected, because a selection
    // changes what the Find dialog is filled with and which scope the Replace dialog offers.
    void Place(TextPoint point) { Select(point, point); }

    Lines Text() const { return LinesOf(buffer); }

    QString UndoLabel() const
    {
        QString label;
        buffer.UndoLabel(label);
        return label;
    }

    SettingsStore store;
    ScriptedPrompter prompter;
};

// A dialog's control by its text; a stand-in nobody sees when it is missing.
template <typename Control>
Control* Find(QDialog& dialog, const QString& text)
{
    // The search goes through nested children too, so controls inside group boxes are found. The
    // text is compared with its ampersand, so moving a shortcut letter in a dialog breaks the
    // lookup here.
    for (Control* control : dialog.findChildren<Control*>()) {
        if (control->text() == text)
            return control;
    }
    ADD_FAILURE() << "no control " << text.toStdString();
    return new Control(&dialog);
}

// Combos are looked up by object name, since their text is what the scripts change.
QComboBox* Combo(QDialog& dialog, const char* name)
{
    auto* combo = dialog.findChild<QComboBox*>(QString::fromLatin1(name));
    if (!combo) {
        ADD_FAILURE() << "no combo " << name;
        combo = new QComboBox(&dialog);
        // An editable combo is needed because the scripts call setEditText and lineEdit, and
        // lineEdit returns null on a combo that is not editable.
        combo->setEditable(true);
    }
    return combo;
}

void Click(QDialog& dialog, const char* text)
{
    // click() runs the button's handler before it returns, so a script can check the dialog or the
    // view on its next line. On a disabled button it does nothing and reports no failure.
    Find<QPushButton>(dialog, QString::fromLatin1(text))->click();
}

// A match as Find leaves it: selected, with the caret at its end.
void ExpectFound(const CTextView& view, TextPoint start, TextPoint end)
{
    // Points are column first, then line, both from zero, and the end is one past the last
    // character: "two" in "one two" runs from {4, 0} to {7, 0}.
    ExpectSelection(view, start, end);
    ExpectCursor(view, end);
}

// Fills the Find dialog and presses Find Next.
std::function<int(QDialog&)> FindScript(const char* what, bool up = false)
{
    // Only the pointer to the text is captured, not a copy, so the string must outlive the script.
    // The callers pass literals, which do.
    return [what, up](QDialog& d) {
        Combo(d, "FindWhat")->setEditText(QString::fromLatin1(what));
        Find<QRadioButton>(d, up ? QStringLiteral("&Up") : QStringLiteral("&Down"))
            ->setChecked(true);
        Click(d, "&Find Next");
        return d.result();
    };
}

} // namespace

// Find, Find Next, Find Previous -------------------------------------------------

TEST(FindCommand, FindsWrapsRemembersAndStores)
{
    FindFixture f({"one two", "two three"});
    EXPECT_TRUE(f.Enabled(ID_EDIT_FIND));
    // Both repeat commands need an earlier search, and a new view has none.
    EXPECT_FALSE(f.Enabled(ID_EDIT_FIND_NEXT));
    EXPECT_FALSE(f.Enabled(ID_EDIT_FIND_PREVIOUS));
    // The caret goes just behind the "two" that opens the second line, so that no match is left
    // between it and the end of the text.
    f.Place({3, 1});

    // -1 is neither Accepted nor Rejected, so a script that never ran cannot pass for one that
    // did.
    int result = -1;
    f.prompter.ExpectDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Find"));
        EXPECT_EQ(dynamic_cast<FindDialog&>(d).currentPos, (TextPoint{3, 1}));
        // Upper case against lower case text: the match below depends on Match case being off.
        Combo(d, "FindWhat")->setEditText(QStringLiteral("TWO"));
        Find<QCheckBox>(d, QStringLiteral("Match &whole word only"))->setChecked(true);
        Click(d, "&Find Next");
        result = d.result();
        return result;
    });
    f.Run(ID_EDIT_FIND);
    EXPECT_EQ(result, int(QDialog::Accepted));
    // Nothing after the cursor: the search went round to the top.
    ExpectFound(f.view, {4, 0}, {7, 0});
    // The anchor ends up with the caret behind the match, not at its start, although the match is
    // selected.
    EXPECT_EQ(f.view.Anchor(), (TextPoint{7, 0}));

    EXPECT_TRUE(f.view.SearchDone());
    // What is remembered is the text as typed, not the "two" it matched.
    EXPECT_EQ(f.view.LastSearchText(), "TWO");
    EXPECT_EQ(f.view.LastSearchFlags(), kFindWholeWord);
    EXPECT_EQ(f.store.GetProfileString(kFindSection, QStringLiteral("FindWhat")),
              QStringLiteral("TWO"));
    // The default of -1 keeps a missing entry from looking like a stored 0.
    EXPECT_EQ(f.store.GetProfileInt(kFindSection, QStringLiteral("MatchCase"), -1), 0);
    EXPECT_EQ(f.store.GetProfileInt(kFindSection, QStringLiteral("WholeWord"), -1), 1);
    // The three values are FindWhat, MatchCase and WholeWord.
    EXPECT_EQ(f.store.EnumValues(kFindSection).size(), 3u);  // no direction
    EXPECT_EQ(f.store.GetProfileString(QStringLiteral("Find\\Search String"),
                                       QStringLiteral("Search String #1")),
              QStringLiteral("TWO"));

    ASSERT_TRUE(f.Enabled(ID_EDIT_FIND_NEXT));
    f.Run(ID_EDIT_FIND_NEXT);
    ExpectFound(f.view, {0, 1}, {3, 1});
    f.Run(ID_EDIT_FIND_NEXT);
    ExpectFound(f.view, {4, 0}, {7, 0});

    // A reload forgets the search.
    f.buffer.NotifyViews(nullptr, nullptr, HintReload, -1);
    EXPECT_FALSE(f.view.SearchDone());
    EXPECT_FALSE(f.Enabled(ID_EDIT_FIND_NEXT));
    EXPECT_FALSE(f.Enabled(ID_EDIT_FIND_PREVIOUS));
}

TEST(FindCommand, FailureShowsTheMessageAndKeepsTheDialogOpen)
{
    FindFixture f({"abc"});
    f.Place({1, 0});
    // Answers are queued before Run, because the message comes up while the dialog's script is
    // still running inside it.
    f.prompter.ExpectMessage(Prompter::IdOK);
    f.prompter.ExpectDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<FindDialog&>(d);
        Combo(d, "FindWhat")->setEditText(QStringLiteral("xyz"));
        Click(d, "&Find Next");
        // A result of 0 here means the failed search has not accepted the dialog. The position has
        // gone back to the top, so the next press searches from there and not from the caret at
        // {1, 0}.
        EXPECT_EQ(d.result(), 0);
        EXPECT_EQ(dialog.currentPos, (TextPoint{0, 0}));
        Combo(d, "FindWhat")->setEditText(QStringLiteral("bc"));
        Click(d, "&Find Next");
        return d.result();
    });
    f.Run(ID_EDIT_FIND);
    ASSERT_EQ(f.prompter.Messages().size(), 1u);
    EXPECT_EQ(f.prompter.Messages()[0].text, QStringLiteral("Cannot find string\"xyz\""));
    EXPECT_EQ(f.prompter.Messages()[0].buttons, Prompter::OK);
    EXPECT_EQ(f.prompter.Messages()[0].icon, Prompter::IconExclamation);
    ExpectFound(f.view, {1, 0}, {3, 0});

    // Find Next reports a failure the same way.
    f.prompter.ExpectDialog([](QDialog& d) {
        // Cancel searches for nothing but still records the text, which is how the Find Next below
        // comes to look for "nowhere".
        Combo(d, "FindWhat")->setEditText(QStringLiteral("nowhere"));
        Click(d, "Cancel");
        return d.result();
    });
    f.Run(ID_EDIT_FIND);
    f.prompter.ExpectMessage(Prompter::IdOK);
    f.Run(ID_EDIT_FIND_NEXT);
    ASSERT_EQ(f.prompter.Messages().size(), 2u);
    EXPECT_EQ(f.prompter.Messages()[1].text, QStringLiteral("Cannot find string\"nowhere\""));
    // The failed search leaves the earlier match selected and the caret where it was.
    ExpectFound(f.view, {1, 0}, {3, 0});
}

TEST(FindCommand, PreparesFromTheSettingsThenFromTheLastSearch)
{
    FindFixture f({"one two", "two three"});
    // These entries count because the view has not searched yet; its own last search would take
    // precedence.
    f.store.WriteProfileString(kFindSection, QStringLiteral("FindWhat"), QStringLiteral("stored"));
    f.store.WriteProfileInt(kFindSection, QStringLiteral("MatchCase"), 1);
    f.store.WriteProfileInt(kFindSection, QStringLiteral("WholeWord"), 1);

    f.prompter.ExpectDialog([](QDialog& d) {
        EXPECT_EQ(Combo(d, "FindWhat")->currentText(), QStringLiteral("stored"));
        EXPECT_TRUE(Find<QCheckBox>(d, QStringLiteral("Match &case"))->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(d, QStringLiteral("Match &whole word only"))->isChecked());
        // The direction is not among the stored values, so a first dialog starts with Down.
        EXPECT_TRUE(Find<QRadioButton>(d, QStringLiteral("&Down"))->isChecked());
        Combo(d, "FindWhat")->setEditText(QStringLiteral("typed"));
        Find<QCheckBox>(d, QStringLiteral("Match &case"))->setChecked(false);
        Find<QRadioButton>(d, QStringLiteral("&Up"))->setChecked(true);
        Click(d, "Cancel");
        return d.result();
    });
    f.Run(ID_EDIT_FIND);
    // Cancel keeps what was set, too.
    EXPECT_EQ(f.view.LastSearchText(), "typed");
    // The direction does reach the view's flags, which is why the next dialog opens with Up
    // checked.
    EXPECT_EQ(f.view.LastSearchFlags(), kFindWholeWord | kFindUp);
    EXPECT_EQ(f.store.GetProfileString(kFindSection, QStringLiteral("FindWhat")),
              QStringLiteral("typed"));
    EXPECT_EQ(f.store.GetProfileInt(kFindSection, QStringLiteral("MatchCase"), -1), 0);
    EXPECT_EQ(f.store.GetProfileInt(kFindSection, QStringLiteral("WholeWord"), -1), 1);

    // The view's own last search wins over the settings from now on.
    f.store.WriteProfileString(kFindSection, QStringLiteral("FindWhat"), QStringLiteral("other"));
    f.prompter.ExpectDialog([](QDialog& d) {
        EXPECT_EQ(Combo(d, "FindWhat")->currentText(), QStringLiteral("typed"));
        EXPECT_FALSE(Find<QCheckBox>(d, QStringLiteral("Match &case"))->isChecked());
        EXPECT_TRUE(Find<QRadioButton>(d, QStringLiteral("&Up"))->isChecked());
        Click(d, "Cancel");
        return d.result();
    });
    f.Run(ID_EDIT_FIND);

    // A selection within a line is the text to find; one over lines is not.
    f.Select({4, 0}, {7, 0});
    f.prompter.ExpectDialog([](QDialog& d) {
        EXPECT_EQ(Combo(d, "FindWhat")->currentText(), QStringLiteral("two"));
        Click(d, "Cancel");
        return d.result();
    });
    f.Run(ID_EDIT_FIND);
    f.Select({4, 0}, {3, 1});
    f.prompter.ExpectDialog([](QDialog& d) {
        EXPECT_EQ(Combo(d, "FindWhat")->currentText(), QStringLiteral("two"));
        EXPECT_EQ(dynamic_cast<FindDialog&>(d).currentPos, (TextPoint{3, 1}));
        Click(d, "Cancel");
        return d.result();
    });
    f.Run(ID_EDIT_FIND);
}

TEST(FindCommand, FindPreviousWalksBackwardsAndFindNextRepeatsTheDirection)
{
    FindFixture f({"ab x ab", "ab ab"});
    // The caret stands exactly where the last match starts, and a downward search accepts a match
    // beginning there.
    f.Place({3, 1});
    f.prompter.ExpectDialog(FindScript("ab"));
    f.Run(ID_EDIT_FIND);
    ExpectFound(f.view, {3, 1}, {5, 1});

    // The four matches in reverse order from the one at {3, 1}, ending on that one again after
    // wrapping from the top to the bottom. The caret stands at the end of each match, so a step
    // back must skip the match already shown.
    const TextPoint backwards[] = {{0, 1}, {5, 0}, {0, 0}, {3, 1}};
    for (TextPoint start : backwards) {
        f.Run(ID_EDIT_FIND_PREVIOUS);
        ExpectFound(f.view, start, {start.x + 2, start.y});
    }
    f.Run(ID_EDIT_FIND_NEXT);  // on from the end of the last match, round to the top
    ExpectFound(f.view, {0, 0}, {2, 0});

    // After a search upwards Find Next keeps going up and Find Previous down.
    f.Place({2, 1});
    f.prompter.ExpectDialog(FindScript("ab", true));
    f.Run(ID_EDIT_FIND);
    ExpectFound(f.view, {0, 1}, {2, 1});
    f.Run(ID_EDIT_FIND_NEXT);
    ExpectFound(f.view, {5, 0}, {7, 0});
    f.Run(ID_EDIT_FIND_PREVIOUS);
    ExpectFound(f.view, {0, 1}, {2, 1});
}

TEST(FindCommand, AMatchOffScreenComesToTheMiddleRowsAndOneOnScreenStaysPut)
{
    Lines lines(300, "filler");
    lines[40] = lines[45] = lines[250] = "needle";
    FindFixture f(lines);
    const int rows = f.view.GetScreenLines();
    ASSERT_GT(rows, 10);
    ASSERT_LT(rows, 40);
    f.prompter.ExpectDialog(FindScript("needle"));
    f.Run(ID_EDIT_FIND);
    ExpectFound(f.view, {0, 40}, {6, 40});
    EXPECT_EQ(f.view.TopLine(), 40 - rows / 2);

    f.Run(ID_EDIT_FIND_NEXT);  // line 45 is on screen already
    ExpectFound(f.view, {0, 45}, {6, 45});
    EXPECT_EQ(f.view.TopLine(), 40 - rows / 2);

    f.Run(ID_EDIT_FIND_NEXT);
    EXPECT_EQ(f.view.TopLine(), 250 - rows / 2);
    f.Run(ID_EDIT_FIND_NEXT);  // round to the top
    ExpectFound(f.view, {0, 40}, {6, 40});
    EXPECT_EQ(f.view.TopLine(), 40 - rows / 2);
}

TEST(FindCommand, ActionButtonsNeedTextToFind)
{
    FindFixture f({"abc"});
    f.prompter.ExpectDialog([](QDialog& d) {
        // Nothing is stored, searched for or selected, so the combo starts empty and the button
        // starts disabled.
        QPushButton* findNext = Find<QPushButton>(d, QStringLiteral("&Find Next"));
        EXPECT_FALSE(findNext->isEnabled());
        // Key events go to the line edit itself, so the button has to react to typing and not just
        // to text set by a program.
        QTest::keyClicks(Combo(d, "FindWhat")->lineEdit(), QStringLiteral("a"));
        EXPECT_TRUE(findNext->isEnabled());
        Combo(d, "FindWhat")->lineEdit()->clear();
        EXPECT_FALSE(findNext->isEnabled());
        findNext->click();  // nothing happens
        Click(d, "Cancel");
        return d.result();
    });
    f.Run(ID_EDIT_FIND);

    f.prompter.ExpectDialog([](QDialog& d) {
        const QStringList actions = {QStringLiteral("&Find Next"), QStringLiteral("&Replace"),
                                     QStringLiteral("Replace &All")};
        auto expectEnabled = [&](bool on) {
            for (const QString& text : actions)
                EXPECT_EQ(Find<QPushButton>(d, text)->isEnabled(), on) << text.toStdString();
        };
        expectEnabled(false);
        // Text to replace with is not enough; the three buttons depend on the text to find.
        QTest::keyClicks(Combo(d, "ReplaceWith")->lineEdit(), QStringLiteral("x"));
        expectEnabled(false);
        QTest::keyClicks(Combo(d, "FindWhat")->lineEdit(), QStringLiteral("a"));
        expectEnabled(true);
        Combo(d, "FindWhat")->lineEdit()->clear();
        expectEnabled(false);
        Click(d, "Cancel");
        return d.result();
    });
    f.Run(ID_EDIT_REPLACE);
    EXPECT_EQ(f.Text(), Lines({"abc"}));
}

// Replace ---------------------------------------------------------------------------

TEST(FindReplace, ReplaceAllOverTheFileEndsWithOneMessage)
{
    FindFixture f({"cat cat", "a cat", "Cat"});
    // Replace All goes on until a search fails, and that last failure is the one message expected
    // here.
    f.prompter.ExpectMessage(Prompter::IdOK);
    f.prompter.ExpectDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Replace"));
        Combo(d, "FindWhat")->setEditText(QStringLiteral("cat"));
        Combo(d, "ReplaceWith")->setEditText(QStringLiteral("dog"));
        // With Match case on, "Cat" on the last line has to survive.
        Find<QCheckBox>(d, QStringLiteral("Match &case"))->setChecked(true);
        Click(d, "Replace &All");
        Click(d, "Cancel");
        return d.result();
    });
    f.Run(ID_EDIT_REPLACE);
    EXPECT_EQ(f.Text(), Lines({"dog dog", "a dog", "Cat"}));
    ASSERT_EQ(f.prompter.Messages().size(), 1u);
    EXPECT_EQ(f.prompter.Messages()[0].text, kNotFoundCat);

    EXPECT_EQ(f.store.GetProfileString(kReplaceSection, QStringLiteral("FindWhat")),
              QStringLiteral("cat"));
    EXPECT_EQ(f.store.GetProfileString(kReplaceSection, QStringLiteral("ReplaceWith")),
              QStringLiteral("dog"));
    EXPECT_EQ(f.store.GetProfileInt(kReplaceSection, QStringLiteral("MatchCase"), -1), 1);
    EXPECT_EQ(f.store.GetProfileInt(kReplaceSection, QStringLiteral("WholeWord"), -1), 0);
    EXPECT_EQ(f.store.GetProfileString(QStringLiteral("Find\\Replace String"),
                                       QStringLiteral("Replace String #1")),
              QStringLiteral("dog"));
}

TEST(FindReplace, ReplaceAllOverTheWholeFileStartsAtTheTopWhereverTheCaretIs)
{
    // The matches start at {1, 0}, {4, 1} and {2, 2}. The middle caret below stands inside the
    // second and the end caret behind the third, so a run starting from the caret would replace
    // fewer than three.
    const Lines text = {"<section>", "  a section here", "</section>"};
    const struct
    {
        const char* name;
        TextPoint caret;
        bool findFirst;  // a match shown by Find Next before Replace All
    } cases[] = {
        {"caret at the top", {0, 0}, false},
        {"caret in the middle", {6, 1}, false},
        {"caret at the end", {10, 2}, false},
        {"after Find Next", {6, 1}, true},
    };
    // A new fixture for each case gives it fresh text, settings and messages, and a view with no
    // last search.
    for (const auto& c : cases) {
        FindFixture f(text);
        f.Place(c.caret);
        f.prompter.ExpectMessage(Prompter::IdOK);
        int replaced = -1;
        f.prompter.ExpectDialog([&](QDialog& d) {
            Combo(d, "FindWhat")->setEditText(QStringLiteral("section"));
            Combo(d, "ReplaceWith")->setEditText(QStringLiteral("sect"));
            if (c.findFirst)
                Click(d, "&Find Next");
            Click(d, "Replace &All");
            replaced = dynamic_cast<ReplaceDialog&>(d).replacedCount;
            Click(d, "Cancel");
            return d.result();
        });
        f.Run(ID_EDIT_REPLACE);
        EXPECT_EQ(f.Text(), Lines({"<sect>", "  a sect here", "</sect>"})) << c.name;
        EXPECT_EQ(replaced, 3) << c.name;
        // The one message says the last search found nothing more.
        ASSERT_EQ(f.prompter.Messages().size(), 1u) << c.name;
        EXPECT_EQ(f.prompter.Messages()[0].text, QStringLiteral("Cannot find string\"section\""))
            << c.name;
    }
}

TEST(FindReplace, ReplaceAllIsOneUndoStepBeyondTheHistorysLimit)
{
    // 600 matches are 1,200 records: in steps of two the history's limit
    // would drop the first ones, so only one group brings the text back.
    const Lines before(300, "cat and cat");
    FindFixture f(before);
    f.Place({5, 150});
    f.prompter.ExpectMessage(Prompter::IdOK);
    f.prompter.ExpectDialog([](QDialog& d) {
        Combo(d, "FindWhat")->setEditText(QStringLiteral("cat"));
        Combo(d, "ReplaceWith")->setEditText(QStringLiteral("dog"));
        Click(d, "Replace &All");
        EXPECT_EQ(dynamic_cast<ReplaceDialog&>(d).replacedCount, 600);
        Click(d, "Cancel");
        return d.result();
    });
    f.Run(ID_EDIT_REPLACE);
    EXPECT_EQ(f.Text(), Lines(300, "dog and dog"));
    EXPECT_EQ(f.UndoLabel(), QStringLiteral("Replace"));
    // A single Undo has to restore all 300 lines, and the check after it shows that no further
    // step is left.
    f.Run(ID_EDIT_UNDO);
    EXPECT_EQ(f.Text(), before);
    EXPECT_FALSE(f.buffer.CanUndo());
}

TEST(FindReplace, SearchDoesNotWrapButStartsOverAfterAFailure)
{
    FindFixture f({"cat x cat"});
    // The caret is between the two matches, at columns 0 and 6, so the first search finds the
    // second one.
    f.Place({4, 0});
    f.prompter.ExpectMessage(Prompter::IdOK);
    f.prompter.ExpectDialog([&f](QDialog& d) {
        auto& dialog = dynamic_cast<ReplaceDialog&>(d);
        Combo(d, "FindWhat")->setEditText(QStringLiteral("cat"));
        Combo(d, "ReplaceWith")->setEditText(QStringLiteral("dog"));
        Click(d, "&Find Next");
        ExpectFound(f.view, {6, 0}, {9, 0});
        Click(d, "&Find Next");
        // Checked inside the script to tie the message to this press. Unlike the Find dialog, this
        // one does not go round to the match at column 0 by itself; it resets its position, and
        // the next press finds it.
        EXPECT_EQ(f.prompter.Messages().size(), 1u);
        EXPECT_FALSE(dialog.found);
        EXPECT_EQ(dialog.currentPos, (TextPoint{0, 0}));
        Click(d, "&Find Next");
        ExpectFound(f.view, {0, 0}, {3, 0});
        // "dog" is as long as "cat", so the next match is still at column 6. It is shown but not
        // replaced, as the final text confirms.
        Click(d, "&Replace");  // replaces and shows the next match
        ExpectFound(f.view, {6, 0}, {9, 0});
        Click(d, "Cancel");
        return d.result();
    });
    f.Run(ID_EDIT_REPLACE);
    EXPECT_EQ(f.Text(), Lines({"dog x cat"}));
}

TEST(FindReplace, SelectionScopeFollowsTheReplacements)
{
    // Each replacement lengthens the line, so without moving the end of the
    // scope the fourth match would fall outside it.
    FindFixture f({"ab ab ab ab ab", "ab"});
    // The matches start at columns 0, 3, 6, 9 and 12. The scope ends at 12, so it holds the first
    // four and stops where the fifth begins.
    f.Select({0, 0}, {12, 0});
    f.prompter.ExpectMessage(Prompter::IdOK);
    f.prompter.ExpectDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<ReplaceDialog&>(d);
        QRadioButton* selection = Find<QRadioButton>(d, QStringLiteral("&Selection"));
        EXPECT_TRUE(selection->isEnabled());
        EXPECT_TRUE(selection->isChecked());
        Combo(d, "FindWhat")->setEditText(QStringLiteral("ab"));
        Combo(d, "ReplaceWith")->setEditText(QStringLiteral("xyz"));
        Click(d, "Replace &All");
        EXPECT_EQ(dialog.blockBegin, (TextPoint{0, 0}));
        // Four replacements, each one character longer, move the end from 12 to 16. The untouched
        // fifth "ab" now starts there and stays outside.
        EXPECT_EQ(dialog.blockEnd, (TextPoint{16, 0}));
        EXPECT_EQ(dialog.currentPos, (TextPoint{0, 0}));
        Click(d, "Cancel");
        return d.result();
    });
    f.Run(ID_EDIT_REPLACE);
    EXPECT_EQ(f.Text(), Lines({"xyz xyz xyz xyz ab", "ab"}));
    EXPECT_EQ(f.prompter.Messages().size(), 1u);
    // No pushed selection may be left once the command returns. The selection then shown is the
    // scope with its moved end, not the original one.
    EXPECT_FALSE(f.view.IsSelectionPushed());
    ExpectFound(f.view, {0, 0}, {16, 0});
}

TEST(FindReplace, ASelectionEndingOnAMatchStillCoversItsReplacement)
{
    FindFixture f({"ab ab ab"});
    // The scope ends at column 5, exactly where the second match ends. Its end must move with that
    // replacement too: 5 becomes 6 after the first and 7 after the second.
    f.Select({0, 0}, {5, 0});
    f.prompter.ExpectMessage(Prompter::IdOK);
    f.prompter.ExpectDialog([](QDialog& d) {
        Combo(d, "FindWhat")->setEditText(QStringLiteral("ab"));
        Combo(d, "ReplaceWith")->setEditText(QStringLiteral("xyz"));
        Click(d, "Replace &All");
        Click(d, "Cancel");
        return d.result();
    });
    f.Run(ID_EDIT_REPLACE);
    EXPECT_EQ(f.Text(), Lines({"xyz xyz ab"}));
    ExpectFound(f.view, {0, 0}, {7, 0});
}

TEST(FindReplace, EachReplacementIsTwoUndoSteps)
{
    FindFixture f({"say cat now"});
    f.prompter.ExpectMessage(Prompter::IdOK);  // the search after the replacement
    f.prompter.ExpectDialog([](QDialog& d) {
        Combo(d, "FindWhat")->setEditText(QStringLiteral("cat"));
        Combo(d, "ReplaceWith")->setEditText(QStringLiteral("horse"));
        Click(d, "&Find Next");
        Click(d, "&Replace");
        Click(d, "Cancel");
        return d.result();
    });
    f.Run(ID_EDIT_REPLACE);
    EXPECT_EQ(f.Text(), Lines({"say horse now"}));
    // The search after the replacement found nothing, so the selection stays on the new text:
    // "horse" covers columns 4 to 9.
    ExpectFound(f.view, {4, 0}, {9, 0});
    EXPECT_EQ(f.UndoLabel(), QStringLiteral("Replace"));

    // The first Undo takes out "horse" and leaves the two spaces around the gap; the second puts
    // "cat" back. Replace All differs in that it groups its changes into one step.
    f.Run(ID_EDIT_UNDO);
    EXPECT_EQ(f.Text(), Lines({"say  now"}));
    f.Run(ID_EDIT_UNDO);
    EXPECT_EQ(f.Text(), Lines({"say cat now"}));
    EXPECT_FALSE(f.buffer.CanUndo());
}

TEST(FindReplace, PreparesFromTheSettingsAndOffersTheSelectionOnlyWithOne)
{
    FindFixture f({"one two", "three"});
    f.store.WriteProfileString(kReplaceSection, QStringLiteral("FindWhat"), QStringLiteral("two"));
    f.store.WriteProfileString(kReplaceSection, QStringLiteral("ReplaceWith"), QStringLiteral("2"));
    f.store.WriteProfileInt(kReplaceSection, QStringLiteral("MatchCase"), 1);
    f.store.WriteProfileInt(kReplaceSection, QStringLiteral("WholeWord"), 1);
    f.Place({1, 1});

    f.prompter.ExpectDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<ReplaceDialog&>(d);
        EXPECT_EQ(Combo(d, "FindWhat")->currentText(), QStringLiteral("two"));
        EXPECT_EQ(Combo(d, "ReplaceWith")->currentText(), QStringLiteral("2"));
        EXPECT_TRUE(Find<QCheckBox>(d, QStringLiteral("Match &case"))->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(d, QStringLiteral("Match &whole word only"))->isChecked());
        // Place left an empty selection, so Selection cannot be chosen and the scope is the whole
        // file.
        EXPECT_FALSE(Find<QRadioButton>(d, QStringLiteral("&Selection"))->isEnabled());
        EXPECT_TRUE(Find<QRadioButton>(d, QStringLiteral("Wh&ole file"))->isChecked());
        EXPECT_EQ(dialog.currentPos, (TextPoint{1, 1}));
        Combo(d, "FindWhat")->setEditText(QStringLiteral("three"));
        Combo(d, "ReplaceWith")->setEditText(QStringLiteral("3"));
        Find<QCheckBox>(d, QStringLiteral("Match &case"))->setChecked(false);
        Click(d, "Cancel");
        return d.result();
    });
    f.Run(ID_EDIT_REPLACE);
    // Cancel writes the edited values to the settings, just as it does in the Find dialog.
    EXPECT_EQ(f.store.GetProfileString(kReplaceSection, QStringLiteral("FindWhat")),
              QStringLiteral("three"));
    EXPECT_EQ(f.store.GetProfileString(kReplaceSection, QStringLiteral("ReplaceWith")),
              QStringLiteral("3"));
    EXPECT_EQ(f.store.GetProfileInt(kReplaceSection, QStringLiteral("MatchCase"), -1), 0);
    EXPECT_EQ(f.store.GetProfileInt(kReplaceSection, QStringLiteral("WholeWord"), -1), 1);

    // Selected backwards, with the caret at the front. The dialog must put the ends in text order,
    // so the block begins at column 4, where the search starts as well.
    f.Select({7, 0}, {4, 0});
    f.prompter.ExpectDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<ReplaceDialog&>(d);
        EXPECT_TRUE(Find<QRadioButton>(d, QStringLiteral("&Selection"))->isChecked());
        EXPECT_EQ(dialog.blockBegin, (TextPoint{4, 0}));
        EXPECT_EQ(dialog.blockEnd, (TextPoint{7, 0}));
        EXPECT_EQ(dialog.currentPos, (TextPoint{4, 0}));
        Click(d, "Cancel");
        return d.result();
    });
    f.Run(ID_EDIT_REPLACE);
    // The selection is back after Cancel, but the caret is now at its end, {7, 0}, not at {4, 0}
    // where it was before.
    ExpectFound(f.view, {4, 0}, {7, 0});
}

TEST(FindReplace, ReadOnlyBufferIsSearchedButNeverChanged)
{
    FindFixture f({"cat"});
    f.buffer.SetReadOnly(true);
    EXPECT_TRUE(f.Enabled(ID_EDIT_FIND));
    // Find only reads the buffer and stays available, while Replace is disabled.
    EXPECT_FALSE(f.Enabled(ID_EDIT_REPLACE));
    f.Run(ID_EDIT_REPLACE);  // no dialog

    f.prompter.ExpectDialog(FindScript("cat"));
    f.Run(ID_EDIT_FIND);
    ExpectFound(f.view, {0, 0}, {3, 0});
    // Called directly, past the disabled command, the view still refuses the change: it returns
    // false, the text stays the same and nothing can be undone.
    EXPECT_FALSE(f.view.ReplaceSelection("dog", ActionDeleteSelection));
    EXPECT_EQ(f.Text(), Lines({"cat"}));
    EXPECT_FALSE(f.buffer.CanUndo());
}
