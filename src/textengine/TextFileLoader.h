#pragma once
// Turns the bytes of a file into buffer lines: finds the exact line ends of
// one style and breaks lines longer than the limit, asking the user once.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Line-end style of the most frequent line end in the block, the first one
// on a tie: CR LF or none gives 0, LF 1, a CR followed by anything else (or
// ending the block) 2.
int DetectLineEndStyle(std::string_view firstBlock);

// The position in a piece of a long line where it is broken: after the last
// '>' or whitespace, or before the last '<', among the first bytes up to the
// limit; 0 when there is none.
std::size_t BreakPosition(std::string_view piece);

constexpr std::size_t kLongLineLimit = 1024;

class TextFileLoader
{
public:
    using LineSink = std::function<void(const char* text, std::size_t n)>;
    // What to do with lines over the limit.
    enum class LongLines { Split, KeepWhole, Stop };
    // Asked once, at the first long line.
    using BreakQuestion = std::function<LongLines()>;

    TextFileLoader(int style, LineSink sink, BreakQuestion ask);

    // Feeds the next bytes of the file; false when the load was stopped.
    bool Feed(const char* data, std::size_t n);
    // Ends the data: the bytes since the last line end form the last line.
    bool Finish();
    // Whether a line was broken: the lines then differ from the file.
    bool SplitAny() const { return m_split; }

private:
    bool AddContent(const char* p, std::size_t n);
    bool EndLine(const char* p, std::size_t n);
    bool EmitPieces(const char* p, std::size_t n, bool final);
    bool MayBreak();

    const int m_style;
    const char m_terminator;
    LineSink m_sink;
    BreakQuestion m_ask;
    bool m_asked = false;
    bool m_keepWhole = false;
    bool m_split = false;
    bool m_stopped = false;
    // Bytes of the line being assembled that are known to be text.
    std::string m_partial;
    // CR LF files: the previous block ended in a carriage return.
    bool m_pendingCr = false;
};
