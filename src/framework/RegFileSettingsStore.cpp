#include "framework/RegFileFormat.h"
#include "framework/SettingsStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kLockWaitMs = 5000;
// Far longer than a commit takes; a lock this old belongs to a crashed instance.
constexpr int kStaleLockMs = 10000;

enum class ReadStatus { Ok, Missing, Unreadable, Failed };

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray Digest(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Blake2b_256);
}

// A FIFO, a device or anything else that is not a plain file may block or
// never end, so it is refused before it is opened, and opened without
// blocking in case it was put in place between the two looks.
ReadStatus ReadBytes(const QString& path, QByteArray& data, QString& why)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return ReadStatus::Missing;
        why = ErrorText(errno);
        return ReadStatus::Failed;
    }
    const auto unusable = [](const struct stat& s) {
        return !S_ISREG(s.st_mode) || s.st_size > RegFileSettingsStore::kMaxFileBytes;
    };
    if (unusable(info))
        return ReadStatus::Unreadable;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return ReadStatus::Missing;
        why = ErrorText(errno);
        return ReadStatus::Failed;
    }
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    if (::fstat(fd, &info) != 0 || unusable(info))
        return ReadStatus::Unreadable;
    data.reserve(qsizetype(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            why = ErrorText(errno);
            return ReadStatus::Failed;
        }
        if (got == 0)
            return ReadStatus::Ok;
        data.append(buffer, qsizetype(got));
        // Still growing as it is read.
        if (data.size() > RegFileSettingsStore::kMaxFileBytes)
            return ReadStatus::Unreadable;
    }
}

ReadStatus Parse(const QByteArray& data, const QString& rootKey,
                 std::vector<RegFile::Section>& sections)
{
    std::optional<std::vector<RegFile::Section>> parsed = RegFile::Parse(data, rootKey);
    if (!parsed)
        return ReadStatus::Unreadable;
    sections = std::move(*parsed);
    return ReadStatus::Ok;
}

ReadStatus ReadFile(const QString& path, const QString& rootKey,
                    std::vector<RegFile::Section>& sections, QByteArray& data, QString& why)
{
    const ReadStatus status = ReadBytes(path, data, why);
    return status == ReadStatus::Ok ? Parse(data, rootKey, sections) : status;
}

// The user may want to recover what an unreadable file held, so it is moved
// out of the way instead of being overwritten; only an older copy gives way.
bool KeepAside(const QString& path)
{
    const QString bad = path + QLatin1String(".bad");
    QFile::remove(bad);
    return QFile::rename(path, bad);
}

// The store and the file format each have their own section type; the
// store's is protected, hence the templates.
template <typename StoreSection>
std::vector<StoreSection> ToStore(std::vector<RegFile::Section>&& from)
{
    std::vector<StoreSection> to;
    to.reserve(from.size());
    for (RegFile::Section& section : from)
        to.emplace_back(std::move(section.path), std::move(section.values));
    return to;
}

// Copies share the values' data, so this costs no more than a move.
template <typename StoreSection>
std::vector<RegFile::Section> ToFile(const std::vector<StoreSection>& from)
{
    std::vector<RegFile::Section> to;
    to.reserve(from.size());
    for (const StoreSection& section : from)
        to.push_back({section.Path(), section.Values()});
    return to;
}

QString Translate(const char* text)
{
    return QCoreApplication::translate("RegFileSettingsStore", text);
}

} // namespace

RegFileSettingsStore::RegFileSettingsStore(QString filePath, QString rootKey)
    : m_filePath(std::move(filePath))
    , m_rootKey(std::move(rootKey))
{
    std::vector<RegFile::Section> onDisk;
    QByteArray data;
    QString why;
    ReadStatus status = ReadFile(m_filePath, m_rootKey, onDisk, data, why);
    if (status == ReadStatus::Unreadable) {
        // Decide under the lock: another instance may have just put a good
        // file in place, which must not be moved aside.
        QLockFile lock(m_filePath + QLatin1String(".lock"));
        lock.setStaleLockTime(kStaleLockMs);
        if (lock.tryLock(kLockWaitMs)) {
            status = ReadFile(m_filePath, m_rootKey, onDisk, data, why);
            if (status == ReadStatus::Unreadable)
                KeepAside(m_filePath);
        }
        // Without the lock the file stays; the next commit deals with it.
    }
    if (status == ReadStatus::Ok) {
        sections() = ToStore<Section>(std::move(onDisk));
        m_seen = Digest(data);
    }
}

RegFileSettingsStore::~RegFileSettingsStore()
{
    // Changes whose commit failed get one last try.
    Flush();
}

QString RegFileSettingsStore::DefaultPath()
{
    // Per the XDG base directory rules a relative value is ignored.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/QX Software/Orvane Studio.reg");
}

bool RegFileSettingsStore::Commit(const std::vector<Change>& changes)
{
    const auto fail = [this](const QString& why) {
        SetWriteFailure(QDir::toNativeSeparators(m_filePath), why);
        return false;
    };
    std::error_code made;
    std::filesystem::create_directories(
            QFile::encodeName(QFileInfo(m_filePath).absolutePath()).toStdString(), made);
    if (made)
        return fail(QString::fromLocal8Bit(made.message()));
    QLockFile lock(m_filePath + QLatin1String(".lock"));
    lock.setStaleLockTime(kStaleLockMs);
    if (!lock.tryLock(kLockWaitMs)) {
        return fail(lock.error() == QLockFile::LockFailedError
                            ? Translate("its lock file is held by another program")
                            : Translate("its lock file cannot be created"));
    }

    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QByteArray data;
    QString why;
    ReadStatus status = ReadBytes(m_filePath, data, why);
    // Unless the file holds what this store last saw, replay our changes onto
    // what other instances stored since.
    const bool unchanged = status == ReadStatus::Ok && !m_seen.isEmpty() && Digest(data) == m_seen;
    std::optional<std::vector<Section>> merged;
    if (!unchanged) {
        std::vector<RegFile::Section> onDisk;
        if (status == ReadStatus::Ok)
            status = Parse(data, m_rootKey, onDisk);
        switch (status) {
        case ReadStatus::Ok:
            permissions = QFile::permissions(m_filePath);
            break;
        case ReadStatus::Missing:
            break;
        case ReadStatus::Unreadable:
            // A device's or a FIFO's permissions are no guide for a file.
            if (QFileInfo(m_filePath).isFile())
                permissions = QFile::permissions(m_filePath);
            if (!KeepAside(m_filePath))
                return fail(Translate("the unreadable file cannot be moved aside"));
            break;
        case ReadStatus::Failed:
            return fail(why);
        }
        merged = ToStore<Section>(std::move(onDisk));
        for (const Change& change : changes)
            Apply(*merged, change);
    } else {
        permissions = QFile::permissions(m_filePath);
    }

    const QByteArray text = RegFile::Serialise(ToFile(merged ? *merged : sections()), m_rootKey);
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    file.setPermissions(permissions);
    file.write(text);
    if (!file.commit())
        return fail(file.errorString());
    if (merged)
        sections() = std::move(*merged);
    m_seen = Digest(text);
    return true;
}
