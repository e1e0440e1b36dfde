// What is drawn sits where the caret and the mouse think it is: each
// character's ink starts in its own cell, at any font size and at the device
// pixel ratio this process runs at (ctest runs it at 1, 1.25 and 1.5).

#include "textengine/TextView.h"
#include "ShownView.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A long uncoloured stretch, then a colour change at every byte, as a
// heavily marked-up line would have.
constexpr int kPlainBytes = 40;

class StripedView : public CTextView
{
public:
    LineCookie ColourLine(LineCookie, int line, TextBlock* blocks, int& count) override
    {
        count = 0;
        if (!blocks)
            return 0;
        const int length = LineLength(line);
        for (int x = kPlainBytes; x < length; ++x)
            blocks[count++] = {x, x % 2 ? ColourKeyword : ColourString};
        return 0;
    }
};

// Glyphs with a space between them, so each one's ink can be told apart; a
// tab and a wide character on the way.
std::string Line()
{
    std::string line;
    for (int i = 0; i < kPlainBytes / 2; ++i)
        line += std::string(1, char('A' + i % 26)) + ' ';
    line += "x\t<y\xE4\xB8\xAD z>";
    for (int i = 0; i < 15; ++i)
        line += std::string(1, "EMPTY;=:{}"[i % 10]) + ' ';
    return line;
}

bool IsInk(QRgb pixel, QRgb background)
{
    return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background))
               + std::abs(qBlue(pixel) - qBlue(background))
           > 120;
}

// Left and right device-pixel edges of each stretch of ink across the row.
std::vector<std::pair<int, int>> InkBlobs(const QImage& image, int top, int bottom, int left)
{
    const QRgb background = image.pixel(image.width() - 2, top);
    std::vector<std::pair<int, int>> blobs;
    bool inside = false;
    for (int x = left; x < image.width(); ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y)
            ink = IsInk(image.pixel(x, y), background);
        if (ink && !inside)
            blobs.push_back({x, x});
        if (ink)
            blobs.back().second = x;
        inside = ink;
    }
    return blobs;
}

struct GridCase
{
    const char* name;
    int pixelSize;
};

class CellGrid : public testing::TestWithParam<GridCase>
{
};

} // namespace

TEST_P(CellGrid, InkCaretAndClicksShareOneGrid)
{
    const std::string text = Line();
    ShownView<StripedView> f({text}, {1400, 120});
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(GetParam().pixelSize);
    f.view.SetFont(font);
    QCoreApplication::processEvents();

    const qreal ratio = f.view.viewport()->devicePixelRatioF();
    const QImage image = f.view.viewport()->grab().toImage();
    ASSERT_NEAR(image.width(), f.view.viewport()->width() * ratio, 1.0);
    const int height = f.view.GetLineHeight();
    const auto device = [ratio](int logical) { return int(std::floor(logical * ratio)); };
    const std::vector<std::pair<int, int>> blobs =
        InkBlobs(image, 0, device(height), device(f.view.TextLeft()));

    // The characters that leave ink, in order.
    std::vector<int> bytes;
    for (int x = 0; x < int(text.size()); ++x) {
        const unsigned char c = static_cast<unsigned char>(text[size_t(x)]);
        if (c == ' ' || c == '\t' || (c & 0xC0) == 0x80)
            continue;
        bytes.push_back(x);
    }
    ASSERT_EQ(blobs.size(), bytes.size()) << "one stretch of ink per character";

    const int cell = f.view.GetCharWidth();
    for (size_t i = 0; i < bytes.size(); ++i) {
        const TextPoint at{bytes[i], 0};
        const int left = f.view.TextToClient(at).x();
        SCOPED_TRACE(testing::Message() << "byte " << at.x << " at x " << left << ", ratio "
                                        << ratio);
        // Ink starts in the character's first cell, not in a neighbour's.
        EXPECT_GE(blobs[i].first, device(left) - 1);
        EXPECT_LT(blobs[i].first, device(left + cell / 2) + 1);

        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, QPoint(left + 1, height / 2));
        EXPECT_EQ(f.view.CursorPos(), at);
    }
    // The wide character takes two cells: the one after it starts two on.
    const int wide = int(text.find('\xE4'));
    EXPECT_EQ(f.view.TextToClient({wide + 3, 0}).x() - f.view.TextToClient({wide, 0}).x(),
              2 * cell);
}

// Without a fractional advance the grid and the font agree by luck and no
// drift could show; at least one size must have one.
TEST(CellGridSizes, IncludeAFractionalAdvance)
{
    bool fractional = false;
    for (int size : {11, 13, 15, 18}) {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(size);
        const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('X'));
        fractional = fractional || std::abs(advance - std::round(advance)) > 0.1;
    }
    EXPECT_TRUE(fractional);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CellGrid,
                         testing::Values(GridCase{"px11", 11}, GridCase{"px13", 13},
                                         GridCase{"px15", 15}, GridCase{"px18", 18}),
                         [](const auto& info) { return std::string(info.param.name); });
