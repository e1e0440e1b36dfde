#pragma once
// "orvane --find-in-files TEXT --root DIR [--types LIST] [--subfolders]
// [--match-case] [--whole-word]": Find in Files for scripts, without a
// window. Prints "PATH:LINE:COLUMN: LINE" per hit and the count line.

#include <QStringList>

#include <cstdio>

// Whether the arguments (program name excluded) ask for the command.
bool IsFindInFilesCommand(const QStringList& arguments);
// Runs it; returns the exit status: 0 something found, 1 nothing, 2 bad
// arguments or a root that cannot be listed.
int RunFindInFilesCommand(const QStringList& arguments, std::FILE* out, std::FILE* err);
