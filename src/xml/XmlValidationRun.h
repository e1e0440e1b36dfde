#pragma once
// One document's validation on a worker thread, over a snapshot of its text,
// so a large document never holds up the window. Starting again drops the
// run before it; the result reaches only a runner that still exists.

#include "xml/XmlLineRows.h"
#include "framework/OutputSink.h"
#include "framework/WorkerRun.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class XmlValidationRun : public QObject
{
    Q_OBJECT

public:
    // Takes the finished rows, one per error (or the "XML Validated." row);
    // never called for a dropped run.
    using Done = std::function<void(std::vector<std::unique_ptr<OutputRow>> rows)>;

    explicit XmlValidationRun(Done done, QObject* parent = nullptr);
    // Cancels a run still going; its result is dropped.
    ~XmlValidationRun() override;

    // Validates rows as the document at path (empty: untitled) with the
    // given serial number; a run still going is cancelled first.
    void Start(RowsText rows, const QString& path, quint64 document);
    void Cancel();
    bool IsRunning() const { return m_run.IsRunning(); }

Q_SIGNALS:
    void RunningChanged(bool running);

private:
    WorkerRun<std::shared_ptr<std::vector<std::unique_ptr<OutputRow>>>> m_run;
};
