#pragma once
// Byte-level scanning shared by every search over text: the classes of
// bytes a search judges words and spaces by, ASCII letter-case folding, and
// the vector loops (line feeds counted, a needle found) that large texts
// need. The vector width is chosen once, from what the processor runs.

#include <cstddef>
#include <string>
#include <string_view>

// ASCII letters, digits and the underscore; every byte from 0x80 up is not.
bool IsWordByte(unsigned char byte);
// Space, tab, line feed, vertical tab, form feed and carriage return.
bool IsSpaceByte(unsigned char byte);

// ASCII a-z become A-Z; every other byte stays.
void UpperAscii(std::string& text);
std::string UpperAsciiCopy(std::string_view text);

// The line feeds among the n bytes at p.
std::size_t CountLineFeeds(const char* p, std::size_t n);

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
