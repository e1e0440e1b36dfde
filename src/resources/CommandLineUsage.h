#pragma once
// The program's usage text, shared by every window-less command and --help.

#include <cstdio>
#include <string>
#include <string_view>

const char* CommandLineUsage();

// Names what is wrong with the arguments, then the usage, on err; returns
// the exit status of bad arguments (2).
int ReportBadArguments(std::FILE* err, const char* message);

// A file name as the one-line outputs print it: a line end as "\n" (and
// "\r"), a backslash as "\\", every other byte as it is.
std::string PrintablePath(std::string_view name);
