#include "xmltree/XmlTreeBuild.h"

#include "document/XmlResultRow.h"
#include "xml/XmlNodeIndexBuilder.h"
#include "xml/XmlValidation.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

struct CXmlTreeBuild::Job
{
    RowsText rows;
    QString path;
    quint64 document = 0;
    std::size_t size = 0;
    std::atomic<std::size_t> read{0};
    std::atomic<bool> cancel{false};
    QPromise<Outcome> promise;
};

namespace {

std::shared_ptr<OutputRow> ErrorRow(const QString& text)
{
    auto row = std::make_shared<OutputRow>();
    row->tab = TabXmlOutput;
    row->image = ImageError;
    row->text = text;
    return row;
}

// The snapshot as the parser reads it, counting what it has read.
class CountingSource : public MemoryTextSource
{
public:
    CountingSource(std::string_view text, std::atomic<std::size_t>& read)
        : MemoryTextSource(text), m_read(read)
    {
    }

protected:
    bool RewindRaw() override
    {
        m_read = 0;
        return MemoryTextSource::RewindRaw();
    }
    long ReadRaw(char* into, std::size_t size) override
    {
        const long got = MemoryTextSource::ReadRaw(into, size);
        if (got > 0)
            m_read += std::size_t(got);
        return got;
    }

private:
    std::atomic<std::size_t>& m_read;
};

} // namespace

CXmlTreeBuild::Outcome CXmlTreeBuild::Build(Job& job)
{
    CXmlTreeBuild::Outcome outcome;
    XmlNodeIndexResult result;
    try {
        CountingSource source(job.rows.Text(), job.read);
        // Streamed, so that no value points into the snapshot.
        result = BuildXmlNodeIndex(source, job.path, &job.cancel, job.size);
    } catch (...) {
        outcome.row = ErrorRow(tr("Error (Exception)"));
        return outcome;
    }
    if (result.cancelled || job.cancel)
        return outcome;
    if (result.index) {
        if (result.index->Count() == 0)
            outcome.row = ErrorRow(tr("Error getting Document Element"));
        else
            outcome.index = std::make_shared<const XmlNodeIndex>(std::move(*result.index));
        return outcome;
    }
    try {
        XmlValidationResult failed;
        failed.error = result.error;
        outcome.row = XmlResultRow(failed, job.rows, job.path, job.document);
    } catch (...) {
        outcome.row = XmlErrorReadFailureRow();
    }
    return outcome;
}

CXmlTreeBuild::CXmlTreeBuild(Done done, QObject* parent) : QObject(parent), m_done(std::move(done))
{
}

CXmlTreeBuild::~CXmlTreeBuild()
{
    Drop();
}

void CXmlTreeBuild::Start(RowsText rows, const QString& path, quint64 document)
{
    Drop();
    auto job = std::make_shared<Job>();
    job->size = rows.Text().size();
    job->rows = std::move(rows);
    job->path = path;
    job->document = document;
    job->promise.start();
    m_job = job;
    m_watcher = new QFutureWatcher<Outcome>(this);
    connect(m_watcher, &QFutureWatcherBase::finished, this, [this] {
        const QFuture<Outcome> future = m_watcher->future();
        Outcome outcome = future.resultCount() > 0 ? future.result() : Outcome();
        m_watcher->deleteLater();
        m_watcher = nullptr;
        m_job.reset();
        if ((outcome.index || outcome.row) && m_done)
            m_done(std::move(outcome));
    });
    m_watcher->setFuture(job->promise.future());
    // The worker holds the job, never this object: it may be gone by the end.
    QThreadPool::globalInstance()->start([job] {
        Outcome outcome = Build(*job);
        // The snapshot is as large as the document: not kept a moment longer.
        job->rows = RowsText();
        if (outcome.index || outcome.row)
            job->promise.addResult(std::move(outcome));
        job->promise.finish();
    });
}

void CXmlTreeBuild::Cancel()
{
    Drop();
}

double CXmlTreeBuild::Progress() const
{
    if (!m_job || m_job->size == 0)
        return 0;
    return std::min(1.0, double(m_job->read) / double(m_job->size));
}

void CXmlTreeBuild::Drop()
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
