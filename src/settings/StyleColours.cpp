/*
 * Resolves style slots to colours for drawing. A slot holds either the automatic marker, answered
 * from the palette or a fixed table, or a colour with red high, whose bytes are swapped on the way
 * out. A null style leads to one shared default, so reads and writes through null meet in the same
 * object.
 */
#include "settings/StyleColours.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Not owned: the style set here must stay alive until another one or null replaces it.
EditorStyle* g_defaultStyle = nullptr;

EditorStyle& DefaultStyle()
{
    if (g_defaultStyle)
        return *g_defaultStyle;
    // Built once, at the first call without a set style. Later writes through a null style change
    // this object and last until the program ends.
    static EditorStyle automatic = [] {
        EditorStyle style;
        style.colour.fill(AutomaticColor);
        return style;
    }();
    return automatic;
}

std::int32_t Rgb(int red, int green, int blue)
{
    return red | (green << 8) | (blue << 16);
}

} // namespace

std::int32_t GetStyleColor(int index, const EditorStyle* style, bool wantActual)
{
    if (index < 1 || index > StyleSlotCount)
        return AutomaticColor;
    const EditorStyle& s = style ? *style : DefaultStyle();
    const std::int32_t stored = s.colour[size_t(index)];
    // The marker is tested before the swap, because -1 is not a colour.
    if (stored == AutomaticColor)
        return wantActual ? AutomaticStyleColour(index) : AutomaticColor;
    // Stored with red high; drawing wants red low: swap the first and third byte.
    const auto v = std::uint32_t(stored);
    // For example, stored 0xFF8000 (red 255, green 128, blue 0) becomes 0x0080FF; green and the
    // top byte stay where they are.
    return std::int32_t(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF) | (v & 0xFF000000u));
}

void SetStyleColor(int index, std::int32_t value, EditorStyle* style)
{
    SetStyleColor(index, value, style ? *style : DefaultStyle());
}

void SetDefaultEditorStyle(EditorStyle* style)
{
    g_defaultStyle = style;
}

std::int32_t AutomaticStyleColour(int index)
{
    const QPalette palette = QGuiApplication::palette();
    // On a dark background the syntax colours of a light one are too dark
    // to read: the same hues, lighter.
    const bool dark = palette.color(QPalette::Base).lightness() < 128;
    switch (index) {
    case SlotBackground: return RefFromColour(palette.color(QPalette::Base));
    case SlotText: return RefFromColour(palette.color(QPalette::Text));
    case SlotSelBackground: return RefFromColour(palette.color(QPalette::Highlight));
    case SlotSelText: return RefFromColour(palette.color(QPalette::HighlightedText));
    case SlotElement: return dark ? Rgb(100, 160, 255) : Rgb(0, 0, 255);
    case SlotElementName: return dark ? Rgb(230, 150, 120) : Rgb(128, 0, 0);
    case SlotAttribute: return dark ? Rgb(255, 120, 120) : Rgb(255, 0, 0);
    case SlotString: return dark ? Rgb(130, 180, 255) : Rgb(0, 0, 255);
    case SlotComment: return Rgb(164, 164, 164);
    case SlotPreprocessor: return dark ? Rgb(110, 200, 110) : Rgb(0, 128, 0);
    case SlotKeyword: return dark ? Rgb(100, 160, 255) : Rgb(0, 0, 255);
    case SlotNumber: return dark ? Rgb(200, 220, 170) : Rgb(0, 0, 0);
    case SlotASP: return Rgb(255, 255, 0);
    default: return 0;
    }
}

QColor ColourFromRef(std::int32_t colourRef)
{
    const auto v = std::uint32_t(colourRef);
    // The top byte is dropped, so -1 would come out as white; resolve automatic slots before
    // calling this.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

std::int32_t RefFromColour(const QColor& colour)
{
    return Rgb(colour.red(), colour.green(), colour.blue());
}

std::int32_t StoredFromColour(const QColor& colour)
{
    // Blue and red trade places in the call, which puts red in bits 16..23 as the slots store it.
    return Rgb(colour.blue(), colour.green(), colour.red());
}
