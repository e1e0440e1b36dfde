#pragma once
// The files Find in Files searches, in the order it lists them: a folder's
// own files, pattern by pattern and by name within a pattern, then its
// sub-folders by name, each the same way. Links to files are files; links
// to folders are not followed.

#include <dirent.h>

#include <functional>
#include <string>
#include <vector>

struct ListedFile
{
    std::string path;
    std::string error;  // why it cannot be searched; empty when it can
};

class FolderWalk
{
public:
    // Takes the files of one folder (possibly none), or a folder that could
    // not be opened with its reason; false ends the walk.
    using FilesHandler = std::function<bool(std::vector<ListedFile>& files)>;

    FolderWalk(std::vector<std::string> patterns, bool subfolders);

    // Walks root, already open as rootDir, which it closes.
    void Run(DIR* rootDir, const std::string& root, const FilesHandler& onFiles);

private:
    struct Entry
    {
        std::string name;
        int error;
    };

    // Lists dir's files into m_batch and pushes its sub-folders onto pending
    // (so the first comes off first); closes dir.
    void ListFolder(DIR* dir, const std::string& path, std::vector<std::string>& pending);

    const std::vector<std::string> m_patterns;
    const bool m_subfolders;
    // Kept between folders, so their memory is reused.
    std::vector<Entry> m_files;
    std::vector<std::string> m_folders;
    std::vector<ListedFile> m_batch;
};
