#pragma once
// The editor running inside a benchmark program: a prompter that answers
// from a script, and the application started on memory settings with its
// main window shown on the offscreen platform (or the one QT_QPA_PLATFORM
// names).

#include "GuiWait.h"

#include "app/EditorApp.h"
#include "framework/Prompter.h"
#include "framework/SettingsStore.h"
#include "mainframe/MainFrame.h"

#include <QWindow>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>

namespace bench {

// Answers questions from a script; anything unscripted is reported and
// answered No or Cancel, and spoils the run.
class BenchPrompter : public Prompter
{
public:
    explicit BenchPrompter(const char* who) : m_who(who) {}

    void Expect(int answer) { m_answers.push_back(answer); }
    // Drops the answers no question took; how many there were.
    std::size_t DropUnused()
    {
        const std::size_t unused = m_answers.size();
        m_answers.clear();
        return unused;
    }
    bool Spoiled() const { return m_spoiled; }

    int MessageBox(const QString& text, Buttons buttons, Icon) override
    {
        if (m_answers.empty()) {
            Unexpected("question: " + text.toStdString());
            return buttons == OK ? IdOK : buttons == YesNo ? IdNo : IdCancel;
        }
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    int Choose(const QString& text, const QStringList& choices, int, Icon) override
    {
        if (m_answers.empty()) {
            Unexpected("question: " + text.toStdString());
            return int(choices.size()) - 1;
        }
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    FileAnswer AskOpenFileNames(const FileRequest&) override
    {
        Unexpected("open-file dialog");
        return {};
    }
    FileAnswer AskSaveFileName(const FileRequest&) override
    {
        Unexpected("save-file dialog");
        return {};
    }
    QString AskFolder(QWidget*, const QString& title, const QString&) override
    {
        Unexpected("folder dialog " + title.toStdString());
        return {};
    }
    int RunDialog(QDialog&) override
    {
        Unexpected("dialog");
        return 0;  // rejected
    }

private:
    void Unexpected(const std::string& what)
    {
        std::fprintf(stderr, "%s: unexpected %s\n", m_who, what.c_str());
        m_spoiled = true;
    }

    const char* m_who;
    std::deque<int> m_answers;
    bool m_spoiled = false;
};

// Before the application object: the offscreen platform unless
// QT_QPA_PLATFORM names another, and the editor's settings, recent lists and
// caches kept in folder, away from the user's own.
inline void KeepEditorFilesIn(const std::string& folder)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder + "/config"));
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(folder + "/cache"));
}

// The application with its main window shown and idle; false (message
// printed) when it did not start.
inline bool StartEditor(const char* who)
{
    theApp.UseSettingsStore(std::make_unique<SettingsStore>());
    if (!theApp.InitInstance({})) {
        std::fprintf(stderr, "%s: the editor did not start\n", who);
        return false;
    }
    CMainFrame* frame = TheMainFrame();
    frame->resize(1200, 800);
    frame->activateWindow();
    if (!RunUntil([frame] { return frame->windowHandle() && frame->windowHandle()->isExposed(); },
                  10000)) {
        std::fprintf(stderr, "%s: the main window was never shown\n", who);
        return false;
    }
    RunFor(200);
    return true;
}

}  // namespace bench
