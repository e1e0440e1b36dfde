#pragma once
// What tells one version of a file from the next, and the path texts the
// watcher groups files by.

#include <QString>

#include <cstdint>
#include <optional>

// Modification time to the nanosecond, size and inode together: an atomic
// replace changes the inode even when time and size match, and a rewrite of
// the same size within one second still changes the nanoseconds.
struct FileStamp
{
    std::int64_t mtimeNs = 0;
    std::int64_t size = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// nullopt when the file cannot be examined (gone, no permission).
std::optional<FileStamp> ReadFileStamp(const QString& path);

// Everything up to and including the last '/'; empty when there is none.
QString DirectoryOf(const QString& path);
// A path ending in '/' names a directory watched as such.
bool IsDirectoryPath(const QString& path);
