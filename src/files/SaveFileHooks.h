#pragma once
// Points where tests look into a save while it happens; nothing is set in the
// program itself.

#include <QByteArray>

#include <functional>

struct SaveFileHooks
{
    // The file that is about to receive the new text, right before its first
    // byte is written: what another user could open at that moment.
    std::function<void(const QByteArray& path, int fd)> beforeFirstWrite;
};

SaveFileHooks& TheSaveFileHooks();
void RunBeforeFirstWrite(const QByteArray& path, int fd);
