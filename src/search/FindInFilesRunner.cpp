/*
 * Runs one folder search at a time on a worker thread and turns its hits into output rows on the
 * thread this object lives on. Start resets the state and launches the worker, which fills a
 * bounded queue and posts Drain; Drain lists the queue in short slices, and OnSearchDone joins the
 * worker. The search ends in Finish, called by whichever of Drain, OnSearchDone and Stop comes to
 * it. The queue, the drain flag and the unreadable list are shared under m_mutex. Each posted call
 * carries the generation of its search, so one left over from an earlier search does nothing.
 */
#include "search/FindInFilesRunner.h"

#include "framework/OutputSink.h"
#include "framework/Prompter.h"
#include "framework/StopButton.h"
#include "search/FindInFilesDlg.h"
#include "search/HitLineText.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <cstdint>

FindInFilesRunner::FindInFilesRunner(OutputSink& output, QWidget* owner,
                                       const ButtonPlacer& placeStopButton)
    : QObject(owner), m_output(output), m_owner(owner),
      m_stopButton(NewStopButton(QStringLiteral("StopFindInFiles"), tr("Stop searching")))
{
    // Its room stays when it hides, so the list does not jump at the end.
    QSizePolicy policy = m_stopButton->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_stopButton->setSizePolicy(policy);
    m_drainTimer = new QTimer(this);
    m_drainTimer->setSingleShot(true);
    m_drainTimer->setInterval(0);
    // The timer passes the generation saved when the slice ended, so a timeout left from a stopped
    // search is turned away like a late posted call.
    connect(m_drainTimer, &QTimer::timeout, this, [this] { Drain(m_drainGeneration); });
    placeStopButton(m_stopButton);
    connect(m_stopButton, &QToolButton::clicked, this, &FindInFilesRunner::Stop);
}

FindInFilesRunner::~FindInFilesRunner()
{
    m_stop = true;
    m_listed.notify_all();
    // The worker uses this object's queue, mutex and stop flag, so it has to end before they are
    // destroyed.
    Join();
    // Finish takes back the busy cursor set by Start; a search still running here has not got that
    // far.
    if (m_running)
        QGuiApplication::restoreOverrideCursor();
    // Null when the output window's layout has already deleted the button, and then the delete
    // does nothing.
    delete m_stopButton;
}

void FindInFilesRunner::Join()
{
    // False before the first search and after an earlier join, so several paths may call this for
    // the same search.
    if (m_worker.joinable())
        m_worker.join();
}

bool FindInFilesRunner::Run(const QString& folder)
{
    CFindInFilesDlg dialog(m_owner);
    if (!folder.isEmpty())
        dialog.StartIn(folder);
    if (ThePrompter().RunDialog(dialog) != QDialog::Accepted)
        return false;
    FindInFilesOptions options;
    options.text = dialog.searchText;
    options.root = dialog.rootPath;
    options.types = dialog.fileTypes;
    options.subfolders = dialog.subfolders != 0;
    options.matchCase = dialog.matchCase != 0;
    options.wholeWord = dialog.wholeWord != 0;
    return Start(options);
}

bool FindInFilesRunner::Start(const FindInFilesOptions& options)
{
    // Tested before Stop, so a request that searches nothing leaves a running search alone.
    if (options.text.isEmpty() || options.root.isEmpty())
        return false;
    // Once this returns no worker is left: the fields below can be reset without the lock, and
    // m_worker can be assigned, which would end the program if it still held a joinable thread.
    Stop();
    m_output.ClearTab(TabFindInFiles, true);

    const quint64 generation = ++m_generation;
    // Counted in UTF-8 bytes, not characters: a single "é" gives 2.
    m_textLength = int(options.text.toUtf8().size());
    m_stop = false;
    m_queue.clear();
    m_unreadable.clear();
    m_drainPosted = false;
    m_current = {};
    m_listedHits = 0;
    m_workerDone = false;
    m_running = true;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    if (m_stopButton)
        m_stopButton->show();

    // The options are captured by copy, because the worker outlives the caller's reference.
    m_worker = std::thread([this, options, generation] {
        FindInFilesEngine engine;
        engine.OnUnreadable = [this](const QString& path, const QString& reason) {
            std::lock_guard lock(m_mutex);
            m_unreadable.emplace_back(path, reason);
        };
        engine.Run(
            options,
            [this, generation](FileHits&& hits) {
                {
                    std::unique_lock lock(m_mutex);
                    // With 16 files waiting the worker pauses here until Drain takes one or the
                    // search is stopped.
                    m_listed.wait(lock, [this] { return m_queue.size() < kMaxPending || m_stop; });
                    if (m_stop)
                        return;
                    m_queue.push_back(std::move(hits));
                    // One Drain empties the whole queue, so a second call is posted only after it
                    // has run dry: five files pushed before Drain runs cost one call.
                    if (m_drainPosted)
                        return;
                    m_drainPosted = true;
                }
                QMetaObject::invokeMethod(
                    this, [this, generation] { Drain(generation); }, Qt::QueuedConnection);
            },
            &m_stop);
        // Posted after the worker's last Drain call and from the same thread, so that call is
        // delivered first.
        QMetaObject::invokeMethod(
            this, [this, generation] { OnSearchDone(generation); }, Qt::QueuedConnection);
    });
    return true;
}

void FindInFilesRunner::Stop()
{
    if (!m_running)
        return;
    m_stop = true;
    m_listed.notify_all();
    Join();
    // What is listed stays, with its count; hits still on their way are
    // dropped.
    ++m_generation;
    // The worker has been joined, so the queue is cleared without the lock.
    m_queue.clear();
    m_current = {};
    Finish(true);
}

// Lists waiting hits for one time slice, then lets the event loop handle
// input and painting before it goes on: a fast search can find hits quicker
// than they can be listed.
void FindInFilesRunner::Drain(quint64 generation)
{
    if (generation != m_generation || !m_running)
        return;  // a stopped search: its worker is gone
    QElapsedTimer slice;
    slice.start();
    for (;;) {
        // A file left half listed by the last slice is finished before the next one is taken. At
        // the start both numbers are 0, which also leads to the queue.
        if (m_listedHits >= m_current.hits.size()) {
            {
                std::lock_guard lock(m_mutex);
                if (m_queue.empty()) {
                    // Cleared under the same lock as the test for empty. A file pushed just after
                    // therefore finds the flag down and posts a new Drain; otherwise it could wait
                    // in the queue unlisted.
                    m_drainPosted = false;
                    break;
                }
                m_current = std::move(m_queue.front());
                m_queue.pop_front();
            }
            m_listed.notify_one();
            m_listedHits = 0;
            // A cleared array is null, so the first hit of the new file converts its text even
            // when that text is empty.
            m_lineBytes.clear();
            m_lineText.clear();
        }
        while (m_listedHits < m_current.hits.size()) {
            const FindHit& hit = m_current.hits[m_listedHits++];
            auto row = std::make_unique<OutputRow>();
            row->tab = TabFindInFiles;
            row->image = ImageFound;
            row->text = m_current.path;
            // A row's numbers are ints: far beyond, the row says the largest.
            row->line = int(std::min<std::int64_t>(hit.line, INT_MAX));
            row->column = int(std::min<std::int64_t>(hit.column, INT_MAX));
            row->length = m_textLength;
            // Hits on one short line share its text: a line can hold thousands.
            if (m_lineBytes.isNull() || hit.lineText != m_lineBytes) {
                // Trimmed as the output window would, which then keeps it shared.
                m_lineText = HitLineText(hit.lineText).trimmed();
                m_lineBytes = hit.lineText;
            }
            row->lineText = m_lineText;
            m_output.AddRow(std::move(row));
            if (m_listedHits % 64 == 0 && slice.elapsed() >= kSliceMilliseconds) {
                // A timer, unlike a posted call, waits for pending input.
                m_drainGeneration = generation;
                // m_drainPosted stays true during the pause. The worker then posts no second
                // Drain, and OnSearchDone leaves the ending to this one.
                m_drainTimer->start();
                return;
            }
        }
    }
    // Reached only with the queue empty. If the worker is still searching, a later Drain or
    // OnSearchDone ends the search instead.
    if (m_workerDone)
        Finish(false);
}

void FindInFilesRunner::OnSearchDone(quint64 generation)
{
    if (generation != m_generation || !m_running)
        return;
    // Posting this call was the worker's last act, so the wait is short.
    Join();
    m_workerDone = true;
    bool draining;
    {
        std::lock_guard lock(m_mutex);
        draining = m_drainPosted;
    }
    // Otherwise the last slice of hits ends the search.
    if (!draining)
        Finish(false);
}

void FindInFilesRunner::Finish(bool stopped)
{
    // Set before anything else, so a Drain or OnSearchDone still to come for this search returns
    // at its first test.
    m_running = false;
    if (m_stopButton)
        m_stopButton->hide();
    QGuiApplication::restoreOverrideCursor();
    std::vector<std::pair<QString, QString>> unreadable;
    {
        std::lock_guard lock(m_mutex);
        // Swapped out so that the rows are added without holding the lock.
        unreadable.swap(m_unreadable);
    }
    // Taken before the rows below are added, so they do not count: 5 hits and 2 unreadable folders
    // report 5.
    const int count = m_output.RowCount(TabFindInFiles);
    for (const auto& [path, reason] : unreadable) {
        auto row = std::make_unique<OutputRow>();
        row->tab = TabFindInFiles;
        row->image = ImageError;
        row->text = tr("Cannot read %1: %2").arg(path, reason);
        m_output.AddRow(std::move(row));
    }
    auto row = std::make_unique<OutputRow>();
    row->tab = TabFindInFiles;
    row->image = ImageNone;
    row->text = stopped ? tr("Search stopped. %1 item(s) found.").arg(count)
                        : tr("%1 item(s) found.").arg(count);
    m_output.AddRow(std::move(row));
    Q_EMIT Finished(count);
}
