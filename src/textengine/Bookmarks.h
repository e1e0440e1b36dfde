#pragma once
// The bookmark commands on a buffer's line flags: ten numbered bookmarks,
// each on one line at most, and any number of plain ones. A line outside
// the buffer changes nothing.

class CTextBuffer;

namespace Bookmarks {

void ToggleNumbered(CTextBuffer& buffer, int line, int n);
// The line of numbered bookmark n; -1 when it is not set.
int NumberedLine(const CTextBuffer& buffer, int n);
void ClearNumbered(CTextBuffer& buffer);
// Returns whether the line changed.
bool TogglePlain(CTextBuffer& buffer, int line);
bool AnyPlain(const CTextBuffer& buffer);
void ClearPlain(CTextBuffer& buffer);

} // namespace Bookmarks
