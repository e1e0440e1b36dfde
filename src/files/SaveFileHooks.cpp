/*
 * Keeps one process-wide set of hooks; an unset hook is simply skipped.
 */
#include "files/SaveFileHooks.h"

SaveFileHooks& TheSaveFileHooks()
{
    static SaveFileHooks hooks;
    return hooks;
}

void RunBeforeFirstWrite(const QByteArray& path, int fd)
{
    if (const auto& hook = TheSaveFileHooks().beforeFirstWrite)
        hook(path, fd);
}
