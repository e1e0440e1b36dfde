// How a found line's bytes are shown in the output window.

#include "search/HitLineText.h"

#include <gtest/gtest.h>

namespace {

struct ShownCase
{
    const char* name;
    // A literal converted to QByteArray ends at its first zero byte, so the "zero byte" row passes
    // the length 3 explicitly.
    QByteArray bytes;
    QString shown;
};

} // namespace

TEST(HitLineTextTest, ControlBytesBecomePicturesAndOtherBytesStayVisible)
{
    // A control byte is shown as the character 0x2400 above it, so 0x1b becomes U+241B; delete
    // (0x7f) lies outside that run and becomes U+2421. Bytes that do not form valid UTF-8 are
    // shown one by one as Latin-1: the cut sequence e2 82 gives U+00E2 U+0082, and overlong forms
    // and surrogate halves are treated the same way.
    const ShownCase cases[] = {
        {"plain", "<a x=\"1\"/>", QString::fromUtf16(u"<a x=\"1\"/>")},
        {"zero byte", QByteArray("a\0b", 3), QString::fromUtf16(u"a\u2400b")},
        {"escape sequence", "\x1b[1mbold\x1b[0m", QString::fromUtf16(u"\u241b[1mbold\u241b[0m")},
        {"bell and form feed", "\x07\x0c", QString::fromUtf16(u"\u2407\u240c")},
        {"carriage return inside", "a\rb", QString::fromUtf16(u"a\u240db")},
        {"unit separator", "\x1f", QString::fromUtf16(u"\u241f")},
        {"delete", "x\x7fy", QString::fromUtf16(u"x\u2421y")},
        {"tab stays a tab", "a\tb", QString::fromUtf16(u"a\tb")},
        {"UTF-8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
         QString::fromUtf16(u"café € \U0001F600")},
        {"lone Latin-1 byte", "caf\xe9!", QString::fromUtf16(u"café!")},
        {"cut sequence", "\xe2\x82", QString::fromUtf16(u"\u00e2\u0082")},
        {"overlong form", "\xc0\xaf", QString::fromUtf16(u"\u00c0\u00af")},
        {"surrogate half", "\xed\xa0\x80", QString::fromUtf16(u"\u00ed\u00a0\u0080")},
        {"empty", "", QString::fromUtf16(u"")},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HitLineText(c.bytes), c.shown);
    }
}

TEST(HitLineTextTest, ALongLineIsCutAroundThePlaceBetweenCharacters)
{
    const QByteArray euro = "\xe2\x82\xac";  // three bytes, one character
    // The shown part reaches 200 bytes back from the offset and 200 bytes on from it, and "..."
    // marks a side where something was left out. With X at 300, bytes 100 to 499 remain: 200 a's,
    // X and 199 b's. In the euro row the start moves from 100 to 99, which drops 33 characters and
    // leaves 67.
    struct Case
    {
        const char* name;
        QByteArray line;
        // A byte offset, not a character index; one past the end counts as the end, so 900 in a
        // 500-byte line shows the last 200 bytes.
        std::size_t at;
        QString shown;
    } cases[] = {
        {"short line whole", "<a x='1'/>", 3, QStringLiteral("<a x='1'/>")},
        {"cut on both sides", QByteArray(300, 'a') + "X" + QByteArray(300, 'b'), 300,
         "..." + QString(200, u'a') + "X" + QString(199, u'b') + "..."},
        {"near the start: cut after only", "X" + QByteArray(500, 'b'), 0,
         "X" + QString(199, u'b') + "..."},
        {"past the end: the last part", QByteArray(500, 'a'), 900, "..." + QString(200, u'a')},
        // 100 euros end at byte 300; 300 - 200 = 100 is a character's
        // second byte, so the cut moves back to its first byte.
        {"a cut inside a character moves to its start", euro.repeated(100) + "X", 300,
         "..." + QString(67, u'\u20ac') + "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HitLineTextAround(c.line, c.at), c.shown);
    }
}
