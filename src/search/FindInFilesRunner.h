#pragma once
// The Find in Files command: asks with the dialog, then searches on a
// worker thread while the window stays usable, listing each hit in the
// output window as it is found, in file order. A Stop button, which the
// owner places beside the output window's tabs, ends a long search. Files
// and folders that could not be read are listed after the hits.

#include "search/FindInFilesEngine.h"

#include <QObject>
#include <QPointer>
#include <QToolButton>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class OutputSink;
class QTimer;
class QWidget;

class FindInFilesRunner : public QObject
{
    Q_OBJECT

public:
    // Puts the Stop button into a layout beside the output window's tabs,
    // never over the list; the layout's window may delete it first.
    using ButtonPlacer = std::function<void(QToolButton* button)>;

    FindInFilesRunner(OutputSink& output, QWidget* owner, const ButtonPlacer& placeStopButton);
    ~FindInFilesRunner() override;

    // Shows the dialog, its root path at folder when one is given, and
    // starts the search; false when nothing is searched.
    bool Run(const QString& folder = QString());
    // Searches as given; an empty text or root searches nothing.
    bool Start(const FindInFilesOptions& options);
    void Stop();
    bool IsRunning() const { return m_running; }
    QToolButton* StopButton() const { return m_stopButton; }

Q_SIGNALS:
    // The count row has been added.
    void Finished(int count);

private:
    void Drain(quint64 generation);
    void OnSearchDone(quint64 generation);
    // Adds the count row, saying so when the user stopped the search.
    void Finish(bool stopped);
    void Join();
    // The worker waits while this many files of hits wait to be listed, so a
    // fast search never runs far ahead of the window.
    static constexpr size_t kMaxPending = 16;
    // Listing never holds the event loop longer than this at a time.
    static constexpr int kSliceMilliseconds = 10;

    OutputSink& m_output;
    QPointer<QWidget> m_owner;
    // Lives in the output window's layout; the window may go first.
    QPointer<QToolButton> m_stopButton;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_listed;
    // Guarded by m_mutex: files of hits waiting to be listed, and whether a
    // Drain is on its way.
    std::deque<FileHits> m_queue;
    bool m_drainPosted = false;
    // Guarded by m_mutex: files and folders that could not be read, with
    // the reason, listed when the search ends.
    std::vector<std::pair<QString, QString>> m_unreadable;
    // The file being listed, and how many of its hits are.
    FileHits m_current;
    size_t m_listedHits = 0;
    QString m_lineText;  // shown text of the hit text m_lineBytes
    QByteArray m_lineBytes;
    bool m_workerDone = false;
    QTimer* m_drainTimer;
    quint64 m_drainGeneration = 0;
    quint64 m_generation = 0;
    int m_textLength = 0;
    bool m_running = false;
};
