#pragma once
// Answers the program's questions from a script and records every one; an
// unexpected question fails the test.

#include "framework/Prompter.h"

#include <deque>
#include <functional>
#include <vector>

class ScriptedPrompter : public Prompter
{
public:
    struct Message
    {
        QString text;
        Buttons buttons;
        Icon icon;
        QStringList choices;  // a question with buttons of its own
        int defaultChoice = -1;
    };

    ScriptedPrompter();   // installs itself
    ~ScriptedPrompter() override;  // uninstalls; fails on unused answers

    // whileOpen runs while the box is up, before the answer is given. For a
    // question with buttons of its own the answer is the chosen index.
    void ExpectMessage(int answer, std::function<void()> whileOpen = {})
    {
        m_messages.push_back({answer, std::move(whileOpen)});
    }
    void ExpectOpenFiles(FileAnswer answer) { m_openFiles.push_back(std::move(answer)); }
    void ExpectSaveFile(FileAnswer answer) { m_saveFiles.push_back(std::move(answer)); }
    void ExpectFolder(QString folder) { m_folders.push_back(std::move(folder)); }
    // The callback fills the dialog's controls and returns its result code.
    void ExpectDialog(std::function<int(QDialog&)> script) { m_dialogs.push_back(std::move(script)); }

    const std::vector<Message>& Messages() const { return m_seenMessages; }
    const std::vector<FileRequest>& FileRequests() const { return m_seenFiles; }
    const std::vector<QString>& DialogTitles() const { return m_seenDialogs; }

    int MessageBox(const QString& text, Buttons buttons, Icon icon) override;
    int Choose(const QString& text, const QStringList& choices, int defaultChoice,
               Icon icon) override;
    FileAnswer AskOpenFileNames(const FileRequest& request) override;
    FileAnswer AskSaveFileName(const FileRequest& request) override;
    QString AskFolder(QWidget* parent, const QString& title, const QString& start) override;
    int RunDialog(QDialog& dialog) override;

private:
    struct ScriptedAnswer
    {
        int answer;
        std::function<void()> whileOpen;
    };
    std::deque<ScriptedAnswer> m_messages;
    std::deque<FileAnswer> m_openFiles;
    std::deque<FileAnswer> m_saveFiles;
    std::deque<QString> m_folders;
    std::deque<std::function<int(QDialog&)>> m_dialogs;
    std::vector<Message> m_seenMessages;
    std::vector<FileRequest> m_seenFiles;
    std::vector<QString> m_seenDialogs;
};
