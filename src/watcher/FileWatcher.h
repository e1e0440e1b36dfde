#pragma once
// Tells the program when another program changes a file it has open. One
// worker thread sleeps on the kernel's directory notifications (one per
// directory, however many files in it are watched) and calls the watch's
// callback once per change of the file's stamp.

#include "watcher/FileStamp.h"

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;

class FileWatcher
{
public:
    // Called on the worker thread, outside the lock. It must neither show a
    // window nor remove watches (the last removal waits for this very thread):
    // queue the work to the interface thread.
    // A call may still arrive for an id removed a moment before. gone: the
    // file was deleted or moved away (said once; its return is a change).
    using Notify = std::function<void(int id, const QString& path, bool gone)>;

    FileWatcher();
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // The id of the new watch, from 1 and never reused; 0 when the file's
    // stamp cannot be read (not watched). Starts the worker if needed.
    int AddWatch(const QString& path, Notify notify);
    // Unknown ids (0 among them) do nothing; the last watch stops the worker.
    void RemoveWatch(int id);
    void StartWatcher();
    // Ends the worker and forgets every watch; waits without the lock.
    void StopWatcher();

    bool IsRunning() const;
    int WatchCount() const;
    // Directories with at least one watch; each has one kernel watch.
    int DirectoryCount() const;
    // How often the worker came out of its wait.
    long WakeUps() const { return m_wakeUps.load(); }

private:
    struct WatchEntry
    {
        QString path;
        std::optional<FileStamp> lastStamp;  // none for a directory watch
        Notify notify;
        bool gone = false;  // missing since last seen, and said so
    };
    struct WatchedDirectory
    {
        QString path;
        int wd = -1;  // the kernel's watch; -1 when it could not be made
    };
    struct Pending
    {
        int id;
        QString path;
        Notify notify;
        bool gone;
    };

    void StartWatcherLocked();
    void Run();
    void SignalWake();
    void DrainWake();
    void ReadEventsLocked(std::vector<Pending>& pending);
    void CheckDirectoryLocked(int wd, const QString* name, std::vector<Pending>& pending);
    void CheckPathLocked(const QString& directory, const QString* name,
                         std::vector<Pending>& pending);
    void LoseWatchLocked(int wd, bool moved, std::vector<Pending>& pending);
    void RearmLocked(std::vector<Pending>& pending);
    void ShutDownLocked();

    mutable std::mutex m_lock;
    std::map<int, WatchEntry> m_watches;
    int m_nextId = 1;
    std::vector<WatchedDirectory> m_directories;
    int m_inotify = -1;
    int m_wake = -1;
    bool m_stop = false;
    std::unique_ptr<QThread> m_worker;
    std::atomic<long> m_wakeUps{0};
};

// The watcher the program's documents share.
FileWatcher& TheFileWatcher();
