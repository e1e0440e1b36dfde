#pragma once
// Lets queued work happen (window activation, deferred deletes) without
// waiting for anything in particular.

#include <QCoreApplication>
#include <QEvent>

inline void Settle()
{
    // processEvents alone leaves deleteLater() objects alive until a loop
    // returns, which a test never does.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
