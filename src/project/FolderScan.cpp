#include "project/FolderScan.h"

#include "framework/PathHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

#include <sys/stat.h>

namespace {

// A folder as the file system knows it, whatever name leads to it.
struct FolderId
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator<(const FolderId& other) const
    {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

std::optional<FolderId> IdOf(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return FolderId{info.st_dev, info.st_ino};
}

// Hidden entries (a leading dot) stay out: version-control and editor
// folders are not project content.
QStringList ListEntries(const QString& directory, QDir::Filters kind)
{
    return QDir(directory).entryList(kind | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

class Walk
{
public:
    Walk(const QStringList& patterns, bool recurse, const std::atomic<bool>* cancel,
         std::atomic<int>* folders)
        : m_patterns(patterns), m_recurse(recurse), m_cancel(cancel), m_folders(folders)
    {
    }

    bool Cancelled() const { return m_cancel && *m_cancel; }

    // False when cancelled.
    bool Into(const QString& directory, const FolderId& here, FolderScan& scan)
    {
        if (Cancelled())
            return false;
        if (m_folders)
            ++*m_folders;
        m_onTheWay.insert(here);
        if (m_recurse) {
            for (const QString& name : ListEntries(directory, QDir::Dirs)) {
                // A link back up the way, or to a folder already reached by a
                // link, would add the same files again, without end for a loop.
                const QString path = directory + name;
                const std::optional<FolderId> id = IdOf(path);
                if (!id || m_onTheWay.count(*id))
                    continue;
                if (QFileInfo(path).isSymLink() && !m_linkedTo.insert(*id).second)
                    continue;
                FolderScan sub;
                sub.name = name;
                if (!Into(AddBackslash(path), *id, sub))
                    return false;
                scan.folders.push_back(std::move(sub));
            }
        }
        m_onTheWay.erase(here);
        const QStringList files = ListEntries(directory, QDir::Files);
        for (const QString& pattern : m_patterns) {
            for (const QString& name : files) {
                if (MatchesWildcard(name, pattern))
                    scan.files.append(name);
            }
        }
        return !Cancelled();
    }

private:
    const QStringList m_patterns;
    const bool m_recurse;
    const std::atomic<bool>* m_cancel;
    std::atomic<int>* m_folders;
    // The folders entered on the way down to the current one.
    std::set<FolderId> m_onTheWay;
    // The folders reached through a link; each only once.
    std::set<FolderId> m_linkedTo;
};

} // namespace

std::optional<FolderScan> ScanFolder(const QString& root, const QString& patterns, bool recurse,
                                     const std::atomic<bool>* cancel, std::atomic<int>* folders)
{
    const std::optional<FolderId> id = IdOf(root);
    if (!id)
        return std::nullopt;
    FolderScan scan;
    scan.name = FileNamePart(root);
    Walk walk(SplitPatterns(patterns), recurse, cancel, folders);
    if (!walk.Into(AddBackslash(root), *id, scan))
        return std::nullopt;
    return scan;
}
