#pragma once
// What Add Folders finds on disk, walked without the project: a folder's
// matching files and, when asked, its sub-folders, each folder once however
// many links lead to it. Runs on a worker; cancel stops it between entries.

#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <vector>

struct FolderScan
{
    QString name;
    std::vector<FolderScan> folders;
    // Matching names, pattern by pattern, as the patterns are listed.
    QStringList files;
};

// root is absolute, without a separator at its end. Nothing when root is not
// a folder or the walk was cancelled. folders, when given, counts the folders
// entered so far.
std::optional<FolderScan> ScanFolder(const QString& root, const QString& patterns, bool recurse,
                                     const std::atomic<bool>* cancel = nullptr,
                                     std::atomic<int>* folders = nullptr);
