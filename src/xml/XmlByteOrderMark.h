#pragma once
// A byte order mark and the encoding declaration must agree: a document
// that starts with the UTF-8 mark but declares another encoding, or with a
// UTF-16 mark but declares UTF-8, is not well-formed. libxml2 trusts the
// mark and reads on.

#include <QString>

#include <string_view>

// The reason the document's first bytes are not well-formed, or empty when
// the mark (if any) and the declaration (if any) agree.
QString ByteOrderMarkConflict(std::string_view head);
