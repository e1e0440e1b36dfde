/*
 * Answers the prompter's questions with Qt message boxes and file dialogs. The public methods
 * share one course: a NormalCursor guard is set up first, a dialog is built or taken from the
 * caller, it runs modally, and its result is returned, translated into the prompter's own numbers
 * or FileAnswer where those differ. The helpers at the top do the parts that several methods need:
 * finding a parent, filling in a file request and reading the answer back.
 */
#include "framework/QtPrompter.h"

#include "framework/FileDialogSize.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

// Without a parent the dialog belongs to the active window, which keeps it in front of that
// window. With no active window the result is null and the dialog stands alone.
QWidget* DialogParent(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// The index counts from 1: for "A (*.a);;B (*.b)" index 2 gives "B (*.b)". An index outside the
// list gives an empty string, and the caller then leaves the dialog's own selection as it is.
QString NthFilter(const QString& filter, int index)
{
    const QStringList filters = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (index >= 1 && index <= filters.size())
        return filters.at(index - 1);
    return {};
}

void ConfigureFileDialog(QFileDialog& dialog, const Prompter::FileRequest& request)
{
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    dialog.setNameFilter(request.filter);
    // Selected only after setNameFilter, because the dialog can pick only a filter it already has.
    const QString selected = NthFilter(request.filter, request.filterIndex);
    if (!selected.isEmpty())
        dialog.selectNameFilter(selected);
    dialog.setDefaultSuffix(request.defaultExtension);
    // The folder comes before the file, so that a bare initialName is taken as lying in that
    // folder.
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    if (!request.initialName.isEmpty())
        dialog.selectFile(request.initialName);
    FitFileDialogToColumns(dialog);
}

// Must run after the dialog has closed. A cancelled dialog leaves paths empty and filterIndex at
// 1.
Prompter::FileAnswer MakeAnswer(const QFileDialog& dialog, bool accepted)
{
    Prompter::FileAnswer answer;
    answer.accepted = accepted;
    if (accepted) {
        answer.paths = dialog.selectedFiles();
        const QStringList filters = dialog.nameFilters();
        // Back to counting from 1: the second filter is found at 1 and reported as 2. A filter
        // that isn't found gives -1 + 1 = 0.
        answer.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    }
    return answer;
}

// A question asked during a long operation shows the normal pointer while
// the user answers it.
struct NormalCursor
{
    NormalCursor() : active(QApplication::overrideCursor() != nullptr)
    {
        // Override cursors form a stack, so the arrow covers the busy pointer and popping it
        // brings the busy pointer back.
        if (active)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursor()
    {
        if (active)
            QApplication::restoreOverrideCursor();
    }
    // Remembered from the constructor so that the destructor pops exactly what was pushed,
    // whatever the cursor state is by then.
    bool active;
};

void SetUpBox(QMessageBox& box, const QString& text, Prompter::Icon icon)
{
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(text);
    switch (icon) {
    case Prompter::IconError: box.setIcon(QMessageBox::Critical); break;
    case Prompter::IconQuestion: box.setIcon(QMessageBox::Question); break;
    case Prompter::IconExclamation: box.setIcon(QMessageBox::Warning); break;
    case Prompter::IconInformation: box.setIcon(QMessageBox::Information); break;
    case Prompter::NoIcon: break;
    }
}

} // namespace

int QtPrompter::Choose(const QString& text, const QStringList& choices, int defaultChoice,
                       Icon icon)
{
    const NormalCursor normal;
    QMessageBox box(DialogParent(nullptr));
    SetUpBox(box, text, icon);
    std::vector<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        // The platform may arrange buttons by role, so the answer is looked up in the buttons
        // vector, which keeps the order of choices, and not by position on screen.
        const bool last = i + 1 == choices.size();
        QPushButton* button =
            box.addButton(choices[i], last ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        if (i == defaultChoice)
            box.setDefaultButton(button);
        if (last)
            box.setEscapeButton(button);
        buttons.push_back(button);
    }
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    // A clicked button that isn't in the vector counts as the last choice, the same as Escape:
    // with three choices that is 2.
    return chosen == buttons.end() ? int(choices.size()) - 1 : int(chosen - buttons.begin());
}

int QtPrompter::MessageBox(const QString& text, Buttons buttons, Icon icon)
{
    const NormalCursor normal;
    QMessageBox box(DialogParent(nullptr));
    SetUpBox(box, text, icon);
    switch (buttons) {
    case OK: box.setStandardButtons(QMessageBox::Ok); break;
    case OKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return IdOK;
    case QMessageBox::Yes: return IdYes;
    case QMessageBox::No: return IdNo;
    // Cancel lands here, as would a result that matches no button. Each set falls back to its most
    // cautious answer: OK for a lone OK button, No for Yes/No, otherwise Cancel.
    default: return buttons == OK ? IdOK : (buttons == YesNo ? IdNo : IdCancel);
    }
}

Prompter::FileAnswer QtPrompter::AskOpenFileNames(const FileRequest& request)
{
    const NormalCursor normal;
    QFileDialog dialog(DialogParent(request.parent));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    ConfigureFileDialog(dialog, request);
    // The platform dialog cannot carry an extra check box; ours can.
    QCheckBox* readOnly = nullptr;
    if (request.readOnlyBox) {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The dialog is the parent and deletes the box, so the pointer is good only while the
        // dialog exists.
        readOnly = new QCheckBox(QObject::tr("Open as &read-only"), &dialog);
        if (auto* grid = dialog.layout())
            grid->addWidget(readOnly);
    }
    // The exec argument is evaluated before MakeAnswer's body runs, so the files are read from a
    // finished dialog.
    FileAnswer answer = MakeAnswer(dialog, dialog.exec() == QDialog::Accepted);
    answer.readOnly = readOnly && readOnly->isChecked();
    return answer;
}

Prompter::FileAnswer QtPrompter::AskSaveFileName(const FileRequest& request)
{
    const NormalCursor normal;
    QFileDialog dialog(DialogParent(request.parent));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type the name of a file that doesn't exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    ConfigureFileDialog(dialog, request);
    return MakeAnswer(dialog, dialog.exec() == QDialog::Accepted);
}

QString QtPrompter::AskFolder(QWidget* parent, const QString& title, const QString& start)
{
    const NormalCursor normal;
    return QFileDialog::getExistingDirectory(DialogParent(parent), title, start);
}

int QtPrompter::RunDialog(QDialog& dialog)
{
    const NormalCursor normal;
    return dialog.exec();
}
