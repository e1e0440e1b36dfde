#pragma once
// For the start-up benchmarks: with ORVANE_QUIT_AFTER_FIRST_PAINT=1 the
// program leaves as soon as its first document is on screen, and with
// ORVANE_PRINT_RSS=1 it prints the memory in use at that moment.

class CEditorApp;

bool StartupProbeRequested();
// Called once the application has started; without a document it does
// nothing.
void InstallStartupProbe(const CEditorApp& app);
