#pragma once
// Waiting for the real widgets of a benchmark: the first paint of a widget
// after a change, and the event loop run in short slices until something
// holds. The times measured are taken where things happen, not here.

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

namespace bench {

// The first paint of a widget after Arm(): when it began, and when the event
// loop next had control, that is when the frame was done and shown.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }

    void Arm()
    {
        m_armed = true;
        m_done = false;
    }
    bool Done() const { return m_done; }
    Clock::time_point Began() const { return m_began; }
    Clock::time_point Ended() const { return m_ended; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_armed && watched == m_widget && event->type() == QEvent::Paint) {
            m_armed = false;
            m_began = Clock::now();
            QTimer::singleShot(0, this, [this] {
                m_ended = Clock::now();
                m_done = true;
            });
        }
        return false;
    }

private:
    QWidget* m_widget;
    bool m_armed = false;
    bool m_done = false;
    Clock::time_point m_began, m_ended;
};

// Runs the event loop in short blocking slices until done() holds; false on
// timeout.
inline bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline void RunFor(int ms)
{
    const QDeadlineTimer deadline(ms);
    RunUntil([&] { return deadline.hasExpired(); }, ms + 1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace bench
