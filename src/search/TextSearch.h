#pragma once
// The substring search shared by the editor's Find and Replace and by Find
// in Files. The byte classes and case folding it relies on are in
// textengine/ByteScan.h.

#include <string_view>

// Byte offset of the first occurrence of what in text, or -1. With
// wholeWord only occurrences with no word character (ASCII letter, digit,
// underscore) right before or right after them count; the ends of text are
// not word characters. An empty what is found nowhere (-1).
int FindWholeWord(std::string_view text, std::string_view what, bool wholeWord);
