/*
 * Lists a folder tree depth first and hands over the files one folder at a time. Run keeps the
 * folders still to visit on a stack; ListFolder reads one, fills m_batch with its matching files
 * and pushes its sub-folders. The handler gets each batch before the next folder is opened, and
 * its false ends the walk.
 */
#include "search/FolderWalk.h"

#include "framework/PathHelpers.h"
#include "search/FileScan.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FolderWalk::FolderWalk(std::vector<std::string> patterns, bool subfolders)
    : m_patterns(std::move(patterns)), m_subfolders(subfolders)
{
}

void FolderWalk::Run(DIR* rootDir, const std::string& root, const FilesHandler& onFiles)
{
    std::vector<std::string> pending;  // folders still to list, last first
    ListFolder(rootDir, root, pending);
    bool goOn = onFiles(m_batch);
    while (goOn && !pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        m_batch.clear();
        // The name may have changed since it was listed: O_NOFOLLOW and O_DIRECTORY make the open
        // fail if it is now a link or no folder.
        const int fd =
            ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
        if (!dir) {
            // Saved at once, because close may change errno. When fdopendir fails the descriptor
            // is still ours to close.
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            m_batch.push_back(ListedFile{folder, UnreadableReason(error)});
        } else {
            ListFolder(dir, folder, pending);
        }
        goOn = onFiles(m_batch);
    }
}

// Whatever is neither a folder nor a regular file is listed with the reason
// it cannot be read, and never opened.
void FolderWalk::ListFolder(DIR* dir, const std::string& path, std::vector<std::string>& pending)
{
    m_files.clear();
    m_folders.clear();
    m_batch.clear();
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // Skips only "." and "..", which would send the walk round in circles; a name such as
        // ".git" is kept.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        unsigned char type = entry->d_type;
        int error = 0;
        // Some file systems do not report a type, so it is asked for without following links.
        // DT_FIFO stands for whatever is not a folder, link or regular file.
        if (type == DT_UNKNOWN) {
            struct stat info;
            if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                error = errno;
            else
                type = S_ISDIR(info.st_mode) ? DT_DIR
                    : S_ISLNK(info.st_mode)  ? DT_LNK
                    : S_ISREG(info.st_mode)  ? DT_REG
                                             : DT_FIFO;
        }
        // Now the link is followed. A dangling one is listed with its error, and one to a folder
        // is dropped, so links cannot lead the walk into a loop.
        if (type == DT_LNK) {
            struct stat info;
            if (::fstatat(dirFd, name, &info, 0) != 0)
                error = errno;
            else if (S_ISDIR(info.st_mode))
                continue;
            else
                type = S_ISREG(info.st_mode) ? DT_REG : DT_FIFO;
        }
        if (type == DT_DIR) {
            if (m_subfolders)
                m_folders.emplace_back(name);
        } else {
            m_files.push_back(Entry{name, error ? error : type == DT_REG ? 0 : kNotRegularFile});
        }
    }
    ::closedir(dir);
    std::sort(m_files.begin(), m_files.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    std::sort(m_folders.begin(), m_folders.end());

    std::string prefix = path;
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    // A file matching two patterns is listed under both: "*.c" and "a.*" give a.c twice.
    for (const std::string& pattern : m_patterns) {
        if (pattern.empty())
            continue;
        for (const Entry& file : m_files) {
            if (MatchesWildcardUtf8(file.name, pattern))
                m_batch.push_back(ListedFile{prefix + file.name,
                                             file.error ? UnreadableReason(file.error)
                                                        : std::string()});
        }
    }
    // Pushed in reverse: for a and b the stack ends b, a, so a comes off first and its own
    // sub-folders are visited before b.
    for (auto folder = m_folders.rbegin(); folder != m_folders.rend(); ++folder)
        pending.push_back(prefix + *folder);
}
