#pragma once
// Find in Files without a window: every file of a folder (and optionally its
// sub-folders) whose name matches one of the patterns is searched for a
// text, and every occurrence becomes a hit. Files are listed by a folder
// walk and searched on a pool of worker threads; hits reach the caller file
// by file, in the order the files are listed. Memory stays bounded whatever
// the files hold: long lines are searched in windows and hits keep only the
// text around them.

#include "search/FileScan.h"

#include <QString>

#include <atomic>
#include <functional>
#include <string_view>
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

struct FileHits
{
    QString path;
    std::vector<FindHit> hits;
};

class FindInFilesEngine
{
public:
    // The bits of a search-flags word.
    enum Flags { MatchCase = 1, WholeWord = 2 };

    // Called on the thread that runs the search, once per file with hits
    // (a file with many hits in several batches), in listing order.
    using HitsHandler = std::function<void(FileHits&& hits)>;
    // Called in the same order for every file or folder under the root
    // that could not be read, with the reason.
    using UnreadableHandler = std::function<void(const QString& path, const QString& reason)>;
    UnreadableHandler OnUnreadable;

    // Searches as the options say; false when the root folder cannot be
    // listed. A set stop flag ends the search early (the hits already handed
    // over stay). threads 0: as many as the machine has.
    bool Run(const FindInFilesOptions& options, const HitsHandler& onHits,
             const std::atomic<bool>* stop = nullptr, int threads = 0) const;

    // The occurrences of text in one file's bytes, matched as searchFlags
    // say. Overlapping occurrences count; a line ends at a line feed, the
    // last line also without one; a line is searched up to its first zero
    // byte.
    static std::vector<FindHit> SearchBytes(std::string_view bytes, std::string_view text,
                                            int searchFlags);
};
