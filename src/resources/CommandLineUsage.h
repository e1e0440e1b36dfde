#pragma once
// The program's usage text, shared by every window-less command and --help.

const char* CommandLineUsage();
