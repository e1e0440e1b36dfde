/*
 * These tests drive the Add Folder dialog through its real widgets and compare the outcome with an
 * in-memory settings store. Each test fills the root and pattern fields, clicks a button or
 * presses a key, then reads the dialog's result, its offered patterns and the stored history.
 * Answers to message boxes and the folder browser are queued on the prompter before the action
 * that raises them. Since the dialog reads and writes history through the global settings store,
 * the fixture must install its own before a dialog is built.
 */
#include "dialogs/AddFolderDialog.h"

#include "framework/MruComboBox.h"
#include "framework/SettingsStore.h"

#include "ScriptedPrompter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kSection = QStringLiteral("Add Folder\\File Types");
const QString kXmlFamily = QStringLiteral("*.xml;*.xsl;*.xsd;*.html;*.htm;*.xhtml;*.css");

// The constructor body runs once the members exist and the destructor body runs before they go, so
// the global pointer never refers to a dead store. Dialogs are locals of the test bodies or of
// AddFolder, and so are destroyed while the store is still installed.
class AddFolderDialogTest : public ::testing::Test
{
protected:
    AddFolderDialogTest() { SetTheSettingsStore(&store); }
    ~AddFolderDialogTest() override { SetTheSettingsStore(nullptr); }

    // The history as stored, "File Type #1" first.
    std::vector<QString> Stored() const
    {
        std::vector<QString> texts;
        for (const SettingsStore::Value& value : store.EnumValues(kSection))
            texts.push_back(value.name + QLatin1Char('=') + value.text);
        return texts;
    }

    static QLineEdit* RootEdit(CAddFolderDialog& dialog)
    {
        return dialog.findChild<QLineEdit*>(QStringLiteral("rootPath"));
    }

    static QStringList Offered(const CAddFolderDialog& dialog)
    {
        QStringList items;
        for (int i = 0; i < dialog.PatternsCombo()->count(); ++i)
            items << dialog.PatternsCombo()->itemText(i);
        return items;
    }

    // Clicks the actual OK button rather than calling accept(), so the dialog's own checks on the
    // root path run first and may keep it open.
    static void ClickOk(CAddFolderDialog& dialog)
    {
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    // Fills the dialog and presses OK; the dialog lives until the end of
    // the call, so its history is written back as when it closes.
    int AddFolder(const QString& root, const QString& patterns)
    {
        // A new dialog on each call makes successive calls behave like separate uses: what one
        // call stored is what the next one is offered.
        CAddFolderDialog dialog;
        dialog.show();
        RootEdit(dialog)->setText(root);
        dialog.PatternsCombo()->setEditText(patterns);
        ClickOk(dialog);
        return dialog.result();
    }

    SettingsStore store;
    ScriptedPrompter prompter;
    QTemporaryDir dir;
};

} // namespace

TEST_F(AddFolderDialogTest, AnEmptyHistoryOffersTwoListsWithoutStoringThem)
{
    {
        CAddFolderDialog dialog;
        EXPECT_EQ(Offered(dialog), QStringList({QStringLiteral("*.*"), kXmlFamily}));
        EXPECT_EQ(dialog.PatternsCombo()->currentText(), QStringLiteral("*.*"));
        EXPECT_TRUE(RootEdit(dialog)->text().isEmpty());
        EXPECT_FALSE(dialog.findChild<QCheckBox*>()->isChecked());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Folder"));
    }
    // Checked after the inner scope has destroyed the dialog, so a write made on destruction would
    // be caught too. The two default lists are offered but must not turn into history merely by
    // being shown.
    EXPECT_TRUE(Stored().empty());
}

TEST_F(AddFolderDialogTest, ARootNamingNothingKeepsTheDialogOpenAndStoresNothing)
{
    prompter.ExpectMessage(Prompter::IdOK);
    CAddFolderDialog dialog;
    dialog.show();
    // The path lies inside the fresh temporary directory and is never created, so it cannot exist
    // on the machine by chance.
    RootEdit(dialog)->setText(dir.filePath(QStringLiteral("missing")));
    dialog.PatternsCombo()->setEditText(QStringLiteral("*.txt"));
    ClickOk(dialog);

    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].text,
              QStringLiteral("The specified folder does not exist. Please try again."));
    EXPECT_EQ(prompter.Messages()[0].icon, Prompter::IconExclamation);
    // Visibility is the real proof that OK was refused: a dialog that was never finished also has
    // a result other than Accepted.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    EXPECT_TRUE(Stored().empty());
    // Still the two defaults: the refused "*.txt" must not join the list on screen either.
    EXPECT_EQ(Offered(dialog).size(), 2);
}

TEST_F(AddFolderDialogTest, OkGivesTheFieldsAndAcceptsAnyEntryOnDisk)
{
    QFile file(dir.filePath(QStringLiteral("a.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The root may be a directory or a plain file; both rounds must be accepted. The second round
    // opens with the history left by the first.
    for (const QString& root : {dir.path(), file.fileName()}) {
        CAddFolderDialog dialog;
        dialog.show();
        RootEdit(dialog)->setText(root);
        CMruComboBox* combo = dialog.PatternsCombo();
        // The text has to be in the list, as findText gives -1 otherwise. It is there in round one
        // as a default and in round two as the stored entry.
        combo->setCurrentIndex(combo->findText(kXmlFamily));
        dialog.findChild<QCheckBox*>()->setChecked(true);
        ClickOk(dialog);
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted)) << root.toStdString();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.RootPath(), root);
        EXPECT_EQ(dialog.Patterns(), kXmlFamily);
        EXPECT_TRUE(dialog.AddSubfolders());
    }
    // Two accepted rounds with the same patterns leave one entry, so reuse does not create a
    // duplicate.
    EXPECT_EQ(Stored(), std::vector<QString>({QStringLiteral("File Type #1=") + kXmlFamily}));
}

TEST_F(AddFolderDialogTest, AnEmptyPatternListIsAcceptedAndNotOfferedAgain)
{
    // Puts "*.htm" in slot 1, so that the blank entry below has something to push down to slot 2.
    ASSERT_EQ(AddFolder(dir.path(), QStringLiteral("*.htm")), int(QDialog::Accepted));
    CAddFolderDialog dialog;
    dialog.show();
    RootEdit(dialog)->setText(dir.path());
    dialog.PatternsCombo()->setEditText(QString());
    ClickOk(dialog);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_TRUE(dialog.Patterns().isEmpty());
    // The blank entry takes the first slot, which is then left unstored.
    EXPECT_EQ(Stored(), std::vector<QString>({QStringLiteral("File Type #2=*.htm")}));
    // The list on screen omits the blank as well, and the defaults do not come back while a real
    // entry remains.
    EXPECT_EQ(Offered(dialog), QStringList({QStringLiteral("*.htm")}));
}

TEST_F(AddFolderDialogTest, ThePatternListUsedComesFirstNextTime)
{
    // The history goes from "*.a" to "*.b, *.a" and then to "*.A, *.b". The third entry matches
    // the first without regard to case, so it replaces it, moves to the front and keeps the newest
    // spelling.
    ASSERT_EQ(AddFolder(dir.path(), QStringLiteral("*.a")), int(QDialog::Accepted));
    ASSERT_EQ(AddFolder(dir.path(), QStringLiteral("*.b")), int(QDialog::Accepted));
    ASSERT_EQ(AddFolder(dir.path(), QStringLiteral("*.A")), int(QDialog::Accepted));

    CAddFolderDialog dialog;
    EXPECT_EQ(Offered(dialog), QStringList({QStringLiteral("*.A"), QStringLiteral("*.b")}));
    EXPECT_EQ(dialog.PatternsCombo()->currentText(), QStringLiteral("*.A"));
}

TEST_F(AddFolderDialogTest, BrowseFillsTheRootAndKeepsTheOtherFields)
{
    // This folder is never created: Browse puts the answer in the field without the existence
    // check that OK makes.
    const QString picked = dir.filePath(QStringLiteral("picked"));
    prompter.ExpectFolder(picked);
    prompter.ExpectFolder(QString());  // the user closes the browser
    CAddFolderDialog dialog;
    dialog.show();
    RootEdit(dialog)->setText(QStringLiteral("/old"));
    dialog.PatternsCombo()->setEditText(QStringLiteral("*.svg"));
    dialog.findChild<QCheckBox*>()->setChecked(true);
    auto* browse = dialog.findChild<QPushButton*>(QStringLiteral("browse"));

    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(RootEdit(dialog)->text(), picked);
    EXPECT_EQ(dialog.PatternsCombo()->currentText(), QStringLiteral("*.svg"));
    EXPECT_TRUE(dialog.findChild<QCheckBox*>()->isChecked());

    // The second queued answer is an empty path, standing for a closed browser; it must leave the
    // earlier pick alone instead of clearing the field.
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(RootEdit(dialog)->text(), picked);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(AddFolderDialogTest, CancelStoresNothingNew)
{
    ASSERT_EQ(AddFolder(dir.path(), QStringLiteral("*.a")), int(QDialog::Accepted));
    // Taken after one accepted entry, so the comparison would show a lost or reordered history as
    // well as an added "*.new".
    const std::vector<QString> before = Stored();
    {
        CAddFolderDialog dialog;
        dialog.show();
        RootEdit(dialog)->setText(dir.path());
        dialog.PatternsCombo()->setEditText(QStringLiteral("*.new"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    }
    EXPECT_EQ(Stored(), before);
}
