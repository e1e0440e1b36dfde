#pragma once
// A project site.xpr in site/ of a temporary directory, with the output
// rows, the questions and the desktop calls of the commands recorded.

#include "FakeDocument.h"
#include "ProjectTestTree.h"

#include "FileBytes.h"
#include "RecordingOutputSink.h"
#include "ScriptedPrompter.h"

#include "framework/OutputSink.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class ProjectOpsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        base = dir.path() + u'/';
        ASSERT_TRUE(QDir().mkpath(base + "site"));
        project = AddTestProject(workspace, "site.xpr", base + "site/");
        workspace.SelectItem(project);
    }

    // A directory and the files in it, each holding its own name.
    void MakeFiles(const QString& directory, const QStringList& names)
    {
        ASSERT_TRUE(QDir().mkpath(base + directory));
        for (const QString& name : names)
            ASSERT_TRUE(WriteBytes(base + directory + u'/' + name, name.toUtf8()));
    }

    bool Exists(const QString& relative) const { return QFileInfo::exists(base + relative); }

    const OutputRow& LastRow() const
    {
        return sink.Row(TabApplication, sink.RowCount(TabApplication) - 1);
    }

    QTemporaryDir dir;
    QString base;
    RecordingOutputSink sink;
    ScriptedPrompter prompter;
    QStringList recent;
    QStringList desktop;  // "open PATH" and "show PATH"
    Workspace workspace{WorkspaceServices{
        {}, [this](const QString& path) { recent << path; }, {}, &sink, {},
        [this](const QString& path) {
            desktop << "open " + path;
            return true;
        },
        [this](const QString& path) {
            desktop << "show " + path;
            return true;
        }}};
    CProject* project = nullptr;
};
