#pragma once
// Every question the program asks the user goes through the Prompter, so
// tests can answer them from a script. Code without windows may include this
// header: it names widgets only by pointer.

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

class Prompter
{
public:
    // Button sets and answers keep the classic message-box numbers.
    enum Buttons { OK = 0, OKCancel = 1, YesNoCancel = 3, YesNo = 4 };
    enum Icon { NoIcon = 0, IconError = 0x10, IconQuestion = 0x20, IconExclamation = 0x30,
                IconInformation = 0x40 };
    enum Answer { IdOK = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

    struct FileRequest
    {
        QWidget* parent = nullptr;
        QString title;             // empty: the dialog's own title
        QString initialName;       // file name or path proposed
        QString folder;            // where the dialog starts; empty: its own choice
        QString filter;            // "Name (*.a *.b);;All Files (*)"
        int filterIndex = 1;       // 1-based, as the filter list counts
        QString defaultExtension;  // without the dot
        bool multiple = false;
        bool readOnlyBox = false;  // offer "Open as read-only"
    };
    struct FileAnswer
    {
        bool accepted = false;
        QStringList paths;
        bool readOnly = false;
        int filterIndex = 1;
    };

    virtual ~Prompter() = default;

    virtual int MessageBox(const QString& text, Buttons buttons = OK, Icon icon = NoIcon) = 0;
    // A question with buttons of its own, labelled by choices; returns the
    // index of the one chosen. The last choice is the one Escape and closing
    // the box give.
    virtual int Choose(const QString& text, const QStringList& choices, int defaultChoice,
                       Icon icon) = 0;
    virtual FileAnswer AskOpenFileNames(const FileRequest& request) = 0;
    virtual FileAnswer AskSaveFileName(const FileRequest& request) = 0;
    // Returns the chosen folder, or an empty string when cancelled.
    virtual QString AskFolder(QWidget* parent, const QString& title, const QString& start) = 0;
    // Runs a modal dialog; returns its result code (QDialog::Accepted or Rejected).
    virtual int RunDialog(QDialog& dialog) = 0;
};

// The prompter in use: the application installs the real dialogs, tests a
// scripted one.
Prompter& ThePrompter();
void SetPrompter(Prompter* prompter);
