#pragma once
// The program's usage text, shared by every window-less command and --help.

#include <cstdio>

const char* CommandLineUsage();

// Names what is wrong with the arguments, then the usage, on err; returns
// the exit status of bad arguments (2).
int ReportBadArguments(std::FILE* err, const char* message);
