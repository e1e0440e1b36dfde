#include "watcher/FileWatcher.h"

#include <QFile>
#include <QThread>

#include <algorithm>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Closing a file after writing covers writing in place and truncating then
// rewriting; a name moved in covers atomic replacement (editors, git,
// sed -i); attributes cover touch and restored times. Not every write: a
// large file written in blocks would wake the worker once per block and be
// reported half-written. Not creation either: the closing write follows.
constexpr std::uint32_t kDirectoryMask =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB | IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF
    | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// A folder deleted or moved away takes its kernel watch with it; until the
// folder is back under its name, it is looked for this often.
constexpr int kRearmMs = 1000;

QString FileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

FileWatcher::FileWatcher()
    : m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

FileWatcher::~FileWatcher()
{
    StopWatcher();
    if (m_inotify >= 0)
        ::close(m_inotify);
    if (m_wake >= 0)
        ::close(m_wake);
}

int FileWatcher::AddWatch(const QString& path, Notify notify)
{
    std::lock_guard lock(m_lock);
    std::optional<FileStamp> stamp;
    if (!IsDirectoryPath(path)) {
        stamp = ReadFileStamp(path);
        if (!stamp)
            return 0;
    }
    const int id = m_nextId++;
    m_watches[id] = WatchEntry{path, stamp, std::move(notify)};

    const QString directory = DirectoryOf(path);
    const bool known = std::any_of(m_directories.begin(), m_directories.end(),
                                   [&](const WatchedDirectory& d) { return d.path == directory; });
    if (!known) {
        if (m_inotify < 0) {
            m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            // A running worker waits without it until woken.
            if (m_inotify >= 0 && m_worker)
                SignalWake();
        }
        int wd = -1;
        if (m_inotify >= 0) {
            const QByteArray native = QFile::encodeName(directory.isEmpty() ? QStringLiteral(".")
                                                                            : directory);
            wd = ::inotify_add_watch(m_inotify, native.constData(), kDirectoryMask);
        }
        // One descriptor serves every directory, so the worker's wait does
        // not change and it need not be woken.
        m_directories.push_back({directory, wd});
    }
    StartWatcherLocked();
    return id;
}

void FileWatcher::RemoveWatch(int id)
{
    bool empty = false;
    {
        std::lock_guard lock(m_lock);
        const auto it = m_watches.find(id);
        if (it != m_watches.end()) {
            const QString directory = DirectoryOf(it->second.path);
            m_watches.erase(it);
            const bool shared = std::any_of(m_watches.begin(), m_watches.end(), [&](auto& e) {
                return DirectoryOf(e.second.path) == directory;
            });
            if (!shared) {
                const auto dir = std::find_if(m_directories.begin(), m_directories.end(),
                                              [&](auto& d) { return d.path == directory; });
                const int wd = dir->wd;
                m_directories.erase(dir);
                // Two spellings of one directory get the same kernel watch.
                const bool wdShared = std::any_of(m_directories.begin(), m_directories.end(),
                                                  [&](auto& d) { return d.wd == wd; });
                if (wd >= 0 && !wdShared)
                    ::inotify_rm_watch(m_inotify, wd);
            }
        }
        empty = m_watches.empty();
    }
    if (empty)
        StopWatcher();
}

void FileWatcher::StartWatcher()
{
    std::lock_guard lock(m_lock);
    StartWatcherLocked();
}

void FileWatcher::StartWatcherLocked()
{
    if (m_worker)
        return;
    m_stop = false;
    m_worker.reset(QThread::create([this] { Run(); }));
    m_worker->setObjectName(QStringLiteral("FileWatcher"));
    m_worker->start(QThread::LowestPriority);
}

void FileWatcher::StopWatcher()
{
    std::unique_ptr<QThread> worker;
    {
        std::lock_guard lock(m_lock);
        if (!m_worker)
            return;
        m_stop = true;
        SignalWake();
        worker = std::move(m_worker);
    }
    worker->wait();
}

bool FileWatcher::IsRunning() const
{
    std::lock_guard lock(m_lock);
    return m_worker != nullptr;
}

int FileWatcher::WatchCount() const
{
    std::lock_guard lock(m_lock);
    return int(m_watches.size());
}

int FileWatcher::DirectoryCount() const
{
    std::lock_guard lock(m_lock);
    return int(m_directories.size());
}

void FileWatcher::SignalWake()
{
    const std::uint64_t one = 1;
    if (m_wake >= 0)
        [[maybe_unused]] auto n = ::write(m_wake, &one, sizeof one);
}

void FileWatcher::DrainWake()
{
    std::uint64_t count;
    if (m_wake >= 0)
        [[maybe_unused]] auto n = ::read(m_wake, &count, sizeof count);
}

void FileWatcher::Run()
{
    for (;;) {
        int inotify;
        bool lost;
        {
            std::lock_guard lock(m_lock);
            inotify = m_inotify;
            lost = inotify >= 0 && std::any_of(m_directories.begin(), m_directories.end(),
                                               [](const WatchedDirectory& d) { return d.wd < 0; });
        }
        pollfd fds[2] = {{m_wake, POLLIN, 0}, {inotify, POLLIN, 0}};
        const int ready = ::poll(fds, inotify >= 0 ? 2 : 1, lost ? kRearmMs : -1);
        ++m_wakeUps;

        std::vector<Pending> pending;
        {
            std::lock_guard lock(m_lock);
            if (m_stop) {
                ShutDownLocked();
                return;
            }
            if (ready > 0 && (fds[0].revents & POLLIN))
                DrainWake();
            if (ready > 0 && inotify >= 0 && (fds[1].revents & POLLIN))
                ReadEventsLocked(pending);
            RearmLocked(pending);
        }
        for (const Pending& p : pending)
            p.notify(p.id, p.path, p.gone);
    }
}

void FileWatcher::ReadEventsLocked(std::vector<Pending>& pending)
{
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: look at every file.
                for (const WatchedDirectory& d : m_directories)
                    CheckDirectoryLocked(d.wd, nullptr, pending);
            } else if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                LoseWatchLocked(event->wd, (event->mask & IN_MOVE_SELF) != 0, pending);
            } else {
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                CheckDirectoryLocked(event->wd, event->len ? &name : nullptr, pending);
            }
        }
    }
}

// The folder went: what it held is gone (or, moved, elsewhere), and its
// watch is looked for again until the folder is back.
void FileWatcher::LoseWatchLocked(int wd, bool moved, std::vector<Pending>& pending)
{
    if (wd < 0)
        return;
    // A moved folder's watch would follow it to its new name.
    if (moved)
        ::inotify_rm_watch(m_inotify, wd);
    for (WatchedDirectory& d : m_directories) {
        if (d.wd != wd)
            continue;
        d.wd = -1;
        CheckPathLocked(d.path, nullptr, pending);
    }
}

void FileWatcher::RearmLocked(std::vector<Pending>& pending)
{
    if (m_inotify < 0)
        return;
    for (WatchedDirectory& d : m_directories) {
        if (d.wd >= 0)
            continue;
        const QByteArray native =
                QFile::encodeName(d.path.isEmpty() ? QStringLiteral(".") : d.path);
        d.wd = ::inotify_add_watch(m_inotify, native.constData(), kDirectoryMask);
        // Back: whatever came with it is news.
        if (d.wd >= 0)
            CheckPathLocked(d.path, nullptr, pending);
    }
}

// Compares the stamps of the watched files in the directories under this
// kernel watch (only the one named, when the event names one).
void FileWatcher::CheckDirectoryLocked(int wd, const QString* name,
                                       std::vector<Pending>& pending)
{
    if (wd < 0)
        return;
    for (const WatchedDirectory& d : m_directories) {
        if (d.wd == wd)
            CheckPathLocked(d.path, name, pending);
    }
}

void FileWatcher::CheckPathLocked(const QString& directory, const QString* name,
                                  std::vector<Pending>& pending)
{
    for (auto& [id, entry] : m_watches) {
        if (DirectoryOf(entry.path) != directory)
            continue;
        bool gone = false;
        if (entry.lastStamp) {
            if (name && FileNameOf(entry.path) != *name)
                continue;
            const std::optional<FileStamp> stamp = ReadFileStamp(entry.path);
            if (!stamp) {
                // Said once; the file's return is then a change, even
                // when it comes back as it was.
                if (entry.gone)
                    continue;
                entry.gone = gone = true;
            } else {
                if (!entry.gone && *stamp == *entry.lastStamp)
                    continue;
                entry.gone = false;
                entry.lastStamp = stamp;
            }
        }
        const auto queued = std::find_if(pending.begin(), pending.end(),
                                         [id = id](const Pending& p) { return p.id == id; });
        if (queued != pending.end())
            queued->gone = gone;  // the latest news counts
        else if (entry.notify)
            pending.push_back({id, entry.path, entry.notify, gone});
    }
}

void FileWatcher::ShutDownLocked()
{
    if (m_inotify >= 0)
        ::close(m_inotify);
    m_inotify = -1;
    m_watches.clear();
    m_directories.clear();
    // A later worker must not wake for this stop.
    DrainWake();
}

FileWatcher& TheFileWatcher()
{
    static FileWatcher watcher;
    return watcher;
}
