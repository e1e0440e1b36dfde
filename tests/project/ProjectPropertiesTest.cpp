// The properties box of a node, and the desktop's programs given its paths.
#include "ProjectOpsFixture.h"

#include <QFile>

namespace {

using ProjectPropertiesTest = ProjectOpsFixture;

// Checks the text and icon that ShowProperties returns for a node, and the paths that the viewer
// and explorer commands hand to the desktop. The fixture's callbacks only write those paths into
// the desktop list, so no program is started. The file properties are read from disk, so the first
// test creates real files with known size and permissions.
TEST_F(ProjectPropertiesTest, TheFlagsLineNamesReadOnlyAndHidden)
{
    const struct
    {
        const char* name;
        bool readOnly;
        const char* flags;
    } cases[] = {
        {"plain.xml", false, "Flags:\t\t \n"},
        {".secret.xml", false, "Flags:\t\t Hidden\n"},
        {".locked.xml", true, "Flags:\t\t Read-Only, Hidden\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        MakeFiles("site", {name});
        if (c.readOnly) {
            // Leaving only the owner's read permission removes write access, which is what makes
            // the file read-only.
            ASSERT_TRUE(QFile::setPermissions(base + "site/" + name, QFile::ReadOwner));
        }
        CProjectFile* node = AddTestFile(workspace, *project, name, base + "site/");
        const ItemProperties shown = workspace.ShowProperties(node);
        EXPECT_TRUE(shown.shown);
        EXPECT_EQ(shown.icon, Prompter::IconInformation);
        // Each file holds its own name, so its size is the length of the name: plain.xml gives "9
        // Bytes".
        const QString head = "File:\t\t " + base + "site/" + name + "\nSize:\t\t "
                             + QString::number(name.size()) + " Bytes\nDate Created:\t ";
        EXPECT_TRUE(shown.text.startsWith(head)) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains("\nDate Modified:\t "));
        EXPECT_TRUE(shown.text.endsWith(QString::fromUtf8(c.flags))) << shown.text.toStdString();
        // Dates vary from run to run, so only their labels are compared. The count pins the
        // layout: File, Size, Created, Modified and Flags end in one line break each.
        EXPECT_EQ(shown.text.count(u'\n'), 5);
    }
}

TEST_F(ProjectPropertiesTest, MissingFilesAndMiscellaneousFilesHaveTheirOwnBoxes)
{
    CProjectFile* gone = AddTestFile(workspace, *project, "gone.xml", base + "site/");
    ItemProperties shown = workspace.ShowProperties(gone);
    EXPECT_EQ(shown.icon, Prompter::IconExclamation);
    EXPECT_EQ(shown.text, "The file was not found");

    workspace.EnsureMiscFiles();
    shown = workspace.ShowProperties(workspace.MiscFiles);
    EXPECT_EQ(shown.icon, Prompter::IconInformation);
    EXPECT_TRUE(shown.text.startsWith("The Miscellaneous project is not a project that exists"));

    // A null node is accepted and yields a result that is marked as not shown.
    EXPECT_FALSE(workspace.ShowProperties(nullptr).shown);
}

TEST_F(ProjectPropertiesTest, TheDesktopGetsTheFileOrFolderPath)
{
    MakeFiles("site/docs", {"a.xml"});
    CProjectFolder* docs = AddTestFolder(workspace, *project, "docs", base + "site/");
    CProjectFile* file = AddTestFile(workspace, *docs, "a.xml", base + "site/docs/");

    workspace.SelectItem(file);
    EXPECT_TRUE(workspace.OpenInDefaultViewer());
    // Locating a file shows the folder that holds it, not the file's own path.
    EXPECT_TRUE(workspace.LocateInExplorer());
    workspace.SelectItem(docs);
    EXPECT_TRUE(workspace.OpenInDefaultViewer());
    EXPECT_TRUE(workspace.LocateInExplorer());
    workspace.SelectItem(project);
    EXPECT_FALSE(workspace.CanOpenInDefaultViewer());
    EXPECT_FALSE(workspace.OpenInDefaultViewer());
    EXPECT_TRUE(workspace.LocateInExplorer());

    const QString folder = base + "site/docs/";
    // Six open and locate calls leave five entries, because the refused opening of the project
    // never reaches the callback.
    EXPECT_EQ(desktop, (QStringList{"open " + folder + "a.xml", "show " + folder, "open " + folder,
                                    "show " + folder, "show " + base + "site/"}));
}

}  // namespace
