#pragma once
// The Find in Files command: asks with the dialog, then searches on a
// worker thread while the window stays usable, listing each hit in the
// output window as it is found, in file order. A Stop button over the list
// ends a long search.

#include "output/FindInFiles.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class COutputBar;
class QToolButton;
class QWidget;

class CFindInFilesSearch : public QObject
{
    Q_OBJECT

public:
    CFindInFilesSearch(COutputBar& output, QWidget* owner);
    ~CFindInFilesSearch() override;

    // Shows the dialog and starts the search; false when nothing is searched.
    bool Run();
    // Searches as given; an empty text or root searches nothing.
    bool Start(const FindInFilesOptions& options);
    void Stop();
    bool IsRunning() const { return m_running; }
    QToolButton* StopButton() const { return m_stopButton; }

Q_SIGNALS:
    // The count row has been added.
    void Finished(int count);

private:
    void OnFileHits(quint64 generation, const FileHits& hits);
    void OnSearchDone(quint64 generation);
    void Finish();
    void Join();
    void PlaceStopButton();
    // The worker waits while this many files of hits wait to be listed, so a
    // fast search never runs far ahead of the window.
    static constexpr int kMaxPending = 16;

    COutputBar& m_output;
    QPointer<QWidget> m_owner;
    QToolButton* m_stopButton;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_listed;
    int m_pending = 0;
    quint64 m_generation = 0;
    int m_textLength = 0;
    bool m_running = false;
};
