#include "framework/Prompter.h"

#include <QtGlobal>

namespace {
Prompter* g_prompter = nullptr;
}

Prompter& ThePrompter()
{
    // Asking nobody would silently pick an answer for the user.
    if (!g_prompter)
        qFatal("No prompter installed");
    return *g_prompter;
}

void SetPrompter(Prompter* prompter)
{
    g_prompter = prompter;
}
