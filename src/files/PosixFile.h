#pragma once
// The few POSIX file calls the save path is built from, each finishing its
// job or naming the error of the call that failed (0 means success), so the
// user is told the real reason of a failed save.

#include <QByteArray>

#include <cstddef>
#include <sys/types.h>

class UniqueFd
{
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd() { Close(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    void Reset(int fd);
    // 0 or the errno of close().
    int Close();

private:
    int m_fd;
};

int WriteAll(int fd, const char* data, std::size_t n);
// Puts every byte of `from` at the start of `to`; neither file offset moves.
int CopyContents(int from, int to);
// The folder part of an absolute path ("/" for a file in the root).
QByteArray FolderOf(const QByteArray& path);
QByteArray FileNameOf(const QByteArray& path);
// A new or renamed name reaches the disk with its folder.
void SyncFolder(const QByteArray& folder);
