#pragma once
// What the desktop does for the program: opening a file with its default
// program, and showing a file or folder in the file manager.

#include <QString>

// False when the desktop could not be asked.
bool OpenWithDesktop(const QString& path);
// Asks the desktop's file manager to show the item selected; without one
// that answers, opens the folder that holds it.
bool ShowInFileManager(const QString& path);
