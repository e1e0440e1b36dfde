#include "xmltree/XmlTreeBuild.h"

#include "xml/XmlResultRow.h"
#include "xml/XmlNodeIndexBuilder.h"
#include "xml/XmlValidation.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>

struct XmlTreeBuild::Job
{
    RowsText rows;
    QString path;
    quint64 document = 0;
    std::size_t size = 0;
    std::atomic<std::size_t> read{0};
};

namespace {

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

void ReturnFreedMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

} // namespace

XmlTreeBuild::Outcome XmlTreeBuild::Build(Job& job, const std::atomic<bool>& cancel)
{
    Outcome outcome;
    // Validation reads the snapshot beside the tree's parse, on a thread of
    // its own, so the tree waits for it no longer than it takes itself.
    std::future<std::shared_ptr<OutputRow>> validation;
    try {
        if (XmlNamesGrammar(job.rows.Text(), job.path))
            // The verdict of Validate File on the same text: a well-formed
            // tree alone must not pass for valid.
            validation = std::async(std::launch::async, ValidatedRow, std::cref(job.rows),
                                    std::cref(job.path), job.document, std::cref(cancel));
    } catch (const std::exception&) {
        // Without a thread the tree is still built; its row then claims less.
    }
    outcome = BuildIndex(job, cancel);
    if (validation.valid()) {
        std::shared_ptr<OutputRow> verdict = validation.get();
        // An error of the tree's own parse is the one to show; otherwise the
        // validation's verdict replaces the plain "well-formed" row.
        if (outcome.index)
            outcome.row = std::move(verdict);
    }
    return outcome;
}

XmlTreeBuild::Outcome XmlTreeBuild::BuildIndex(Job& job, const std::atomic<bool>& cancel)
{
    Outcome outcome;
    XmlNodeIndexResult result;
    try {
        CountingSource source(job.rows.Text(), job.read);
        // Streamed, so that no value points into the snapshot.
        result = BuildXmlNodeIndex(source, job.path, &cancel, job.size);
    } catch (const std::exception&) {
        outcome.row = XmlOutputRow(ImageError, tr("Error (Exception)"));
        return outcome;
    }
    if (result.cancelled || cancel)
        return outcome;
    if (result.index) {
        if (result.index->Count() == 0)
            outcome.row = XmlOutputRow(ImageError, tr("Error getting Document Element"));
        else
            outcome.index = std::make_shared<const XmlNodeIndex>(std::move(*result.index));
        return outcome;
    }
    try {
        XmlValidationResult failed;
        failed.error = result.error;
        outcome.row = XmlResultRow(failed, job.rows, job.path, job.document);
    } catch (const std::exception&) {
        outcome.row = XmlErrorReadFailureRow();
    }
    return outcome;
}

XmlTreeBuild::XmlTreeBuild(Done done, QObject* parent)
    : QObject(parent), m_run(this, [this, done = std::move(done)](Outcome outcome) {
          m_job.reset();
          if (done)
              done(std::move(outcome));
      })
{
}

XmlTreeBuild::~XmlTreeBuild() = default;

void XmlTreeBuild::Start(RowsText rows, const QString& path, quint64 document)
{
    auto job = std::make_shared<Job>();
    job->size = rows.Text().size();
    job->rows = std::move(rows);
    job->path = path;
    job->document = document;
    m_job = job;
    m_run.Start([job](const std::atomic<bool>& cancel) -> std::optional<Outcome> {
        Outcome outcome = Build(*job, cancel);
        // The snapshot is as large as the document: not kept a moment longer,
        // and what the parse freed goes back to the system, so the tree costs
        // what it keeps.
        job->rows = RowsText();
        ReturnFreedMemory();
        if (!outcome.index && !outcome.row)
            return std::nullopt;
        return outcome;
    });
}

void XmlTreeBuild::Cancel()
{
    m_run.Drop();
    m_job.reset();
}

double XmlTreeBuild::Progress() const
{
    if (!m_job || m_job->size == 0)
        return 0;
    return std::min(1.0, double(m_job->read) / double(m_job->size));
}
