/*
 * Validates a copy of a document's text on the global thread pool and hands the resulting row to a
 * callback on the runner's thread. Start shares a job between runner and worker, and a future
 * watcher brings the result back. Starting again, cancelling or destroying the runner drops the
 * current job without waiting for its worker, which then finishes into a promise nobody watches.
 */
#include "document/XmlValidationRun.h"

#include "document/XmlResultRow.h"
#include "xml/XmlValidation.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <atomic>

// Rows, path and document are filled in before the worker starts and only read after that; cancel
// is atomic because the two threads use it at the same time.
struct CXmlValidationRun::Job
{
    RowsText rows;
    QString path;
    quint64 document = 0;
    std::atomic<bool> cancel{false};
    QPromise<std::shared_ptr<OutputRow>> promise;
};

namespace {

std::shared_ptr<OutputRow> Validate(const RowsText& rows, const QString& path, quint64 document,
                                    const std::atomic<bool>& cancel)
{
    // Nothing may escape into the thread pool.
    XmlValidationResult result;
    try {
        result = ValidateXml(rows.Text(), path, &cancel);
    } catch (...) {
        // A failure after cancelling gives no row, so a dropped run does not report a parser
        // error.
        return cancel ? nullptr : std::shared_ptr<OutputRow>(XmlParserFailureRow());
    }
    if (result.cancelled || cancel)
        return nullptr;
    try {
        return XmlResultRow(result, rows, path, document);
    } catch (...) {
        return XmlErrorReadFailureRow();
    }
}

} // namespace

CXmlValidationRun::CXmlValidationRun(Done done, QObject* parent)
    : QObject(parent), m_done(std::move(done))
{
}

CXmlValidationRun::~CXmlValidationRun()
{
    Drop();
}

void CXmlValidationRun::Start(RowsText rows, const QString& path, quint64 document)
{
    // Drop emits nothing, so replacing a running job gives listeners a second true with no false
    // between.
    Drop();
    auto job = std::make_shared<Job>();
    job->rows = std::move(rows);
    job->path = path;
    job->document = document;
    job->promise.start();
    m_job = job;
    m_watcher = new QFutureWatcher<std::shared_ptr<OutputRow>>(this);
    connect(m_watcher, &QFutureWatcherBase::finished, this, [this] {
        const QFuture<std::shared_ptr<OutputRow>> future = m_watcher->future();
        // A cancelled worker finishes without adding a result, so the count is checked before one
        // is fetched.
        std::shared_ptr<OutputRow> row =
            future.resultCount() > 0 ? future.result() : std::shared_ptr<OutputRow>();
        m_watcher->deleteLater();
        m_watcher = nullptr;
        // The finished job is cleared before anyone is told, so a listener that calls Start does
        // not find it still in place.
        m_job.reset();
        Q_EMIT RunningChanged(false);
        if (row && m_done)
            m_done(std::make_unique<OutputRow>(std::move(*row)));
    });
    m_watcher->setFuture(job->promise.future());
    // The worker holds the job, never this runner: it may be gone by the end.
    QThreadPool::globalInstance()->start([job] {
        if (std::shared_ptr<OutputRow> row =
                Validate(job->rows, job->path, job->document, job->cancel))
            job->promise.addResult(std::move(row));
        job->promise.finish();
    });
    Q_EMIT RunningChanged(true);
}

void CXmlValidationRun::Cancel()
{
    if (!IsRunning())
        return;
    Drop();
    Q_EMIT RunningChanged(false);
}

void CXmlValidationRun::Drop()
{
    if (m_job)
        m_job->cancel = true;
    m_job.reset();
    if (m_watcher) {
        // Its finished signal must never arrive.
        m_watcher->disconnect(this);
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
}
