#pragma once
// Every user option, loaded once at start and written back at a normal exit.

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class SettingsStore;

// -1: the slot takes its automatic colour.
constexpr std::int32_t AutomaticColor = -1;

enum StyleColor {
    SlotBackground = 1,
    SlotText,
    SlotSelBackground,
    SlotSelText,
    SlotElement,
    SlotElementName,
    SlotAttribute,
    SlotString,
    SlotComment,
    SlotPreprocessor,
    SlotKeyword,
    SlotNumber,
    SlotASP,
    StyleSlotCount = SlotASP
};

struct EditorStyle
{
    QString font;
    int fontSize = 0;
    // Slots 1..13 in stored form (red in bits 16..23); index 0 unused.
    std::array<std::int32_t, StyleSlotCount + 1> colour{};
    // View > Line Numbers and View > Highlight Current Line.
    int showLineNumbers = 0;
    int highlightCurrentLine = 0;

    bool operator==(const EditorStyle&) const = default;
};

struct FileTypeEntry
{
    QString extensions;  // comma-separated, no dots; empty for the default entry
    QString views;       // one character per view kind, '-' = not offered
    int syntaxKind = 0;

    bool operator==(const FileTypeEntry&) const = default;
};

using FileTypeTable = std::vector<FileTypeEntry>;

struct AppSettings
{
    int clearOutput = 0;
    int reloadFiles = 0;
    int saveOnSwitch = 0;
    int showFilePaths = 0;
    int showFolderPaths = 0;
    int showProjectPaths = 0;
    int foldersFirst = 0;
    EditorStyle editor;
    QString treeFont;
    int treeFontSize = 0;
    int showAttributes = 0;
    int showText = 0;
    int showComments = 0;
    int editXMLTree = 0;
    FileTypeTable fileTypes;

    bool operator==(const AppSettings&) const = default;
};

// Stores value (stored form, or -1) in slot index; indices outside 1..13
// change nothing.
void SetStyleColor(int index, std::int32_t value, EditorStyle& style);

namespace Settings {

// Value names of the colour slots, index 1..13.
const char* ColourSlotName(int index);

// Missing or unreadable values take their defaults; never fails.
void Load(AppSettings& settings, const SettingsStore& store);
void Save(const AppSettings& settings, SettingsStore& store);

// The string cut to at most maxBytes bytes of UTF-8, never inside a character.
QString CutToBytes(const QString& text, int maxBytes);

} // namespace Settings
