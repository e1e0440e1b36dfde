// Every colouring function on arbitrary lines and start states: blocks stay
// in order and inside the line, the room of three blocks per byte is never
// exceeded, no function returns the invalid state, and the state does not
// depend on whether blocks were asked for.

#include "syntax/Colouring.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class OneLine : public LineSource
{
public:
    explicit OneLine(std::string text) : m_text(std::move(text)) {}
    int LineLength(int) const override { return int(m_text.size()); }
    const char* LineText(int) const override { return m_text.data(); }

private:
    std::string m_text;
};

void Check(ColouringFunction fn, const OneLine& line, LineCookie start)
{
    const int length = line.LineLength(0);
    // Exactly the promised room, so an overrun shows up under the sanitizer.
    std::vector<TextBlock> blocks(size_t(length) * 3);
    int count = 0;
    const LineCookie withBlocks = fn(line, start, 0, blocks.empty() ? nullptr : blocks.data(),
                                     count);
    int none = 0;
    const LineCookie stateOnly = fn(line, start, 0, nullptr, none);
    if (withBlocks == InvalidCookie || stateOnly != withBlocks || none != 0)
        std::abort();
    if (count > length * 3)
        std::abort();
    for (int i = 0; i < count; ++i) {
        if (blocks[size_t(i)].charPos < 0 || blocks[size_t(i)].charPos > length)
            std::abort();
        if (i > 0 && blocks[size_t(i)].charPos < blocks[size_t(i - 1)].charPos)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    LineCookie start;
    std::memcpy(&start, data, 4);
    const OneLine line(std::string(reinterpret_cast<const char*>(data + 4), size - 4));
    // Start states made of the bits each language can leave at a line end.
    const struct
    {
        ColouringFunction fn;
        LineCookie bits;
    } languages[] = {
        {&ColourHtml, 0xFD},
        {&ColourCss, 0xFD},
        {&ColourCpp, 0x0323},
        {&ColourSql, 0x23},
    };
    for (const auto& language : languages)
        Check(language.fn, line, start & language.bits);
    return 0;
}
