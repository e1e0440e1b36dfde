#pragma once
// Colours of the source view's slots in drawing order (red in the lowest
// byte), with the automatic ones taken from the application palette.

#include "settings/AppSettings.h"

#include <QColor>

// style null: the application's style (SetDefaultEditorStyle). For an
// automatic slot returns its automatic colour when wantActual is set and -1
// otherwise.
std::int32_t GetStyleColor(int index, const EditorStyle* style, bool wantActual);
void SetStyleColor(int index, std::int32_t value, EditorStyle* style);
// The style meant by a null style; all automatic until the application sets
// its own.
void SetDefaultEditorStyle(EditorStyle* style);

// The colour an automatic slot takes, whatever a style holds; 0 outside 1..13.
std::int32_t AutomaticStyleColour(int index);

// Between the drawing order and QColor.
QColor ColourFromRef(std::int32_t colourRef);
std::int32_t RefFromColour(const QColor& colour);
// A colour in the stored form of a slot (red high).
std::int32_t StoredFromColour(const QColor& colour);
