/*
 * Keeps bookmarks as bits in the buffer's per-line flags and holds no state of its own. Numbered
 * bookmark n is bit n, while plain bookmarks share BookmarkFlag. Both toggles check the line
 * before reading its flags, then write the opposite of what they read through ChangeLineFlag.
 */
#include "textengine/Bookmarks.h"

#include "textengine/TextBuffer.h"

#include <cstdint>

namespace Bookmarks {

void ToggleNumbered(CTextBuffer& buffer, int line, int n)
{
    if (line < 0 || line >= buffer.LineCount())
        return;
    const std::uint32_t flag = 1u << n;
    const bool set = !(buffer.LineFlags(line) & flag);
    buffer.ChangeLineFlag(line, flag, set, true);
}

int NumberedLine(const CTextBuffer& buffer, int n)
{
    return buffer.FindSingleFlag(1u << n);
}

void ClearNumbered(CTextBuffer& buffer)
{
    for (int n = 0; n < 10; ++n) {
        const std::uint32_t flag = 1u << n;
        // Clearing the found line lets the next search move on to another one, until
        // FindSingleFlag returns a negative line.
        for (int line = buffer.FindSingleFlag(flag); line >= 0; line = buffer.FindSingleFlag(flag))
            buffer.ChangeLineFlag(line, flag, false, false);
    }
}

bool TogglePlain(CTextBuffer& buffer, int line)
{
    if (line < 0 || line >= buffer.LineCount())
        return false;
    const bool set = !(buffer.LineFlags(line) & BookmarkFlag);
    buffer.ChangeLineFlag(line, BookmarkFlag, set, false);
    return true;
}

bool AnyPlain(const CTextBuffer& buffer)
{
    return buffer.FirstLineWithFlag(BookmarkFlag) >= 0;
}

void ClearPlain(CTextBuffer& buffer)
{
    const int count = buffer.LineCount();
    for (int line = 0; line < count; ++line) {
        if (buffer.LineFlags(line) & BookmarkFlag)
            buffer.ChangeLineFlag(line, BookmarkFlag, false, false);
    }
}

} // namespace Bookmarks
