#pragma once
// Answers for a run nobody watches (the start-up measurement): loading goes
// on, nothing is written, no dialog waits for a user.

#include "framework/Prompter.h"

class UnattendedPrompter : public Prompter
{
public:
    int MessageBox(const QString&, Buttons buttons, Icon) override
    {
        switch (buttons) {
        case OK:
        case OKCancel:
            return IdOK;
        case YesNo:
            return IdNo;
        case YesNoCancel:
            return IdCancel;
        }
        return IdCancel;
    }
    int Choose(const QString&, const QStringList&, int defaultChoice, Icon) override
    {
        return defaultChoice;
    }
    FileAnswer AskOpenFileNames(const FileRequest&) override { return {}; }
    FileAnswer AskSaveFileName(const FileRequest&) override { return {}; }
    QString AskFolder(QWidget*, const QString&, const QString&) override { return {}; }
    int RunDialog(QDialog&) override { return 0; }
};
