/*
 * Turns the result of stat() or fstat() into a comparable identity through one shared conversion;
 * a failed call, or an empty path, gives the default value instead.
 */
#include "files/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace {

FileIdentity FromStat(const struct stat& st)
{
    FileIdentity identity;
    // Set only after a successful call, so check it before comparing: two unknown identities are
    // equal.
    identity.known = true;
    identity.device = std::uint64_t(st.st_dev);
    identity.inode = std::uint64_t(st.st_ino);
    identity.size = std::int64_t(st.st_size);
    identity.modifiedSeconds = std::int64_t(st.st_mtim.tv_sec);
    identity.modifiedNanoseconds = std::int64_t(st.st_mtim.tv_nsec);
    return identity;
}

} // namespace

FileIdentity FileIdentity::Of(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return FromStat(st);
}

FileIdentity FileIdentity::OfDescriptor(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    return FromStat(st);
}
