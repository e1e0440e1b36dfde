#include "framework/RegFileFormat.h"
#include "framework/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace {

constexpr int kLockWaitMs = 5000;
// Far longer than a commit takes; a lock this old belongs to a crashed instance.
constexpr int kStaleLockMs = 10000;

enum class ReadStatus { Ok, Missing, Unreadable, Failed };

ReadStatus ReadFile(const QString& path, const QString& rootKey,
                    std::vector<RegFile::Section>& sections)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? ReadStatus::Failed : ReadStatus::Missing;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ReadStatus::Failed;
    std::optional<std::vector<RegFile::Section>> parsed = RegFile::Parse(data, rootKey);
    if (!parsed)
        return ReadStatus::Unreadable;
    sections = std::move(*parsed);
    return ReadStatus::Ok;
}

// The user may want to recover what an unreadable file held, so it is moved
// out of the way instead of being overwritten; only an older copy gives way.
bool KeepAside(const QString& path)
{
    const QString bad = path + QLatin1String(".bad");
    QFile::remove(bad);
    return QFile::rename(path, bad);
}

// The store and the file format each have their own section type.
template <typename To, typename From>
std::vector<To> ConvertSections(std::vector<From>&& from)
{
    std::vector<To> to;
    to.reserve(from.size());
    for (From& section : from)
        to.push_back({std::move(section.path), std::move(section.values)});
    return to;
}

} // namespace

RegFileSettingsStore::RegFileSettingsStore(QString filePath, QString rootKey)
    : m_filePath(std::move(filePath))
    , m_rootKey(std::move(rootKey))
{
    std::vector<RegFile::Section> onDisk;
    ReadStatus status = ReadFile(m_filePath, m_rootKey, onDisk);
    if (status == ReadStatus::Unreadable) {
        // Decide under the lock: another instance may have just put a good
        // file in place, which must not be moved aside.
        QLockFile lock(m_filePath + QLatin1String(".lock"));
        lock.setStaleLockTime(kStaleLockMs);
        if (lock.tryLock(kLockWaitMs)) {
            status = ReadFile(m_filePath, m_rootKey, onDisk);
            if (status == ReadStatus::Unreadable)
                KeepAside(m_filePath);
        }
        // Without the lock the file stays; the next commit deals with it.
    }
    if (status == ReadStatus::Ok)
        sections() = ConvertSections<Section>(std::move(onDisk));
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
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    QLockFile lock(m_filePath + QLatin1String(".lock"));
    lock.setStaleLockTime(kStaleLockMs);
    if (!lock.tryLock(kLockWaitMs))
        return false;

    // Replay our changes onto what other instances stored since our last look.
    std::vector<RegFile::Section> onDisk;
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    switch (ReadFile(m_filePath, m_rootKey, onDisk)) {
    case ReadStatus::Ok:
        permissions = QFile::permissions(m_filePath);
        break;
    case ReadStatus::Missing:
        break;
    case ReadStatus::Unreadable:
        permissions = QFile::permissions(m_filePath);
        if (!KeepAside(m_filePath))
            return false;
        break;
    case ReadStatus::Failed:
        return false;
    }
    std::vector<Section> merged = ConvertSections<Section>(std::move(onDisk));
    for (const Change& change : changes)
        Apply(merged, change);

    std::vector<RegFile::Section> toWrite = ConvertSections<RegFile::Section>(std::move(merged));
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(permissions);
    file.write(RegFile::Serialise(toWrite, m_rootKey));
    if (!file.commit())
        return false;
    sections() = ConvertSections<Section>(std::move(toWrite));
    return true;
}
