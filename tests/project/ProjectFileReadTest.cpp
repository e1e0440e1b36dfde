// Reading project files: what the reader accepts, what it skips, and the
// row of each failure.
#include "ProjectTestTree.h"

#include "FileBytes.h"
#include "RecordingOutputSink.h"

#include "framework/OutputSink.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ReadCase
{
    const char* name;
    const char* text;  // "$" stands for the project's folder
    // The tree as DumpTree prints it: each node is name@path, a folder's contents stand in braces,
    // and "!" marks an external folder. For example "d@${a.xml@$d/}" is folder d in the project's
    // folder, holding a.xml. "$" is replaced here too.
    const char* tree;
    int skipped = 0;  // parts that are not files or folders
};

class ProjectFileReadTest : public ::testing::TestWithParam<ReadCase>
{
protected:
    QTemporaryDir dir;
    RecordingOutputSink sink;
    QStringList recent;
    // Declared last because its services write to recent and point to sink: both must exist before
    // it and outlive it.
    Workspace workspace{WorkspaceServices{
        {}, [this](const QString& path) { recent << path; }, {}, &sink}};
};

TEST_P(ProjectFileReadTest, LoadsTree)
{
    // The "$" in a case becomes this path with its closing separator, so "$d/" is the folder d
    // inside it. Text and expected tree get the same replacement, which lets the cases be written
    // without knowing the temporary folder.
    const QString base = dir.path() + u'/';
    const QString file = base + "site.xpr";
    ASSERT_TRUE(WriteBytes(file, QString::fromUtf8(GetParam().text).replace(u'$', base).toUtf8()));

    ASSERT_TRUE(workspace.LoadProject(file));
    ASSERT_EQ(workspace.projects.size(), 1u);
    CProject& project = *workspace.projects.front();
    EXPECT_EQ(DumpTree(project).toStdString(),
              QString::fromUtf8(GetParam().tree).replace(u'$', base).toStdString());
    EXPECT_EQ(project.name.toStdString(), "site.xpr");
    EXPECT_EQ(project.path, base);
    // A loaded project counts as saved even where the reader filled in paths, dropped duplicates
    // or skipped parts, so loading alone never leads to a question about saving.
    EXPECT_TRUE(project.isSaved);
    EXPECT_FALSE(project.needsSaveAs);
    EXPECT_EQ(workspace.activeProject, &project);
    EXPECT_EQ(workspace.currentItem, &project);
    EXPECT_EQ(recent, QStringList{file});
    // The second row is there only when something was skipped. The first still reports success, as
    // skipped parts do not make the load fail.
    ASSERT_EQ(sink.RowCount(TabApplication), GetParam().skipped ? 2 : 1);
    const OutputRow& row = sink.Row(TabApplication, 0);
    EXPECT_EQ(row.text, QStringLiteral("Loading project: \"site.xpr\" (%1)").arg(file));
    EXPECT_EQ(row.image, ImageSuccess);
    EXPECT_EQ(row.result.toStdString(), "Success");
    if (GetParam().skipped) {
        const QString said = sink.Row(TabApplication, 1).text;
        EXPECT_TRUE(said.contains(file)) << said.toStdString();
        // The space before the number keeps a count of 3 from being found inside 13.
        EXPECT_TRUE(said.contains(QStringLiteral(" %1 part(s) ").arg(GetParam().skipped)))
                << said.toStdString();
    }
}

// Attribute names must match exactly, so NAME and Path are not seen and that file gets an empty
// name and its container's path. A folder is external when its path is not its parent's own
// folder. "d/../o/" ends as "$o/" although its folder lies in "sub", because relative paths start
// at the project's folder. Blank text between elements is not counted as skipped. Of the files
// called "a", the second with path /x/ is dropped and the one in /y/ replaces the first, while "A"
// stays beside it. The second folder "f" is dropped with its contents.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProjectFileReadTest,
    ::testing::Values(
        ReadCase{"WriterTextAnyRootName",
                 "<?xml version=\"1.0\"?><tree><folder name=\"d\" path=\"$\">\n"
                 "<file name=\"a.xml\" path=\"$d/\"/>\n</folder>\n"
                 "<file name=\"R&amp;D.xml\" path=\"$\"/>\n</tree>",
                 "d@${a.xml@$d/} R&D.xml@$"},
        ReadCase{"ElementNamesInAnyCaseAttributeNamesExact",
                 "<project><FILE name=\"a\" path=\"/x/\"/><Folder name=\"f\" path=\"$\"/>"
                 "<file NAME=\"b\" Path=\"/y/\"/></project>",
                 "f@${} a@/x/ @$"},
        ReadCase{"MissingPathTakesTheContainers",
                 "<project><folder name=\"d\"><file name=\"a.xml\"/>"
                 "<file name=\"b.xml\" path=\"\"/></folder><file name=\"c\"/></project>",
                 "d@${a.xml@$d/ b.xml@$d/} c@$"},
        ReadCase{"FolderOutsideItsParentIsExternal",
                 "<project><folder name=\"lib\" path=\"/opt/\"><folder name=\"in\" "
                 "path=\"/opt/lib/\"/><folder name=\"out\" path=\"/opt/\"/></folder></project>",
                 "lib@/opt/!{in@/opt/lib/{} out@/opt/!{}}"},
        ReadCase{"CommentsAndInstructionsAreSkippedWhereverTheyAre",
                 "<project><folder name=\"d\" path=\"$\"><file name=\"1\"/><!-- c -->"
                 "<file name=\"2\"/></folder><file name=\"3\"/><!-- c --><?pi x?>"
                 "<file name=\"4\"/></project>",
                 "d@${1@$d/ 2@$d/} 3@$ 4@$", 3},
        ReadCase{"TextAndOtherElementsAreSkipped",
                 "<project>\n  <file name=\"1\"/>\n  <item/>words<file name=\"2\"/></project>",
                 "1@$ 2@$", 2},
        ReadCase{"RelativePathsAreToTheProjectsFolder",
                 "<project><folder name=\"d\" path=\"sub\"><file name=\"a\" path=\"d/../o/\"/>"
                 "</folder><file name=\"b\" path=\"./\"/></project>",
                 "d@$sub/!{a@$o/} b@$"},
        ReadCase{"DuplicatePathDroppedSameNameReplaces",
                 "<project><file name=\"a\" path=\"/x/\"/><file name=\"a\" path=\"/x/\"/>"
                 "<file name=\"a\" path=\"/y/\"/><file name=\"A\" path=\"/z/\"/>"
                 "<folder name=\"f\" path=\"/x/\"><file name=\"in\"/></folder>"
                 "<folder name=\"f\" path=\"/x/\"><file name=\"dropped\"/></folder>"
                 "</project>",
                 "f@/x/!{in@/x/f/} a@/y/ A@/z/"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailCase
{
    const char* name;
    QByteArray bytes;  // empty: no file at all
    const char* result;
};

class ProjectFileReadFailureTest : public ::testing::TestWithParam<FailCase>
{
};

TEST_P(ProjectFileReadFailureTest, PostsReasonAndAddsNothing)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/bad.xpr";
    // With no bytes nothing is written, so the load meets a path where no file exists.
    if (!GetParam().bytes.isEmpty()) {
        ASSERT_TRUE(WriteBytes(file, GetParam().bytes));
    }
    RecordingOutputSink sink;
    Workspace workspace(WorkspaceServices{{}, {}, {}, &sink});

    EXPECT_FALSE(workspace.LoadProject(file));
    EXPECT_TRUE(workspace.projects.empty());
    EXPECT_EQ(workspace.activeProject, nullptr);
    // A failed load posts its one row with the reason and nothing else, and leaves no half-read
    // project behind in the workspace.
    ASSERT_EQ(sink.RowCount(TabApplication), 1);
    EXPECT_EQ(sink.Row(TabApplication, 0).image, ImageError);
    EXPECT_EQ(sink.Row(TabApplication, 0).result.toStdString(), GetParam().result);
    EXPECT_GE(sink.updates, 1);
}

// In UTF-8 the byte E9 opens a three-byte sequence, but a quote follows, so the text fails at
// decoding, before any XML is looked at. The last case decodes well and fails because its file
// element is never closed.
INSTANTIATE_TEST_SUITE_P(
    Files, ProjectFileReadFailureTest,
    ::testing::Values(FailCase{"Missing", {}, "File IO Error"},
                      FailCase{"NotUtf8", "<project><file name=\"\xe9\"/></project>",
                               "Error converting to UNICODE"},
                      FailCase{"NotWellFormed", "<project><file></project>",
                               "Error loading text file into XML DOM"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectFileReadRelative, AProjectNamedRelativeToTheWorkingFolderKeepsItsFolder)
{
    QTemporaryDir dir;
    // The project's path is later compared with this text, so the folder is cleaned first to have
    // no doubled separators or dots.
    const QString base = QDir::cleanPath(dir.path()) + u'/';
    ASSERT_TRUE(WriteBytes(base + "good.xpr", QByteArray("<project><file name=\"a\"/></project>")));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(base));
    Workspace workspace;
    const bool loaded = workspace.LoadProject(QStringLiteral("good.xpr"));
    // The working folder belongs to the whole process. It is put back before the result is
    // asserted, because a failed assertion leaves the test at once and later tests would run in
    // the wrong folder.
    QDir::setCurrent(before);
    ASSERT_TRUE(loaded);
    CProject& project = *workspace.projects.front();
    EXPECT_EQ(project.path, base);
    EXPECT_EQ(project.FullPath(), base + "good.xpr");
    // The file element has no path, so it takes the project's, which must be the full folder and
    // not an empty one left by the relative name.
    EXPECT_EQ(DumpTree(project), "a@" + base);
}

TEST(ProjectFileReadKept, WhatIsNotAFileOrFolderIsSavedBackAsItWas)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/k.xpr";
    ASSERT_TRUE(WriteBytes(file, QByteArray("<project><!-- mine --><file name=\"a\" path=\"/x/\"/>"
                                            "<folder name=\"f\" path=\"/y/\"><note by=\"me\">hi</note>"
                                            "</folder></project>")));
    Workspace workspace;
    ASSERT_TRUE(workspace.LoadProject(file));
    // Saved over the file it was read from, so the comment and the note can come only from what
    // the project kept in memory.
    ASSERT_TRUE(workspace.projects.front()->WriteProjectFile(file));
    const QByteArray saved = ReadBytes<QByteArray>(file);
    EXPECT_TRUE(saved.contains("<!-- mine -->")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<note by=\"me\">hi</note>")) << saved.toStdString();

    // Read again, the same tree and the same parts.
    Workspace again;
    ASSERT_TRUE(again.LoadProject(file));
    // The kept parts are no nodes of the tree: f shows as empty although it holds the note.
    EXPECT_EQ(DumpTree(*again.projects.front()).toStdString(), "f@/y/!{} a@/x/");
    ASSERT_TRUE(again.projects.front()->WriteProjectFile(file));
    // The second save gives the very same bytes, so kept parts neither pile up nor drift when a
    // project is loaded and saved again and again.
    EXPECT_EQ(ReadBytes<QByteArray>(file), saved);
}

TEST(ProjectFileReadEnd, TextEndsAtItsFirstZeroByte)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/z.xpr";
    // The length is given because the text has a zero byte inside: 34 characters of markup, the
    // zero and a stray "<" make 36. Without it the array would end before the zero. If the reader
    // went past the zero, the "<" would make the XML ill-formed and the load would fail.
    ASSERT_TRUE(WriteBytes(file, QByteArray("<p><file name=\"a\" path=\"/x/\"/></p>\0<", 36)));
    Workspace workspace;
    ASSERT_TRUE(workspace.LoadProject(file));
    EXPECT_EQ(DumpTree(*workspace.projects.front()).toStdString(), "a@/x/");
}

}  // namespace
