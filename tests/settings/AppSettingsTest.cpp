/*
 * Checks how application settings are loaded from and saved to a settings store, and how editor
 * colours are resolved for drawing. Most settings tests write raw values into a fresh in-memory
 * store, load a record through one helper and compare the file type table as a single string; one
 * test goes through a real file instead. The colour tests work on a style record alone, but they
 * also read the application's palette, which is shared by the whole process, so the test that
 * changes it must put it back.
 */
#include "settings/AppSettings.h"
#include "settings/StyleColours.h"
#include "framework/SettingsStore.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QString kViews = QStringLiteral("Views");

// Loads into a new record, so nothing from an earlier load can hide a value that Load leaves
// unset.
AppSettings Loaded(const SettingsStore& store)
{
    AppSettings settings;
    Settings::Load(settings, store);
    return settings;
}

// Writes each entry as [extensions|views|kind] in table order, so one string comparison covers
// content, order and number of entries. The default entry has no extensions and shows as, for
// example, [|sxb|0].
std::string Describe(const FileTypeTable& table)
{
    std::string out;
    for (const FileTypeEntry& e : table)
        out += "[" + e.extensions.toStdString() + "|" + e.views.toStdString() + "|"
               + std::to_string(e.syntaxKind) + "]";
    return out;
}

} // namespace

TEST(AppSettings, FreshProfileYieldsDefaults)
{
    SettingsStore store;
    const AppSettings s = Loaded(store);
    EXPECT_EQ(s.editor.font, QStringLiteral("Courier New"));
    EXPECT_EQ(s.editor.fontSize, 10);
    // Slots are numbered from 1, so the loop includes StyleSlotCount and leaves out element 0.
    for (int i = 1; i <= StyleSlotCount; ++i)
        EXPECT_EQ(s.editor.colour[size_t(i)], AutomaticColor) << "slot " << i;
    EXPECT_EQ(s.saveOnSwitch, 0);
    for (int flag : {s.clearOutput, s.reloadFiles, s.showFilePaths,
                     s.showFolderPaths, s.showProjectPaths, s.foldersFirst, s.showAttributes,
                     s.showText, s.showComments, s.editXMLTree})
        EXPECT_EQ(flag, 1);
    EXPECT_EQ(s.treeFont, QStringLiteral("Tahoma"));
    EXPECT_EQ(s.treeFontSize, 8);
    // A profile without a table starts with the common types coloured.
    EXPECT_EQ(Describe(s.fileTypes),
              "[|sxb|0][xml,xsl,xslt,xsd,dtd,svg,xhtml,xhtm|sxb|1][html,htm|s-b|1][css|s--|4]"
              "[cpp,c,h,hpp,cxx,cc,hxx|s--|2][sql|s--|5]");
    // One that stored only the default entry keeps just that.
    SettingsStore defaultOnly;
    defaultOnly.CreateSection(QStringLiteral("Views"));
    // The empty value name stands for the default entry. In the data the first character is the
    // syntax kind and the rest are the views, so "0sxb" means kind 0 with views "sxb".
    defaultOnly.WriteProfileString(QStringLiteral("Views"), QString(), QStringLiteral("0sxb"));
    EXPECT_EQ(Describe(Loaded(defaultOnly).fileTypes), "[|sxb|0]");
}

TEST(AppSettings, EveryFieldSurvivesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.reg"));
    const QString root = QStringLiteral("HKEY_CURRENT_USER\\Software\\QX Software\\Orvane Studio");

    // Starts from loaded defaults, so that the changes below can be measured against them.
    AppSettings s;
    {
        SettingsStore empty;
        Settings::Load(s, empty);
    }
    // Every field against its default.
    const AppSettings defaults = s;
    s.clearOutput = 0;
    s.reloadFiles = 0;
    s.saveOnSwitch = 1;
    s.showFilePaths = 0;
    s.showFolderPaths = 0;
    s.showProjectPaths = 0;
    s.foldersFirst = 0;
    s.editor.font = QStringLiteral("DejaVu Sans Mono");
    s.editor.fontSize = 13;
    s.editor.colour[SlotComment] = 0x00A0B0C0;
    // Zero is a real colour, black, and has to come back as 0 rather than be taken for a missing
    // value.
    s.editor.colour[SlotASP] = 0;
    s.editor.showLineNumbers = 1;
    s.editor.highlightCurrentLine = 1;
    s.treeFont = QStringLiteral("Liberation Sans");
    s.treeFontSize = 11;
    s.showAttributes = 0;
    s.showText = 0;
    s.showComments = 0;
    s.editXMLTree = 0;
    s.fileTypes = {{QString(), QStringLiteral("sx-"), 0},
                   {QStringLiteral("xml, xsl"), QStringLiteral("sx-"), 1},
                   {QStringLiteral("sql"), QStringLiteral("s--"), 5},
                   {QStringLiteral("css"), QStringLiteral("s-b"), 4}};
    {
        // The inner block ends this store's life before the same path is opened again, so the
        // second store has to get its values from the file.
        RegFileSettingsStore store(path, root);
        Settings::Save(s, store);
    }
    RegFileSettingsStore reread(path, root);
    const AppSettings r = Loaded(reread);
    EXPECT_EQ(Describe(r.fileTypes), Describe(s.fileTypes));
    // The whole record, so a field added later and not stored fails here.
    EXPECT_TRUE(r == s);
    // Without this check, a load that ignored the file could pass if the values above happened to
    // equal the defaults.
    EXPECT_FALSE(r == defaults);
}

TEST(AppSettings, ViewsValuesAreReadByTheirRules)
{
    struct Case
    {
        const char* name;
        const char* data;
        const char* expected;
    };
    // "0" has a kind but no views and keeps them empty, whereas wholly empty data falls back to
    // "s--" and kind 0. The kind is the character's code less that of '0', so 'x' gives 120 - 48 =
    // 72 and is not corrected. Views are cut after 11 characters, so the last row loses its final
    // b.
    const Case cases[] = {
        {"xml", "1sx-", "[|sxb|0][xml|sx-|1]"},
        {"xml", "0", "[|sxb|0][xml||0]"},
        {"xml", "", "[|sxb|0][xml|s--|0]"},
        // A first character that is no digit gives a kind outside 0..5.
        {"xml", "xsx-", "[|sxb|0][xml|sx-|72]"},
        {"xml", "1sxbsxbsxbsxb", "[|sxb|0][xml|sxbsxbsxbsx|1]"},
    };
    for (const Case& c : cases) {
        SettingsStore store;
        store.WriteProfileString(kViews, QString(), QStringLiteral("0sxb"));
        store.WriteProfileString(kViews, QString::fromUtf8(c.name), QString::fromUtf8(c.data));
        EXPECT_EQ(Describe(Loaded(store).fileTypes), c.expected) << c.name << "=" << c.data;
    }
}

// The integer value and the value with a 1200-character name are passed over without ending the
// enumeration, as css after them is still read. The default entry is written fourth but comes out
// first; the others keep their stored order.
TEST(AppSettings, ViewsEnumerationSkipsWhatItCannotReadAndPutsDefaultFirst)
{
    SettingsStore store;
    store.WriteProfileString(kViews, QStringLiteral("htm, html"), QStringLiteral("1s-b"));
    store.WriteProfileInt(kViews, QStringLiteral("number"), 5);
    store.WriteProfileString(kViews, QString(1200, u'e'), QStringLiteral("1sxb"));
    store.WriteProfileString(kViews, QString(), QStringLiteral("2s--"));
    store.WriteProfileString(kViews, QStringLiteral("css"), QStringLiteral("4s--"));
    EXPECT_EQ(Describe(Loaded(store).fileTypes), "[|s--|2][htm, html|s-b|1][css|s--|4]");

    // A section whose only value is unreadable gives just the default entry, not the table of
    // common types that a fresh profile gets.
    SettingsStore onlyUnreadable;
    onlyUnreadable.WriteProfileBinary(kViews, QStringLiteral("xml"), QByteArray("1sxb"));
    EXPECT_EQ(Describe(Loaded(onlyUnreadable).fileTypes), "[|sxb|0]");
}

TEST(AppSettings, SaveKeepsTableOrderAndEarliestDuplicateWins)
{
    AppSettings s;
    SettingsStore store;
    Settings::Load(s, store);
    // A value left from an earlier table; Save has to remove it, or it would come back as an extra
    // entry on the next load.
    store.WriteProfileString(kViews, QStringLiteral("stale"), QStringLiteral("0s--"));
    // The order b, a is deliberately not alphabetical, so sorting would show. Of the two b entries
    // the first, with kind 2, is the one that survives.
    s.fileTypes = {{QString(), QStringLiteral("sxb"), 0},
                   {QStringLiteral("b"), QStringLiteral("s--"), 2},
                   {QStringLiteral("a"), QStringLiteral("sx-"), 1},
                   {QStringLiteral("b"), QStringLiteral("--b"), 3}};
    Settings::Save(s, store);
    EXPECT_EQ(Describe(Loaded(store).fileTypes), "[|sxb|0][b|s--|2][a|sx-|1]");
    // Saved twice, still the same order.
    AppSettings again = Loaded(store);
    Settings::Save(again, store);
    EXPECT_EQ(Describe(Loaded(store).fileTypes), "[|sxb|0][b|s--|2][a|sx-|1]");
}

TEST(AppSettings, LongTextsAreCutWithoutSplittingCharacters)
{
    SettingsStore store;
    // The é takes two bytes in UTF-8, which makes the name 260 bytes long. The cut drops the é
    // whole instead of leaving half of it behind.
    store.WriteProfileString(QStringLiteral("Editor"), QStringLiteral("Font"),
                             QString(258, u'a') + QStringLiteral("é"));
    const AppSettings s = Loaded(store);
    EXPECT_EQ(s.editor.font, QString(258, u'a'));
}

TEST(AppSettings, FontSizesOutsideTheOptionsRangeAreClamped)
{
    // Both font sizes are held to 5..120, with each limit tested at its edge and, for the editor,
    // just beyond it; the INT_MIN and INT_MAX rows show that extreme values do not wrap round.
    const struct
    {
        const char* section;
        int stored;
        int loaded;
    } cases[] = {
        {"Editor", INT_MIN, 5}, {"Editor", -12, 5},   {"Editor", 0, 5},
        {"Editor", 4, 5},       {"Editor", 5, 5},     {"Editor", 120, 120},
        {"Editor", 121, 120},   {"Editor", INT_MAX, 120},
        {"XMLTree", -1, 5},     {"XMLTree", 9, 9},    {"XMLTree", 5000, 120},
    };
    for (const auto& c : cases) {
        SettingsStore store;
        store.WriteProfileInt(QString::fromLatin1(c.section), QStringLiteral("FontSize"), c.stored);
        const AppSettings s = Loaded(store);
        // The conversion to std::string makes this compare the text; two const char pointers would
        // compare addresses.
        const bool tree = std::string(c.section) == "XMLTree";
        EXPECT_EQ(tree ? s.treeFontSize : s.editor.fontSize, c.loaded)
                << c.section << " " << c.stored;
    }
}

TEST(StyleColours, StoredAndAutomaticColoursInDrawingOrder)
{
    EditorStyle style;
    style.colour.fill(AutomaticColor);
    // Slot 5 is automatically pure blue: blue lives in bits 16..23 for drawing.
    EXPECT_EQ(GetStyleColor(SlotElement, &style, true), 0x00FF0000);
    // With false as the last argument an automatic slot is reported as AutomaticColor instead of
    // being resolved to a colour.
    EXPECT_EQ(GetStyleColor(SlotElement, &style, false), AutomaticColor);
    EXPECT_EQ(GetStyleColor(SlotComment, &style, true), 0x00A4A4A4);

    // Colours are stored with red in the high byte and returned with red in the low byte, so
    // 0xFF0000 comes back as 0x0000FF. The last argument makes no difference once a colour is
    // stored.
    SetStyleColor(SlotElement, 0x00FF0000, &style);  // stored red
    EXPECT_EQ(GetStyleColor(SlotElement, &style, true), 0x000000FF);
    EXPECT_EQ(GetStyleColor(SlotElement, &style, false), 0x000000FF);
    EXPECT_EQ(ColourFromRef(GetStyleColor(SlotElement, &style, true)), QColor(255, 0, 0));

    // A copy taken before the calls with slot numbers outside the valid range, which must change
    // nothing, element 0 included.
    const auto slots = style.colour;
    SetStyleColor(14, 0x123456, &style);
    SetStyleColor(0, 0x123456, &style);
    SetStyleColor(-1, 0x123456, &style);
    EXPECT_EQ(style.colour, slots);

    // These two slots are still automatic and take their colours from the palette, so the expected
    // values are read from it rather than written out.
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(ColourFromRef(GetStyleColor(SlotBackground, &style, true)),
              palette.color(QPalette::Base));
    EXPECT_EQ(ColourFromRef(GetStyleColor(SlotSelText, &style, true)),
              palette.color(QPalette::HighlightedText));
}

// On a dark palette the automatic syntax colours stay readable on the
// background; a stored colour is the user's on any palette.
TEST(StyleColours, AutomaticSyntaxColoursFollowThePalettesLightness)
{
    const QPalette light = QGuiApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
    EditorStyle style;
    style.colour.fill(AutomaticColor);
    SetStyleColor(SlotString, 0x102030, &style);
    // Relative luminance from 0 for black to 1 for white: each channel is made linear first, then
    // weighted, with green counting most.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green())
            + 0.0722 * channel(c.blue());
    };
    // Contrast ratio, the same whichever colour comes first: 1 for equal colours, and 1.05 / 0.05
    // = 21 for white on black.
    const auto contrast = [&](const QColor& a, const QColor& b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };

    const std::int32_t lightElement = GetStyleColor(SlotElement, &style, true);
    // The palette belongs to the whole application. The checks that follow are EXPECT, which carry
    // on after a failure, so the line restoring the palette is still reached.
    QGuiApplication::setPalette(dark);
    for (int slot = SlotElement; slot <= SlotNumber; ++slot) {
        // This slot holds a stored colour, which is not adapted to the palette and so need not
        // reach the 4.5 ratio.
        if (slot == SlotString)
            continue;
        EXPECT_GE(contrast(ColourFromRef(GetStyleColor(slot, &style, true)),
                           dark.color(QPalette::Base)),
                  4.5)
            << "slot " << slot;
    }
    EXPECT_NE(GetStyleColor(SlotElement, &style, true), lightElement);
    EXPECT_EQ(ColourFromRef(GetStyleColor(SlotString, &style, true)), QColor(0x10, 0x20, 0x30));
    QGuiApplication::setPalette(light);
    // The original blue returns with the palette, so the automatic colour is worked out from the
    // current palette on each call.
    EXPECT_EQ(GetStyleColor(SlotElement, &style, true), 0x00FF0000);
}
