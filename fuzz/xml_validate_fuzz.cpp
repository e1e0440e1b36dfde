// Validation of any bytes as an untitled document: no crash, no hang, and a
// result that holds together (an error with a reason and sane position when
// not valid, nothing else when valid). The same text with every LF written
// as CR LF must give the same verdict at the same place.

#include "xml/XmlValidation.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void CheckShape(const XmlValidationResult& result)
{
    if (result.cancelled)
        std::abort();
    if (result.valid != result.error.reason.isEmpty())
        std::abort();
    if (result.error.line < 0 || result.error.column < 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const XmlValidationResult result = ValidateXml(text, QString());
    CheckShape(result);

    // Only for text without CRs of its own and in a single-byte-based
    // encoding, where the line ends are all that changes.
    if (text.find('\r') != std::string_view::npos || size < 2 || data[0] == 0 || data[1] == 0
        || data[0] >= 0xFE || text.substr(0, 4) == "\x4C\x6F\xA7\x94")
        return 0;
    std::string crlf;
    crlf.reserve(size * 2);
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    const XmlValidationResult again = ValidateXml(crlf, QString());
    CheckShape(again);
    if (again.valid != result.valid || again.error.line != result.error.line
        || again.error.column != result.error.column)
        std::abort();
    return 0;
}
