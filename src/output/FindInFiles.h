#pragma once
// Find in Files without a window: every file of a folder (and optionally its
// sub-folders) whose name matches one of the patterns is searched for a
// text, and every occurrence becomes a hit. Files are read and searched on a
// pool of worker threads; hits reach the caller file by file, in the order
// the files are listed (a folder's own files, pattern by pattern, before its
// sub-folders).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct FindInFilesOptions
{
    QString text;
    QString root;
    QString types;  // empty: every file ("*.*")
    bool subfolders = false;
    bool matchCase = false;
    bool wholeWord = false;
};

struct FindHit
{
    int line = 0;    // from 1
    int column = 0;  // byte column from 1
    QByteArray lineText;  // as stored in the file, without its line end
};

struct FileHits
{
    QString path;
    std::vector<FindHit> hits;
};

class FindInFilesEngine
{
public:
    enum Flags { MatchCase = 1, WholeWord = 2 };
    int SearchFlags = 0;

    // Called on the thread that runs the search, once per file with hits,
    // in listing order.
    using HitsHandler = std::function<void(FileHits&& hits)>;

    // Searches as the options say; false when the root folder cannot be
    // listed. A set stop flag ends the search early (the hits already handed
    // over stay). threads 0: as many as the machine has.
    bool Run(const FindInFilesOptions& options, const HitsHandler& onHits,
             const std::atomic<bool>* stop = nullptr, int threads = 0);

    // The occurrences of text in one file's bytes (text already upper-cased
    // when the search ignores case). Overlapping occurrences count; a line
    // ends at a line feed, the last line also without one; a line is
    // searched up to its first zero byte.
    std::vector<FindHit> SearchBytes(std::string_view bytes, std::string_view text) const;
    // The same for a file on disk; false when it cannot be read.
    bool SearchFile(const QString& path, std::string_view text, std::vector<FindHit>& hits) const;
};
