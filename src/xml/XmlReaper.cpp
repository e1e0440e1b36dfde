/*
 * Runs queued callbacks one at a time on a thread that the first call starts, so a caller pays
 * only for a push onto the queue. Caller and worker share the queue and the end flag under one
 * mutex, and the destructor lets the queue drain before it joins.
 */
#include "xml/XmlReaper.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

class Reaper
{
public:
    ~Reaper()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_ready.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

    void Add(std::function<void()> free)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(free));
            if (!m_thread.joinable())
                m_thread = std::thread([this] { Run(); });
        }
        m_ready.notify_one();
    }

private:
    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_ready.wait(lock, [this] { return m_ending || !m_queue.empty(); });
            // An empty queue here means the end flag woke the wait. While entries are left the
            // loop goes on, so frees queued before the end still run.
            if (m_queue.empty())
                return;
            std::function<void()> free = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            free();
            free = nullptr;  // what it held goes now, not under the lock
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_queue;
    bool m_ending = false;
    std::thread m_thread;
};

}  // namespace

void FreeInBackground(std::function<void()> free)
{
    static Reaper reaper;
    reaper.Add(std::move(free));
}
