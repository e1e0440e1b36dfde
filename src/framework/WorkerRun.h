#pragma once
// One piece of work at a time on the thread pool, whose result reaches its
// owner only while the owner still wants it: starting again or dropping the
// run cancels it, and a dropped run's result never arrives. The work holds
// its own data, never the owner, which may be gone by the time it ends.

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

template <typename Result>
class WorkerRun
{
public:
    // Runs on a worker; returns nothing when it was cancelled.
    using Work = std::function<std::optional<Result>(const std::atomic<bool>& cancel)>;
    using Done = std::function<void(Result result)>;

    // owner: the object whose thread gets the result.
    WorkerRun(QObject* owner, Done done) : m_owner(owner), m_done(std::move(done)) {}
    ~WorkerRun() { Drop(); }
    WorkerRun(const WorkerRun&) = delete;
    WorkerRun& operator=(const WorkerRun&) = delete;

    void Start(Work work)
    {
        Drop();
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        auto promise = std::make_shared<QPromise<Result>>();
        promise->start();
        m_cancel = cancel;
        m_watcher = new QFutureWatcher<Result>(m_owner);
        QObject::connect(m_watcher, &QFutureWatcherBase::finished, m_owner, [this] {
            const QFuture<Result> future = m_watcher->future();
            std::optional<Result> result;
            if (future.resultCount() > 0)
                result = future.result();
            m_watcher->deleteLater();
            m_watcher = nullptr;
            m_cancel.reset();
            if (result && m_done)
                m_done(std::move(*result));
        });
        m_watcher->setFuture(promise->future());
        QThreadPool::globalInstance()->start([work = std::move(work), cancel, promise] {
            std::optional<Result> result = work(*cancel);
            if (result && !*cancel)
                promise->addResult(std::move(*result));
            promise->finish();
        });
    }

    void Drop()
    {
        if (m_cancel)
            *m_cancel = true;
        m_cancel.reset();
        if (m_watcher) {
            // Its finished signal must never arrive.
            m_watcher->disconnect(m_owner);
            m_watcher->deleteLater();
            m_watcher = nullptr;
        }
    }

    bool IsRunning() const { return m_watcher != nullptr; }

private:
    QObject* m_owner;
    Done m_done;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QFutureWatcher<Result>* m_watcher = nullptr;
};
