/*
 * Answers each question from the front of a queue the test filled beforehand, and fails the test
 * if that queue is empty or still holds answers at destruction. Message boxes and choices share
 * one queue, so their answers must be scripted in the order the program asks. A question without a
 * script still gets a return value, so the test runs on after the failure.
 */
#include "ScriptedPrompter.h"


#include <gtest/gtest.h>

ScriptedPrompter::ScriptedPrompter()
{
    SetPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    SetPrompter(nullptr);
    EXPECT_TRUE(m_messages.empty()) << m_messages.size() << " scripted message answer(s) unused";
    EXPECT_TRUE(m_openFiles.empty()) << "scripted open-file answer(s) unused";
    EXPECT_TRUE(m_saveFiles.empty()) << "scripted save-file answer(s) unused";
    EXPECT_TRUE(m_folders.empty()) << "scripted folder answer(s) unused";
    EXPECT_TRUE(m_dialogs.empty()) << "scripted dialog(s) unused";
}

int ScriptedPrompter::MessageBox(const QString& text, Buttons buttons, Icon icon)
{
    m_seenMessages.push_back({text, buttons, icon});
    if (m_messages.empty()) {
        ADD_FAILURE() << "unexpected message box: " << text.toStdString();
        // An OK-only box gets IdOK, any other button set IdCancel.
        return buttons == OK ? IdOK : IdCancel;
    }
    // The answer leaves the queue before whileOpen runs, so a second box raised inside the
    // callback takes the next answer, not this one again.
    ScriptedAnswer scripted = std::move(m_messages.front());
    m_messages.pop_front();
    if (scripted.whileOpen)
        scripted.whileOpen();
    return scripted.answer;
}

int ScriptedPrompter::Choose(const QString& text, const QStringList& choices, int defaultChoice,
                             Icon icon)
{
    m_seenMessages.push_back({text, OK, icon, choices, defaultChoice});
    if (m_messages.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        // Falls back to the last choice: 2 for three choices, -1 for an empty list.
        return int(choices.size()) - 1;
    }
    ScriptedAnswer scripted = std::move(m_messages.front());
    m_messages.pop_front();
    if (scripted.whileOpen)
        scripted.whileOpen();
    return scripted.answer;
}

Prompter::FileAnswer ScriptedPrompter::AskOpenFileNames(const FileRequest& request)
{
    // Open and save requests share this list, which keeps their relative order.
    m_seenFiles.push_back(request);
    if (m_openFiles.empty()) {
        ADD_FAILURE() << "unexpected open-file dialog";
        return {};
    }
    FileAnswer answer = m_openFiles.front();
    m_openFiles.pop_front();
    return answer;
}

Prompter::FileAnswer ScriptedPrompter::AskSaveFileName(const FileRequest& request)
{
    m_seenFiles.push_back(request);
    if (m_saveFiles.empty()) {
        ADD_FAILURE() << "unexpected save-file dialog";
        return {};
    }
    FileAnswer answer = m_saveFiles.front();
    m_saveFiles.pop_front();
    return answer;
}

QString ScriptedPrompter::AskFolder(QWidget*, const QString& title, const QString&)
{
    if (m_folders.empty()) {
        ADD_FAILURE() << "unexpected folder picker: " << title.toStdString();
        return {};
    }
    QString folder = m_folders.front();
    m_folders.pop_front();
    return folder;
}

