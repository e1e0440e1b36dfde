#pragma once
// One tree build on a worker thread, over a snapshot of the document's text,
// so a large document never holds up the window. The snapshot is let go as
// soon as the index is made: the index keeps its own copy of the values, so
// the built tree costs less than the text it shows. Starting again or
// cancelling drops the run; its result reaches only a build that still exists.

#include "xml/XmlLineRows.h"
#include "framework/OutputSink.h"
#include "framework/WorkerRun.h"
#include "xml/XmlNodeIndex.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class XmlTreeBuild : public QObject
{
    Q_OBJECT

public:
    struct Outcome
    {
        std::shared_ptr<const XmlNodeIndex> index;  // set when the tree was built
        // The "XML Output" row: the error when there is no tree; with a tree,
        // the validation's verdict, or none when there was nothing to
        // validate beyond being well-formed.
        std::shared_ptr<OutputRow> row;
    };
    using Done = std::function<void(Outcome outcome)>;

    explicit XmlTreeBuild(Done done, QObject* parent = nullptr);
    ~XmlTreeBuild() override;

    // Builds from rows as the document at path (empty: untitled) with the
    // given serial number; a run still going is dropped first.
    void Start(RowsText rows, const QString& path, quint64 document);
    void Cancel();
    bool IsRunning() const { return m_run.IsRunning(); }
    // The share of the text read so far, from 0 to 1.
    double Progress() const;

private:
    struct Job;
    static Outcome Build(Job& job, const std::atomic<bool>& cancel);
    static Outcome BuildIndex(Job& job, const std::atomic<bool>& cancel);

    WorkerRun<Outcome> m_run;
    std::shared_ptr<const Job> m_job;
};
