#include "settings/AppSettings.h"

#include "framework/SettingsStore.h"

#include <algorithm>

using Settings::CutToBytes;

namespace {

const QString kEditor = QStringLiteral("Editor");
const QString kColoursSection = QStringLiteral("Editor\\Colors");
const QString kProjectBar = QStringLiteral("ProjectBar");
const QString kGeneral = QStringLiteral("General");
const QString kXmlTree = QStringLiteral("XMLTree");
const QString kViews = QStringLiteral("Views");

constexpr int kFontBytes = 259;
constexpr int kExtensionBytes = 259;
constexpr int kViewsBytes = 11;
// Names and data longer than the enumeration's buffers cannot be read.
constexpr int kEnumNameBytes = 999;
constexpr int kEnumDataBytes = 1000;
// What the Options dialog accepts. A size outside comes from a damaged or
// hand-edited file, and would make a view unreadable or its font enormous.
constexpr int kMinFontSize = 5;
constexpr int kMaxFontSize = 120;

int FontSize(const SettingsStore& store, const QString& section, int def)
{
    return std::clamp(store.GetProfileInt(section, QStringLiteral("FontSize"), def), kMinFontSize,
                      kMaxFontSize);
}

FileTypeEntry DefaultFileType()
{
    return {QString(), QStringLiteral("sxb"), 0};
}

// A profile that never stored a table starts with the common types
// coloured; a stored table, even one left with the default entry only, is
// the user's and stays as it is.
FileTypeTable StarterFileTypes()
{
    return {
        DefaultFileType(),
        {QStringLiteral("xml,xsl,xslt,xsd,dtd,svg,xhtml,xhtm"), QStringLiteral("sxb"), 1},
        {QStringLiteral("html,htm"), QStringLiteral("s-b"), 1},
        {QStringLiteral("css"), QStringLiteral("s--"), 4},
        {QStringLiteral("cpp,c,h,hpp,cxx,cc,hxx"), QStringLiteral("s--"), 2},
        {QStringLiteral("sql"), QStringLiteral("s--"), 5},
    };
}

void LoadFileTypes(FileTypeTable& table, const SettingsStore& store)
{
    if (!store.HasSection(kViews)) {
        table = StarterFileTypes();
        return;
    }
    table.clear();
    for (const SettingsStore::Value& value : store.EnumValues(kViews)) {
        if (value.type != SettingsStore::Type::String)
            continue;
        if (value.name.toUtf8().size() > kEnumNameBytes
            || value.text.toUtf8().size() > kEnumDataBytes)
            continue;
        FileTypeEntry entry;
        entry.extensions = CutToBytes(value.name, kExtensionBytes);
        if (!value.text.isEmpty()) {
            entry.syntaxKind = value.text.at(0).unicode() - u'0';
            entry.views = CutToBytes(value.text.mid(1), kViewsBytes);
        } else {
            entry.views = QStringLiteral("s--");
            entry.syntaxKind = 0;
        }
        if (entry.extensions.isEmpty())
            table.insert(table.begin(), entry);
        else
            table.push_back(entry);
    }
    if (table.empty())
        table.push_back(DefaultFileType());
}

} // namespace

namespace Settings {

const char* ColourSlotName(int index)
{
    static const char* const names[] = {
        nullptr,  "Background", "Text",         "SelBackground", "SelText",
        "Element", "ElementName", "Attribute",  "String",        "Comment",
        "Preprocessor", "Keyword", "Number",    "ASP",
    };
    return index >= 1 && index <= StyleSlotCount ? names[index] : nullptr;
}

QString CutToBytes(const QString& text, int maxBytes)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= maxBytes)
        return text;
    qsizetype end = maxBytes;
    // Step back over continuation bytes so no character is split.
    while (end > 0 && (uchar(utf8.at(end)) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(utf8.left(end));
}

void Load(AppSettings& s, const SettingsStore& store)
{
    s.editor.font = CutToBytes(
        store.GetProfileString(kEditor, QStringLiteral("Font"), QStringLiteral("Courier New")),
        kFontBytes);
    s.editor.fontSize = FontSize(store, kEditor, 10);
    s.editor.showLineNumbers = store.GetProfileInt(kEditor, QStringLiteral("showLineNumbers"), 0);
    s.editor.highlightCurrentLine =
        store.GetProfileInt(kEditor, QStringLiteral("highlightCurrentLine"), 0);
    for (int i = 1; i <= StyleSlotCount; ++i)
        s.editor.colour[size_t(i)] =
            store.GetProfileInt(kColoursSection, QString::fromLatin1(ColourSlotName(i)), AutomaticColor);

    s.showFilePaths = store.GetProfileInt(kProjectBar, QStringLiteral("spFiles"), 1);
    s.showFolderPaths = store.GetProfileInt(kProjectBar, QStringLiteral("spFolders"), 1);
    s.showProjectPaths = store.GetProfileInt(kProjectBar, QStringLiteral("spProjects"), 1);
    s.foldersFirst = store.GetProfileInt(kProjectBar, QStringLiteral("spFoldersFirst"), 1);

    s.clearOutput = store.GetProfileInt(kGeneral, QStringLiteral("clearOutput"), 1);
    s.reloadFiles = store.GetProfileInt(kGeneral, QStringLiteral("reloadFiles"), 1);
    // Off unless the user turned it on: the tree and the preview are built
    // from the text in memory, so a save before a switch gains nothing and
    // would replace the file without being asked to.
    s.saveOnSwitch = store.GetProfileInt(kGeneral, QStringLiteral("saveOnSwitch"), 0);

    s.treeFont = CutToBytes(
        store.GetProfileString(kXmlTree, QStringLiteral("Font"), QStringLiteral("Tahoma")),
        kFontBytes);
    s.treeFontSize = FontSize(store, kXmlTree, 8);
    s.showAttributes = store.GetProfileInt(kXmlTree, QStringLiteral("showAttributes"), 1);
    s.showText = store.GetProfileInt(kXmlTree, QStringLiteral("showText"), 1);
    s.showComments = store.GetProfileInt(kXmlTree, QStringLiteral("showComments"), 1);
    s.editXMLTree = store.GetProfileInt(kXmlTree, QStringLiteral("editXMLTree"), 1);

    LoadFileTypes(s.fileTypes, store);
}

void Save(const AppSettings& s, SettingsStore& store)
{
    // One commit for the whole record.
    SettingsStore::Batch batch(store);

    store.WriteProfileString(kEditor, QStringLiteral("Font"), s.editor.font);
    store.WriteProfileInt(kEditor, QStringLiteral("FontSize"), s.editor.fontSize);
    store.WriteProfileInt(kEditor, QStringLiteral("showLineNumbers"), s.editor.showLineNumbers);
    store.WriteProfileInt(kEditor, QStringLiteral("highlightCurrentLine"),
                          s.editor.highlightCurrentLine);
    for (int i = 1; i <= StyleSlotCount; ++i)
        store.WriteProfileInt(kColoursSection, QString::fromLatin1(ColourSlotName(i)),
                              s.editor.colour[size_t(i)]);

    store.WriteProfileInt(kProjectBar, QStringLiteral("spFiles"), s.showFilePaths);
    store.WriteProfileInt(kProjectBar, QStringLiteral("spFolders"), s.showFolderPaths);
    store.WriteProfileInt(kProjectBar, QStringLiteral("spProjects"), s.showProjectPaths);
    store.WriteProfileInt(kProjectBar, QStringLiteral("spFoldersFirst"), s.foldersFirst);

    store.WriteProfileInt(kGeneral, QStringLiteral("clearOutput"), s.clearOutput);
    store.WriteProfileInt(kGeneral, QStringLiteral("reloadFiles"), s.reloadFiles);
    store.WriteProfileInt(kGeneral, QStringLiteral("saveOnSwitch"), s.saveOnSwitch);

    store.WriteProfileInt(kXmlTree, QStringLiteral("showAttributes"), s.showAttributes);
    store.WriteProfileInt(kXmlTree, QStringLiteral("showText"), s.showText);
    store.WriteProfileInt(kXmlTree, QStringLiteral("showComments"), s.showComments);
    store.WriteProfileString(kXmlTree, QStringLiteral("Font"), s.treeFont);
    store.WriteProfileInt(kXmlTree, QStringLiteral("FontSize"), s.treeFontSize);
    store.WriteProfileInt(kXmlTree, QStringLiteral("editXMLTree"), s.editXMLTree);

    // Written in table order so that the next load sees the same order; of
    // two entries with the same list the earlier one wins.
    store.DeleteSection(kViews);
    store.CreateSection(kViews);
    for (const FileTypeEntry& entry : s.fileTypes) {
        // The section was emptied: a value there is an earlier entry's.
        if (store.GetValue(kViews, entry.extensions))
            continue;
        // One digit always: a kind read from a value without its digit must
        // not turn into digits of the views when the value is read again.
        const int kind = entry.syntaxKind >= 0 && entry.syntaxKind <= 9 ? entry.syntaxKind : 0;
        store.WriteProfileString(kViews, entry.extensions, QString::number(kind) + entry.views);
    }
}

} // namespace Settings

void SetStyleColor(int index, std::int32_t value, EditorStyle& style)
{
    if (index < 1 || index > StyleSlotCount)
        return;
    style.colour[size_t(index)] = value;
}
