#pragma once
// The read callback every libxml2 context of a job reads its document
// through: it hands on the source's bytes and ends the read once the job is
// cancelled, so a cancel takes effect within a few kilobytes.

#include "xml/XmlTextSource.h"

#include <atomic>

struct XmlFeed
{
    XmlTextSource& source;
    const std::atomic<bool>* cancel = nullptr;
    bool cancelled = false;
    bool readFailed = false;
    // libxml2's limits on the size of one text, name or value are lifted
    // (the source guards instead).
    bool limitsLifted = false;

    bool CancelRequested()
    {
        if (!cancelled && cancel && cancel->load(std::memory_order_relaxed))
            cancelled = true;
        return cancelled;
    }

    // xmlInputReadCallback: the context is the feed.
    static int Read(void* context, char* buffer, int size)
    {
        auto* feed = static_cast<XmlFeed*>(context);
        if (feed->CancelRequested())
            return -1;
        const long got = feed->source.Read(buffer, std::size_t(size));
        if (got < 0)
            feed->readFailed = true;
        return int(got);
    }
};
