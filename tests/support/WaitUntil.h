#pragma once
// Waits for a condition by running the event loop in short blocking slices.
// Blocking matters: work the program does when its loop is about to wait
// (the idle command update) never runs under a loop that only polls.

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
