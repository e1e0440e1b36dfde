/*
 * Gives the prompter interface its windowed form: each override runs a modal dialog and returns
 * when the user is done. The class keeps no state between questions.
 */
#pragma once
// The real dialogs.

#include "framework/Prompter.h"

class QtPrompter : public Prompter
{
public:
    int MessageBox(const QString& text, Buttons buttons, Icon icon) override;
    int Choose(const QString& text, const QStringList& choices, int defaultChoice,
               Icon icon) override;
    FileAnswer AskOpenFileNames(const FileRequest& request) override;
    FileAnswer AskSaveFileName(const FileRequest& request) override;
    QString AskFolder(QWidget* parent, const QString& title, const QString& start) override;
    int RunDialog(QDialog& dialog) override;
};
