// Tools > Options on its own: which pages apply, where it stops at a bad
// value, the file-type rules of the Views page and the colour choices of
// the Editor page.

#include "dialogs/ColorButton.h"
#include "dialogs/EditorPage.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/OptionsPage.h"
#include "dialogs/ViewsPage.h"
#include "framework/SettingsStore.h"
#include "settings/AppSettings.h"
#include "settings/StyleColours.h"

#include "ScriptedPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Loading from an empty store yields the settings of a first run, so the tests do not depend on
// what the machine has stored.
AppSettings FreshSettings()
{
    AppSettings settings;
    SettingsStore empty;
    Settings::Load(settings, empty);
    return settings;
}

// Holds the settings that the dialog edits and counts the calls it makes to its hooks. The
// settings and the prompter are declared before the dialog, so they outlive it. Tests that need
// particular starting values assign them before Open, and the dialog pointer is null until then,
// so the helpers below may not be used earlier.
class OptionsDialogTest : public ::testing::Test
{
protected:
    OptionsDialogTest() : settings(FreshSettings()) {}

    void Open()
    {
        COptionsDialog::Hooks hooks;
        hooks.refreshExplorer = [this] { ++explorerRefreshes; };
        hooks.updateAllViews = [this] { ++viewUpdates; };
        hooks.commit = [this] { ++commits; };
        // Assigning here builds the new dialog before an old one is destroyed, which is why a test
        // that reopens resets the pointer first.
        dialog = std::make_unique<COptionsDialog>(settings, hooks);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->activateWindow();
        // The window must be active as well as exposed, because a test below checks which widget
        // has the focus. A failed ASSERT leaves Open but not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    QTabWidget* Tabs() const { return dialog->findChild<QTabWidget*>(); }
    void ShowTab(int index) { Tabs()->setCurrentIndex(index); }
    // The search is limited to one page because names repeat: "sizeField" and "fontList" occur on
    // both page 2 and page 3. A wrong name or type gives null. Pages are created when their tab is
    // first shown, so call ShowTab before asking for controls on any page but the first.
    template <class T>
    T* Control(int page, const char* name) const
    {
        return dialog->Page(page)->findChild<T*>(QString::fromLatin1(name));
    }
    QPushButton* Button(QDialogButtonBox::StandardButton which) const
    {
        return dialog->findChild<QDialogButtonBox*>()->button(which);
    }
    // The rows of the Views page's extension list.
    QStringList Extensions() const
    {
        QStringList rows;
        auto* list = Control<QListWidget>(4, "extensionList");
        for (int i = 0; i < list->count(); ++i)
            rows.append(list->item(i)->text());
        return rows;
    }
    // Replaces the selection instead of adding to it. The row numbers must exist, since item()
    // gives null beyond the end of the list.
    void SelectExtensions(const std::vector<int>& rows)
    {
        auto* list = Control<QListWidget>(4, "extensionList");
        list->clearSelection();
        for (int row : rows)
            list->item(row)->setSelected(true);
    }
    // The view number is the row in the check list and also the position of that view's mark in
    // FileTypeEntry::views.
    Qt::CheckState ViewCheck(int view) const
    {
        return Control<QListWidget>(4, "viewsList")->item(view)->checkState();
    }
    void AddExtension(const QString& text)
    {
        auto* field = Control<QLineEdit>(4, "extensionField");
        field->setText(text);
        QTest::mouseClick(Control<QPushButton>(4, "addButton"), Qt::LeftButton);
    }

    ScriptedPrompter prompter;
    AppSettings settings;
    std::unique_ptr<COptionsDialog> dialog;
    int explorerRefreshes = 0;
    int viewUpdates = 0;
    int commits = 0;
};

TEST_F(OptionsDialogTest, OkAtOnceAppliesTheGeneralPageOnlyAndRefreshesTheViews)
{
    Open();
    EXPECT_EQ(Tabs()->count(), 5);
    const QStringList titles = {"General", "Project Bar", "Editor", "XML Tree", "Views"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Tabs()->tabText(i), titles[i]);
        // Pages are built lazily: straight after opening, just the first one exists.
        EXPECT_EQ(dialog->Page(i)->IsCreated(), i == 0) << i;
    }
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    for (const char* name : {"saveOnSwitch", "clearOutput", "reloadFiles"})
        EXPECT_TRUE(Control<QCheckBox>(0, name)) << name;
    EXPECT_EQ(Control<QCheckBox>(0, "saveOnSwitch")->isChecked(), settings.saveOnSwitch != 0);
    EXPECT_EQ(Control<QCheckBox>(0, "clearOutput")->isChecked(), settings.clearOutput != 0);
    Control<QCheckBox>(0, "clearOutput")->setChecked(false);
    // Values a page never shown must not store.
    settings.foldersFirst = 0;
    // Both values are changed behind the dialog's back, on pages that were never created. If OK
    // applied those pages too, it would write their own values over the 0 and the 99.
    settings.editor.fontSize = 99;
    QTest::mouseClick(Button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    EXPECT_EQ(settings.clearOutput, 0);
    EXPECT_EQ(settings.foldersFirst, 0);
    EXPECT_EQ(settings.editor.fontSize, 99);
    EXPECT_EQ(viewUpdates, 1);
    EXPECT_EQ(commits, 1);
    // The explorer refresh belongs to applying the Project Bar page, which was not visited, while
    // the view update and the commit follow any successful OK.
    EXPECT_EQ(explorerRefreshes, 0);
}

TEST_F(OptionsDialogTest, ABadSizeStopsApplyAtItsPageAndKeepsTheDialogOpen)
{
    Open();
    // Visiting every tab creates all five pages, so Apply has to go through each of them in tab
    // order.
    for (int i = 1; i < 5; ++i)
        ShowTab(i);
    Control<QCheckBox>(0, "reloadFiles")->setChecked(false);
    Control<QCheckBox>(1, "foldersFirst")->setChecked(false);
    Control<QCheckBox>(3, "showComments")->setChecked(false);
    Control<QLineEdit>(3, "sizeField")->setText(QStringLiteral("12"));
    // Snapshot taken after the controls were changed but before anything was applied, so it still
    // holds the old settings.
    const AppSettings before = settings;

    for (const QString& bad : {QStringLiteral("121"), QStringLiteral("4"), QStringLiteral("ten"),
                               QString()}) {
        Control<QLineEdit>(2, "sizeField")->setText(bad);
        // Leaves the Editor page, so that the later check on the current tab proves the dialog
        // went back to the page with the bad value.
        ShowTab(4);
        // Messages pile up over the rounds, so each round counts from where the last one ended.
        const std::size_t seen = prompter.Messages().size();
        prompter.ExpectMessage(Prompter::IdOK);
        QTest::mouseClick(Button(QDialogButtonBox::Apply), Qt::LeftButton);
        ASSERT_EQ(prompter.Messages().size(), seen + 1) << bad.toStdString();
        EXPECT_TRUE(prompter.Messages().back().text.contains(QStringLiteral("5")));
        EXPECT_EQ(prompter.Messages().back().icon, Prompter::IconExclamation);
        // The pages before it stored, the rest did not; nothing was refreshed.
        EXPECT_EQ(settings.reloadFiles, 0);
        EXPECT_EQ(settings.foldersFirst, 0);
        // The XML Tree page follows the Editor page, so its valid changes, size 12 included, must
        // wait until the bad size is corrected.
        EXPECT_EQ(settings.showComments, before.showComments);
        EXPECT_EQ(settings.treeFontSize, before.treeFontSize);
        EXPECT_EQ(settings.editor.fontSize, before.editor.fontSize);
        // The view update and the commit come after all pages have applied, so one refusal holds
        // both back even though earlier pages have already stored their values.
        EXPECT_EQ(viewUpdates, 0);
        EXPECT_EQ(commits, 0);
        EXPECT_EQ(Tabs()->currentIndex(), 2);
        EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>(2, "sizeField"));
        prompter.ExpectMessage(Prompter::IdOK);
        // OK goes through the same checks as Apply, so it shows the message a second time and must
        // not close the dialog.
        QTest::mouseClick(Button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_EQ(prompter.Messages().size(), seen + 2);
    }
    // Each of the four bad values is tried with Apply and with OK. Both get past the Project Bar
    // page before stopping, which makes 2 * 4 = 8 refreshes.
    EXPECT_EQ(explorerRefreshes, 2 * 4);

    Control<QLineEdit>(2, "sizeField")->setText(QStringLiteral("14"));
    QTest::mouseClick(Button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    EXPECT_EQ(settings.editor.fontSize, 14);
    EXPECT_EQ(settings.treeFontSize, 12);
    EXPECT_EQ(settings.showComments, 0);
    // One update in total: none of the eight refused attempts contributed to it.
    EXPECT_EQ(viewUpdates, 1);
}

TEST_F(OptionsDialogTest, TheEditorFontListIsFixedPitchAndTheTreeListIsEveryFace)
{
    Open();
    ShowTab(2);
    ShowTab(3);
    const auto faces = [](QComboBox* list) {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names.append(list->itemText(i));
        return names;
    };
    const QStringList editor = faces(Control<QComboBox>(2, "fontList"));
    const QStringList tree = faces(Control<QComboBox>(3, "fontList"));
    ASSERT_FALSE(editor.isEmpty());
    // The tree list is unfiltered, so it must contain the editor's faces and more. This requires
    // at least one proportional face on the machine, as the loop below also does.
    EXPECT_GT(tree.size(), editor.size());
    for (const QString& face : editor) {
        EXPECT_TRUE(QFontDatabase::isFixedPitch(face)) << face.toStdString();
        EXPECT_TRUE(tree.contains(face)) << face.toStdString();
    }
    bool proportional = false;
    for (const QString& face : tree)
        proportional = proportional || !QFontDatabase::isFixedPitch(face);
    EXPECT_TRUE(proportional);
    QStringList sorted = editor;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(editor, sorted);

    // A face the machine lacks shows its stand-in, and stays stored unless
    // another is picked.
    settings.editor.font = QStringLiteral("No Such Face Anywhere");
    // The page has already filled its controls from the old settings, so a new dialog is needed
    // for it to meet the unknown face.
    dialog.reset();
    Open();
    ShowTab(2);
    auto* list = Control<QComboBox>(2, "fontList");
    EXPECT_TRUE(list->currentIndex() >= 0 || list->placeholderText() == settings.editor.font);
    EXPECT_EQ(OptionsControls::ChosenFace(*list, settings.editor.font), settings.editor.font);
    QTest::mouseClick(Button(QDialogButtonBox::Apply), Qt::LeftButton);
    EXPECT_EQ(settings.editor.font, QStringLiteral("No Such Face Anywhere"));
    // Picks a row that differs from the current one: 1 if row 0 is current, otherwise 0, which
    // also covers an index of -1. Choosing the same row again would not count as a change.
    list->setCurrentIndex(list->currentIndex() == 0 ? 1 : 0);
    QTest::mouseClick(Button(QDialogButtonBox::Apply), Qt::LeftButton);
    EXPECT_EQ(settings.editor.font, list->currentText());
}

TEST_F(OptionsDialogTest, AddRefusesAnExtensionARowHasAndMakesOneRowOfTheRest)
{
    Open();
    ShowTab(4);
    ASSERT_EQ(Extensions().first(), QStringLiteral("(Default)"));
    ASSERT_TRUE(Extensions().contains(QStringLiteral("html,htm")));
    const int rows = int(Extensions().size());

    prompter.ExpectMessage(Prompter::IdOK);
    // "htm" is already part of the row "html,htm", so the whole entry is refused; "txt" is not
    // added on its own.
    AddExtension(QStringLiteral("txt,htm"));
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].text,
              QStringLiteral("A file extension specified already exists."));
    EXPECT_EQ(prompter.Messages()[0].icon, Prompter::IconExclamation);
    EXPECT_EQ(Extensions().size(), rows);

    AddExtension(QStringLiteral("HTM"));  // letter case counts
    AddExtension(QStringLiteral("md,rst,"));
    ASSERT_EQ(Extensions().size(), rows + 2);
    // The text is kept as typed, trailing comma included, and forms a single row rather than one
    // for each extension.
    EXPECT_EQ(Extensions().back(), QStringLiteral("md,rst,"));
    QTest::mouseClick(Button(QDialogButtonBox::Apply), Qt::LeftButton);
    const FileTypeEntry& added = settings.fileTypes.back();
    EXPECT_EQ(added.extensions, QStringLiteral("md,rst,"));
    // A new row starts with the first view alone and syntax kind 0.
    EXPECT_EQ(added.views, QStringLiteral("s--"));
    EXPECT_EQ(added.syntaxKind, 0);

    prompter.ExpectMessage(Prompter::IdOK);
    // "rst" is found inside the row "md,rst,", so the duplicate check compares the separate
    // extensions, not whole row texts, and covers rows added in this session.
    AddExtension(QStringLiteral("rst"));
    EXPECT_EQ(Extensions().size(), rows + 2);
}

TEST_F(OptionsDialogTest, DeleteKeepsTheDefaultRow)
{
    Open();
    ShowTab(4);
    const int rows = int(Extensions().size());
    ASSERT_GE(rows, 3);
    // The default row is deliberately part of the selection: Delete must skip it and still remove
    // the other two, hence rows - 2.
    SelectExtensions({0, 1, 2});
    QTest::mouseClick(Control<QPushButton>(4, "deleteButton"), Qt::LeftButton);
    ASSERT_EQ(Extensions().size(), rows - 2);
    EXPECT_EQ(Extensions().first(), QStringLiteral("(Default)"));
    QTest::mouseClick(Button(QDialogButtonBox::Apply), Qt::LeftButton);
    ASSERT_EQ(int(settings.fileTypes.size()), rows - 2);
    // The row shown as "(Default)" is the entry with empty extensions, and it stays at the front.
    EXPECT_TRUE(settings.fileTypes.front().extensions.isEmpty());
}

TEST_F(OptionsDialogTest, ViewBoxesShowWhatEverySelectedRowOffersAndSetThemAll)
{
    // Each entry holds extensions, view marks and syntax kind. In the marks, position n stands for
    // view n and '-' means not offered. The last entry has one mark instead of three, to exercise
    // short strings.
    settings.fileTypes = {{QString(), QStringLiteral("sxb"), 0},
                          {QStringLiteral("a"), QStringLiteral("s-b"), 1},
                          {QStringLiteral("b"), QStringLiteral("s--"), 1},
                          {QStringLiteral("c"), QStringLiteral("x"), 4}};
    Open();
    ShowTab(4);
    auto* syntax = Control<QComboBox>(4, "syntaxList");
    EXPECT_EQ(ViewCheck(2), Qt::Checked);  // the default row, selected at first
    // The selected rows hold "s-b" and "s--": view 0 is in both, view 1 in neither and view 2 in
    // just one, so only view 0 is checked. Both have syntax kind 1, so that kind is shown.
    SelectExtensions({1, 2});
    EXPECT_EQ(ViewCheck(0), Qt::Checked);
    EXPECT_EQ(ViewCheck(1), Qt::Unchecked);
    EXPECT_EQ(ViewCheck(2), Qt::Unchecked);
    EXPECT_EQ(syntax->currentIndex(), 1);
    // A row too short to say is not counted.
    SelectExtensions({2, 3});
    EXPECT_EQ(ViewCheck(0), Qt::Checked);
    // The kinds are 1 and 4; with no common value the list shows no selection.
    EXPECT_EQ(syntax->currentIndex(), -1);

    SelectExtensions({1, 2});
    Control<QListWidget>(4, "viewsList")->item(2)->setCheckState(Qt::Checked);
    syntax->setCurrentIndex(5);
    // Changing the index from code does not emit activated, which Qt sends for a user's choice, so
    // the test sends it by hand to make the page store the new kind.
    Q_EMIT syntax->activated(5);
    SelectExtensions({3});
    // Checking view 0 on the row holding "x" brings it up to full length: the first mark becomes
    // 's' and the other two are filled with '-', giving "s--".
    Control<QListWidget>(4, "viewsList")->item(0)->setCheckState(Qt::Checked);
    QTest::mouseClick(Button(QDialogButtonBox::Apply), Qt::LeftButton);
    EXPECT_EQ(settings.fileTypes[1].views, QStringLiteral("s-b"));
    EXPECT_EQ(settings.fileTypes[2].views, QStringLiteral("s-b"));
    EXPECT_EQ(settings.fileTypes[1].syntaxKind, 5);
    EXPECT_EQ(settings.fileTypes[2].syntaxKind, 5);
    EXPECT_EQ(settings.fileTypes[3].views, QStringLiteral("s--"));
    // The default row was not selected during any of the edits, so its marks must come through
    // unchanged.
    EXPECT_EQ(settings.fileTypes[0].views, QStringLiteral("sxb"));
}

// A colour chosen, then "Automatic" again, each kept through the settings file.
TEST_F(OptionsDialogTest, AColourAndAutomaticAgainRoundTripThroughTheSettingsFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("settings.reg"));
    const QString root = QStringLiteral("HKEY_CURRENT_USER\\Software\\Test");
    const auto saveAndLoad = [&] {
        {
            // The inner scope ends the writing store before a second one opens the same path, so
            // the values loaded below have to come from the file.
            RegFileSettingsStore store(path, root);
            Settings::Save(settings, store);
        }
        RegFileSettingsStore again(path, root);
        AppSettings loaded;
        Settings::Load(loaded, again);
        return loaded;
    };

    Open();
    ShowTab(2);
    auto* list = Control<QListWidget>(2, "colourList");
    auto* button = dialog->Page(2)->findChild<CColorButton*>();
    ASSERT_EQ(list->count(), 13);
    EXPECT_EQ(list->item(6)->text(), QStringLiteral("Element Attr."));
    // With no colour row chosen there is nothing for the button to change, so it stays disabled
    // until a row is selected.
    EXPECT_FALSE(button->isEnabled());
    list->setCurrentRow(6);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->IsAutomatic());
    // Even while automatic, the button knows the actual colour that the slot falls back to.
    EXPECT_EQ(button->AutomaticColor(), ColourFromRef(AutomaticStyleColour(SlotAttribute)));

    // Through "More Colors...": the colour dialog, answered by the script.
    prompter.ExpectDialog([](QDialog& shown) {
        // The cast is to a reference, so it throws if any other kind of dialog appears instead of
        // letting the test go on with the wrong one.
        auto& colours = dynamic_cast<QColorDialog&>(shown);
        colours.setCurrentColor(QColor(0x12, 0x34, 0x56));
        return int(QDialog::Accepted);
    });
    // The menu entries are tool buttons without distinct object names to go by here, so the entry
    // is picked by its text.
    QToolButton* more = nullptr;
    for (QToolButton* entry : button->menu()->findChildren<QToolButton*>())
        more = entry->text() == QStringLiteral("More Colors...") ? entry : more;
    ASSERT_NE(more, nullptr);
    more->click();
    QTest::mouseClick(Button(QDialogButtonBox::Apply), Qt::LeftButton);
    // The stored number has red in the high byte: 0x12, 0x34 and 0x56 become 0x123456.
    EXPECT_EQ(settings.editor.colour[SlotAttribute], 0x123456);
    EXPECT_EQ(saveAndLoad().editor.colour[SlotAttribute], 0x123456);

    // A named colour from the grid, then "Automatic".
    for (QToolButton* entry : button->menu()->findChildren<QToolButton*>()) {
        if (entry->toolTip() == QStringLiteral("Teal"))
            entry->click();
    }
    // Built from one number, the colour is opaque with red 0, green 0x80 and blue 0x80.
    EXPECT_EQ(button->Color(), QColor(0x008080));
    // Moving to another row and back makes the button reload its colour. Teal has not been applied
    // yet, so settings still hold 0x123456 and the colour must come from the page's own copy.
    list->setCurrentRow(0);
    list->setCurrentRow(6);
    EXPECT_EQ(button->Color(), QColor(0x008080));  // the working copy holds it
    for (QToolButton* entry : button->menu()->findChildren<QToolButton*>()) {
        if (entry->text() == QStringLiteral("Automatic"))
            entry->click();
    }
    EXPECT_TRUE(button->IsAutomatic());
    QTest::mouseClick(Button(QDialogButtonBox::Ok), Qt::LeftButton);
    // What is stored is the AutomaticColor marker, not the colour it currently resolves to, and
    // the marker must also survive the trip through the file.
    EXPECT_EQ(settings.editor.colour[SlotAttribute], AutomaticColor);
    EXPECT_EQ(saveAndLoad().editor.colour[SlotAttribute], AutomaticColor);
}

} // namespace
