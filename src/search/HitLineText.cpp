/*
 * Turns the raw bytes of a found line into text that can be drawn. HitLineText goes through them
 * once, choosing by byte value what to show; HitLineTextAround cuts a stretch out of a long line
 * and passes it on.
 */
#include "search/HitLineText.h"

#include "textengine/TextCells.h"

#include <algorithm>
#include <string_view>

namespace {

// U+2400 to U+241F picture the bytes 0x00 to 0x1F; U+2421 pictures DEL.
constexpr char16_t kControlPictures = 0x2400;
constexpr char16_t kDeletePicture = 0x2421;

} // namespace

QString HitLineText(QByteArrayView bytes)
{
    const std::string_view line(bytes.data(), size_t(bytes.size()));
    QString text;
    // Enough for the whole result, since no sequence gives more UTF-16 units than it has bytes.
    text.reserve(int(line.size()));
    int x = 0;
    while (x < int(line.size())) {
        const auto c = static_cast<unsigned char>(line[size_t(x)]);
        if (c == '\t') {
            text += u'\t';
        } else if (c < 0x20) {
            // Byte 0x01 becomes U+2401, for example.
            text += QChar(char16_t(kControlPictures + c));
        } else if (c == 0x7F) {
            text += QChar(kDeletePicture);
        } else if (c < 0x80) {
            text += QLatin1Char(char(c));
        } else {
            const int cell = TextCells::CellLength(line, x);
            if (cell > 1) {
                text += QString::fromUtf8(line.data() + x, cell);
                x += cell;
                continue;
            }
            text += QChar(char16_t(c));  // not UTF-8: its Latin-1 character
        }
        ++x;
    }
    return text;
}

QString HitLineTextAround(QByteArrayView line, std::size_t at)
{
    const std::size_t size = std::size_t(line.size());
    at = std::min(at, size);
    // Tested first because the unsigned difference would wrap. In a line of 1000 bytes, 500 gives
    // 300 to 700 and 50 gives 0 to 250.
    std::size_t from = at > kHitLineContext ? at - kHitLineContext : 0;
    std::size_t to = std::min(size, at + kHitLineContext);
    const auto continuation = [&](std::size_t i) {
        return i < size && (static_cast<unsigned char>(line[qsizetype(i)]) & 0xC0) == 0x80;
    };
    // Cut between characters, not inside one.
    for (int i = 0; i < 3 && from > 0 && continuation(from); ++i)
        --from;
    for (int i = 0; i < 3 && to < size && continuation(to); ++i)
        ++to;
    QString text = HitLineText(line.sliced(qsizetype(from), qsizetype(to - from)));
    if (from > 0)
        text.prepend(QStringLiteral("..."));
    if (to < size)
        text += QStringLiteral("...");
    return text;
}
