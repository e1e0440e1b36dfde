#pragma once
// "orvane --validate FILE...": Validate File for scripts, without a window.
// Prints "FILE: XML Validated." or "PATH:LINE:COLUMN: REASON" for the first
// error of each file, PATH being the file the error lies in (the document,
// or a DTD or schema it refers to).

#include <QStringList>

#include <cstdio>

// Whether the arguments (program name excluded) ask for the command.
bool IsValidateCommand(const QStringList& arguments);
// Runs it; returns the exit status: 0 every file valid, 1 any file not, 2 bad
// arguments or a file that cannot be read.
int RunValidateCommand(const QStringList& arguments, std::FILE* out, std::FILE* err);
