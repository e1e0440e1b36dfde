// Saving projects: when a file is written, the name question, and the rows.
#include "ProjectTestTree.h"

#include "FileBytes.h"
#include "RecordingOutputSink.h"
#include "ScriptedPrompter.h"

#include "framework/OutputSink.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test starts from a temporary folder and a project "p.xpr" that lists "a.xml"; neither file
// is on disk at first. The workspace's services are wired to the fixture: reported paths go to
// recent, busy notices are summed in busy and rows land in sink. A test calls SaveProject or
// SaveProjectAs, then reads those members and the disk.
class ProjectSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Ends in '/', so paths are built by plain concatenation, such as base + "p.xpr".
        base = dir.path() + u'/';
        project = AddTestProject(workspace, "p.xpr", base);
        AddTestFile(workspace, *project, "a.xml", base);
    }

    QTemporaryDir dir;
    QString base;
    RecordingOutputSink sink;
    QStringList recent;
    // Goes up by 1 for on and down by 1 for off, so 0 after a save means that the notices balance.
    int busy = 0;
    // Declared after the sink and the members its lambdas write to, so it is built after them and
    // destroyed before them.
    Workspace workspace{WorkspaceServices{
        {}, [this](const QString& path) { recent << path; },
        [this](bool on) { busy += on ? 1 : -1; }, &sink}};
    // Not owned: AddTestProject moved the project into workspace.
    CProject* project = nullptr;
};

TEST_F(ProjectSaveTest, NothingToSaveWritesNothingAndPostsNoRow)
{
    // Attaching a file in SetUp can leave the project unsaved, so the flag is cleared explicitly.
    project->MarkModified(false);
    EXPECT_TRUE(project->SaveProject());
    EXPECT_FALSE(QFileInfo::exists(base + "p.xpr"));
    EXPECT_EQ(sink.RowCount(TabApplication), 0);
}

TEST_F(ProjectSaveTest, ModifiedProjectIsWrittenWithItsRow)
{
    project->MarkModified(true);
    EXPECT_TRUE(project->SaveProject());
    EXPECT_TRUE(project->isSaved);
    EXPECT_TRUE(ReadBytes<QByteArray>(base + "p.xpr").contains("<file name=\"a.xml\""));
    ASSERT_EQ(sink.RowCount(TabApplication), 1);
    const OutputRow& row = sink.Row(TabApplication, 0);
    EXPECT_EQ(row.text, QStringLiteral("Saving project: \"p.xpr\" (%1p.xpr)").arg(base));
    EXPECT_EQ(row.image, ImageSuccess);
    EXPECT_EQ(row.result.toStdString(), "Success");
    EXPECT_EQ(busy, 0);
}

TEST_F(ProjectSaveTest, FailedWriteKeepsTheProjectModified)
{
    // The folder "gone/" is never created, so the file cannot be written there.
    project->path = base + "gone/";
    project->MarkModified(true);
    EXPECT_FALSE(project->SaveProject());
    EXPECT_FALSE(project->isSaved);
    ASSERT_EQ(sink.RowCount(TabApplication), 1);
    EXPECT_EQ(sink.Row(TabApplication, 0).image, ImageError);
    EXPECT_EQ(sink.Row(TabApplication, 0).result.toStdString(), "Error. Project was not saved.");
}

TEST_F(ProjectSaveTest, ProjectWithoutFileAsksForANameThenTakesIt)
{
    project->needsSaveAs = true;
    project->isMiscellaneous = true;
    project->name = "Miscellaneous Files";
    project->MarkModified(true);
    // Lies under the folder that the answer below saves into, and is flagged external by hand so
    // that the save has to work the flag out again.
    CProjectFolder* lib = AddTestFolder(workspace, *project, "lib", base + "sub/");
    lib->isExternal = true;
    // The folder must exist first: a save into a missing one fails.
    ASSERT_TRUE(QDir().mkpath(base + "sub"));
    ScriptedPrompter prompter;
    // The answer carries no extension, so the save has to add the default one: "named" becomes
    // "named.xpr".
    prompter.ExpectSaveFile({true, {base + "sub/named"}, false, 1});

    EXPECT_TRUE(project->SaveProject());

    ASSERT_EQ(prompter.FileRequests().size(), 1u);
    const Prompter::FileRequest& request = prompter.FileRequests().front();
    EXPECT_EQ(request.title.toStdString(), "Save Project Miscellaneous Files As");
    EXPECT_EQ(request.filter.toStdString(), "Orvane Projects (*.xpr);;All Files (*.*)");
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(request.defaultExtension.toStdString(), "xpr");
    const QString saved = base + "sub/named.xpr";
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(project->name.toStdString(), "named.xpr");
    EXPECT_EQ(project->path, base + "sub/");
    EXPECT_FALSE(project->needsSaveAs);
    EXPECT_FALSE(project->isMiscellaneous);
    EXPECT_TRUE(project->isSaved);
    // The project's folder moved: lib now lies in it.
    EXPECT_FALSE(lib->isExternal);
    EXPECT_EQ(recent, QStringList{saved});
    ASSERT_EQ(sink.RowCount(TabApplication), 1);
    // The row quotes the name from before the save as well as the new one.
    EXPECT_EQ(sink.Row(TabApplication, 0).text,
              QStringLiteral("Saving project: \"Miscellaneous Files\" as \"named.xpr\" (%1)")
                  .arg(saved));
    EXPECT_EQ(sink.Row(TabApplication, 0).result.toStdString(), "Success");
}

TEST_F(ProjectSaveTest, CancelledOrFailedSaveAsKeepsName)
{
    ScriptedPrompter prompter;
    // Answers are used in order: the default one plays the cancelled dialog, the second accepts a
    // path whose folder "none/" does not exist.
    prompter.ExpectSaveFile({});
    prompter.ExpectSaveFile({true, {base + "none/x.xpr"}, false, 1});
    project->MarkModified(true);

    EXPECT_FALSE(project->SaveProjectAs());
    // Cancelling posts no row, so the single row counted further down belongs to the second
    // attempt.
    EXPECT_EQ(sink.RowCount(TabApplication), 0);

    EXPECT_FALSE(project->SaveProjectAs());
    EXPECT_EQ(project->name.toStdString(), "p.xpr");
    EXPECT_FALSE(project->isSaved);
    EXPECT_TRUE(recent.isEmpty());
    ASSERT_EQ(sink.RowCount(TabApplication), 1);
    EXPECT_EQ(sink.Row(TabApplication, 0).result.toStdString(), "Failed. Project was not saved.");
}

}  // namespace
