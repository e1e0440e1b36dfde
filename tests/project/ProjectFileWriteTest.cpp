// The project file's text, byte for byte, and what reads back from a written
// file.
#include "ProjectTestTree.h"

#include "FileBytes.h"
#include "RecordingOutputSink.h"

#include "framework/OutputSink.h"
#include "project/ProjectFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct WriterCase
{
    const char* name;
    // Fills an empty project named "site.xpr" in "/site/". The paths are only text, and nothing
    // needs to exist on disk.
    std::function<void(Workspace&, CProject&)> build;
    const char* text;
};

class ProjectFileWriteTest : public ::testing::TestWithParam<WriterCase>
{
};

TEST_P(ProjectFileWriteTest, BuildsExactText)
{
    Workspace workspace;
    CProject* project = AddTestProject(workspace, QStringLiteral("site.xpr"),
                                       QStringLiteral("/site/"));
    GetParam().build(workspace, *project);
    // The text is made in memory, without a file, and compared as UTF-8 bytes, line breaks
    // included.
    EXPECT_EQ(ProjectFileText(*project).toStdString(), std::string(GetParam().text));
}

// A line break follows each folder's opening tag, each closing folder tag and each file, but not
// the project's opening tag. An empty project is therefore a single line.
INSTANTIATE_TEST_SUITE_P(
    Trees, ProjectFileWriteTest,
    ::testing::Values(
        WriterCase{"Empty", [](Workspace&, CProject&) {},
                   "<?xml version=\"1.0\"?><project></project>"},
        WriterCase{"FoldersBeforeFilesNested",
                   [](Workspace& w, CProject& p) {
                       // Attached file first: folders are still written first.
                       AddTestFile(w, p, "index.xml", "/site/");
                       CProjectFolder* docs = AddTestFolder(w, p, "docs", "/site/");
                       CProjectFolder* img = AddTestFolder(w, *docs, "img", "/site/docs/");
                       AddTestFile(w, *img, "a.png", "/site/docs/img/");
                       // The path comes without its closing separator and is still written as
                       // "/site/docs/".
                       AddTestFile(w, *docs, "a.xml", "/site/docs");
                   },
                   "<?xml version=\"1.0\"?><project>"
                   "<folder name=\"docs\" path=\"/site/\">\n"
                   "<folder name=\"img\" path=\"/site/docs/\">\n"
                   "<file name=\"a.png\" path=\"/site/docs/img/\"/>\n"
                   "</folder>\n"
                   "<file name=\"a.xml\" path=\"/site/docs/\"/>\n"
                   "</folder>\n"
                   "<file name=\"index.xml\" path=\"/site/\"/>\n"
                   "</project>"},
        WriterCase{"MarkupCharactersAndNonAscii",
                   [](Workspace& w, CProject& p) {
                       CProjectFolder* f = AddTestFolder(w, p, "R&D <\"x\">", "/s&p/");
                       // Characters outside ASCII are written as their UTF-8 bytes, not as
                       // character references: U+00E9 becomes C3 A9.
                       AddTestFile(w, *f, QStringLiteral("caf\u00e9 \u65e5.xml"), "/s&p/R&D/");
                       // Tab and line feed must be written as references, because an XML reader
                       // turns raw ones inside an attribute into spaces and the name or path would
                       // come back changed.
                       AddTestFile(w, p, "tab\there.xml", "/a\nb/");
                   },
                   "<?xml version=\"1.0\"?><project>"
                   "<folder name=\"R&amp;D &lt;&quot;x&quot;&gt;\" path=\"/s&amp;p/\">\n"
                   "<file name=\"caf\xc3\xa9 \xe6\x97\xa5.xml\" path=\"/s&amp;p/R&amp;D/\"/>\n"
                   "</folder>\n"
                   "<file name=\"tab&#9;here.xml\" path=\"/a&#10;b/\"/>\n"
                   "</project>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectFileRoundTrip, WrittenFileReadsBackAsTheSameTree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path() + u'/';
    Workspace workspace;
    CProject* project = AddTestProject(workspace, "a.xpr", base);
    CProjectFolder* docs = AddTestFolder(workspace, *project, "R&D <\"1\">", base);
    CProjectFolder* outside = AddTestFolder(workspace, *docs, "lib", "/elsewhere/");
    // Only name and path are written, so the reader has to work out this mark again: "/elsewhere/"
    // is not the folder of docs. It is set by hand here so that both dumps show the "!".
    outside->isExternal = true;
    AddTestFile(workspace, *outside, QStringLiteral("\u00fcber.css"), "/elsewhere/lib/");
    AddTestFile(workspace, *docs, "x&y.xml", docs->FullPath());
    AddTestFile(workspace, *project, "tab\tname.xml", base);
    const QString expected = DumpTree(*project);

    const QString file = base + "a.xpr";
    ASSERT_TRUE(project->WriteProjectFile(file));
    // The library's own form: a declaration, then the elements.
    EXPECT_TRUE(ReadBytes<QByteArray>(file).startsWith("<?xml version=\"1.0\"?>"));
    // Written under another name first, which is gone.
    EXPECT_EQ(QDir(base).entryList(QDir::Files), QStringList{"a.xpr"});

    RecordingOutputSink sink;
    // A second workspace shares nothing with the first, so the tree it shows can come only from
    // the file.
    Workspace reader(WorkspaceServices{{}, {}, {}, &sink});
    ASSERT_TRUE(reader.LoadProject(file));
    CProject& loaded = *reader.projects.back();
    EXPECT_EQ(DumpTree(loaded).toStdString(), expected.toStdString());
    EXPECT_EQ(sink.Row(TabApplication, 0).result.toStdString(), "Success");
}

TEST(ProjectFileRoundTrip, WriteReplacesAnOldFileAndFailsWhereNoFolderIs)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/p.xpr";
    // The old text is longer than the new, so writing over it in place without cutting it off
    // would leave a tail that the comparison finds.
    ASSERT_TRUE(WriteBytes(file, "old contents that are longer than the new ones"));
    Workspace workspace;
    CProject* project = AddTestProject(workspace, "p.xpr", dir.path() + u'/');
    ASSERT_TRUE(project->WriteProjectFile(file));
    // simplified() turns each run of white space into one space, so a line break after the
    // declaration does not matter. The saved file has the short form "<project/>", while
    // ProjectFileText gives "<project></project>" for the same empty project.
    EXPECT_EQ(ReadBytes<QByteArray>(file).simplified(),
              QByteArray("<?xml version=\"1.0\"?> <project/>"));

    // Saving does not create the folder that is missing. It reports the failure through its
    // result.
    EXPECT_FALSE(project->WriteProjectFile(dir.path() + "/missing/p.xpr"));
}

}  // namespace
