#pragma once
// The whole editor on the offscreen platform: theApp started on a memory
// settings store, files in a temporary folder, and the active document's
// window, document and source view at hand.

#include "app/EditorApp.h"
#include "document/ChildFrame.h"
#include "document/OrvaneDoc.h"
#include "document/SourceView.h"
#include "framework/CommandActions.h"
#include "framework/DocTemplate.h"
#include "framework/SettingsStore.h"
#include "framework/TabBar.h"
#include "mainframe/MainFrame.h"
#include "FileBytes.h"
#include "ScriptedPrompter.h"
#include "Settle.h"

#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

class EditorFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (!m_started)
            return;
        // Whatever a test left modified is dropped without questions.
        if (CDocTemplate* docs = theApp.DocTemplate()) {
            for (const auto& document : docs->Documents())
                document->SetModifiedFlag(false);
        }
        theApp.ExitInstance();
        Settle();
    }

    // fileTypes replaces the starter table when given.
    void Start(const QStringList& arguments = {}, std::unique_ptr<SettingsStore> store = nullptr)
    {
        theApp.UseSettingsStore(store ? std::move(store) : std::make_unique<SettingsStore>());
        ASSERT_TRUE(theApp.InitInstance(arguments));
        m_started = true;
        TheMainFrame()->resize(1000, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(TheMainFrame()));
        // Window shortcuts need the window to be the active one.
        TheMainFrame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(TheMainFrame()));
        Settle();
    }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }

    static QByteArray Read(const QString& path) { return ReadBytes<QByteArray>(path); }

    static bool Run(int command) { return TheMainFrame()->Commands().Execute(command); }

    static CChildFrame* Frame()
    {
        return qobject_cast<CChildFrame*>(TheMainFrame()->MdiArea()->currentSubWindow());
    }
    static COrvaneDoc* Doc()
    {
        CChildFrame* frame = Frame();
        return frame ? COrvaneDoc::Of(frame->GetActiveDocument()) : nullptr;
    }
    static CSourceView* View()
    {
        CChildFrame* frame = Frame();
        return frame ? dynamic_cast<CSourceView*>(frame->GetActiveView()) : nullptr;
    }
    static int OpenWindows()
    {
        int count = 0;
        for (QMdiSubWindow* window : TheMainFrame()->MdiArea()->subWindowList())
            count += window->isVisible() ? 1 : 0;
        return count;
    }
    static QStringList Tabs(CChildFrame* frame)
    {
        QStringList names;
        for (int i = 0; frame && i < frame->ViewTabs()->GetTabCount(); ++i)
            names.append(frame->ViewTabs()->GetTabText(i));
        return names;
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;

private:
    bool m_started = false;
};
