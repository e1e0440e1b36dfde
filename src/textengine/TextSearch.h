#pragma once
// The substring search shared by the editor's Find and Replace and by Find
// in Files, and the letter-case folding both use (ASCII letters only).

#include <cstddef>
#include <string>
#include <string_view>

// Byte offset of the first occurrence of what in text, or -1. With
// wholeWord only occurrences with no word character (ASCII letter, digit,
// underscore) right before or right after them count; the ends of text are
// not word characters. An empty what is found nowhere (-1).
int FindWholeWord(std::string_view text, std::string_view what, bool wholeWord);

// ASCII a-z become A-Z; every other byte stays.
void UpperAscii(std::string& text);
std::string UpperAsciiCopy(std::string_view text);
bool IsWordByte(unsigned char byte);

// A prepared search for one needle in byte buffers, for scanning large
// texts: vector compares of two of the needle's rarer bytes find candidates,
// which are then compared whole. With ignoreCase ASCII letters match in
// either case (the needle may be given in any case); every other byte must
// be equal. An empty needle is found nowhere.
class ByteSearcher
{
public:
    static constexpr std::size_t npos = std::string_view::npos;

    ByteSearcher() = default;
    ByteSearcher(std::string_view needle, bool ignoreCase);

    // Start of the first occurrence in hay that starts at or after from, or
    // npos. Never reads outside hay.
    std::size_t Find(std::string_view hay, std::size_t from = 0) const;

    // The needle as compared: upper-cased when letter case is ignored.
    const std::string& Needle() const { return m_needle; }
    bool IgnoresCase() const { return m_ignoreCase; }

private:
    std::string m_needle;
    bool m_ignoreCase = false;
    // The two probed offsets, and per offset the byte a probed byte must
    // equal after OR-ing it with the mask (0x20 for letters ignoring case).
    std::size_t m_offsetA = 0;
    std::size_t m_offsetB = 0;
    unsigned char m_byteA = 0;
    unsigned char m_byteB = 0;
    unsigned char m_maskA = 0;
    unsigned char m_maskB = 0;
};
