#pragma once
// What tells one version of a file from another without reading it: where it
// lives (device and inode), its size and its modification time to the
// nanosecond. A document keeps the identity of the file it read or wrote last,
// so a save can see that another program changed the file since.

#include <QString>

#include <cstdint>

struct FileIdentity
{
    bool known = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    // Follows links; unknown when the file cannot be examined (it is gone).
    static FileIdentity Of(const QString& path);
    static FileIdentity OfDescriptor(int fd);

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
