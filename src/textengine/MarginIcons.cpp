/*
 * Paints the 16-pixel margin icons with QPainter and picks one of them for a line's flag bits.
 * MarginIconFor keeps the pixmaps in function statics, drawn when first needed, so callers get
 * pointers that stay valid between calls and must not delete them. QPixmap needs a
 * QGuiApplication, so the first call with flags set has to come after that exists.
 */
#include "textengine/MarginIcons.h"

#include "textengine/TextBuffer.h"

#include <QPainter>

#include <array>

namespace {

constexpr int kIconSize = 16;

QPixmap DigitIcon(int digit)
{
    QPixmap icon(kIconSize, kIconSize);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(30, 60, 120));
    p.setBrush(QColor(90, 140, 220));
    // Edges at half pixels centre the one-pixel pen on whole pixels, which keeps the antialiased
    // border sharp.
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, QString::number(digit));
    return icon;
}

QPixmap FlagIcon()
{
    QPixmap icon(kIconSize, kIconSize);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.drawLine(QPointF(4, 2), QPointF(4, 14));
    p.setPen(QColor(20, 70, 160));
    p.setBrush(QColor(50, 120, 230));
    const QPointF flag[] = {{4.5, 2.5}, {13, 5.5}, {4.5, 9}};
    p.drawPolygon(flag, 3);
    return icon;
}

// The output window's error cross, on a light disc so it reads on the margin.
QPixmap ErrorIcon()
{
    QPixmap icon(kIconSize, kIconSize);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(QColor(210, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
    return icon;
}

} // namespace

const QPixmap* MarginIconFor(std::uint32_t flags)
{
    // Lines without flags return here, before any icon is built.
    if (!flags)
        return nullptr;
    static const QPixmap error = ErrorIcon();
    if (flags & ErrorMarkFlag)
        return &error;
    static const std::array<QPixmap, 10> digits = [] {
        std::array<QPixmap, 10> icons;
        for (int i = 0; i < 10; ++i)
            icons[size_t(i)] = DigitIcon(i);
        return icons;
    }();
    static const QPixmap bookmark = FlagIcon();
    // The lowest digit bit wins, so bits 2 and 5 together show a 2. The plain bookmark is tested
    // last and shows only when no digit bit is set.
    for (int n = 0; n < 10; ++n) {
        if (flags & (1u << n))
            return &digits[size_t(n)];
    }
    if (flags & BookmarkFlag)
        return &bookmark;
    return nullptr;
}
