#include "settings/StyleColours.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

EditorStyle* g_defaultStyle = nullptr;

EditorStyle& DefaultStyle()
{
    if (g_defaultStyle)
        return *g_defaultStyle;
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
    if (stored == AutomaticColor)
        return wantActual ? AutomaticStyleColour(index) : AutomaticColor;
    // Stored with red high; drawing wants red low: swap the first and third byte.
    const auto v = std::uint32_t(stored);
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
    switch (index) {
    case SlotBackground: return RefFromColour(palette.color(QPalette::Base));
    case SlotText: return RefFromColour(palette.color(QPalette::Text));
    case SlotSelBackground: return RefFromColour(palette.color(QPalette::Highlight));
    case SlotSelText: return RefFromColour(palette.color(QPalette::HighlightedText));
    case SlotElement: return Rgb(0, 0, 255);
    case SlotElementName: return Rgb(128, 0, 0);
    case SlotAttribute: return Rgb(255, 0, 0);
    case SlotString: return Rgb(0, 0, 255);
    case SlotComment: return Rgb(164, 164, 164);
    case SlotPreprocessor: return Rgb(0, 128, 0);
    case SlotKeyword: return Rgb(0, 0, 255);
    case SlotNumber: return Rgb(0, 0, 0);
    case SlotASP: return Rgb(255, 255, 0);
    default: return 0;
    }
}

QColor ColourFromRef(std::int32_t colourRef)
{
    const auto v = std::uint32_t(colourRef);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

std::int32_t RefFromColour(const QColor& colour)
{
    return Rgb(colour.red(), colour.green(), colour.blue());
}
