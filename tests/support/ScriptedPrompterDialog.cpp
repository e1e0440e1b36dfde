// Dialogs of a program with windows: each runs the next script.

#include "ScriptedPrompter.h"

#include <QDialog>

#include <gtest/gtest.h>

int ScriptedPrompter::RunDialog(QDialog& dialog)
{
    m_seenDialogs.push_back(dialog.windowTitle());
    if (m_dialogs.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << dialog.windowTitle().toStdString();
        return QDialog::Rejected;
    }
    auto script = std::move(m_dialogs.front());
    m_dialogs.pop_front();
    return script(dialog);
}
