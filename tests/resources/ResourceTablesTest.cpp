// Consistency of the resource tables: ids, menus, keys, bars, strings, icons.

#include "resources/MenuTables.h"
#include "resources/StringTable.h"
#include "resources/TextViewKeys.h"
#include "resources/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace Resources;

namespace {

// Pairs a command's value with its spelled name, so a failed check can print the name rather than
// a bare number.
struct NamedId
{
    const char* name;
    int id;
};

// Every command id once, from the list commands.h is made of. Range ends and
// aliases are not in it, so a value that turns up twice is a slip there.
const std::vector<NamedId> kCommands = {
#define ORVANE_COMMAND(name, number) NamedId{#name, name},
#include "resources/CommandIds.def"
#undef ORVANE_COMMAND
};

// Compares values, not names, so a range end such as ID_EDIT_MOVE_FIRST passes through the command
// that shares its value.
bool IsDeclaredCommand(int id)
{
    return std::any_of(kCommands.begin(), kCommands.end(),
                       [id](const NamedId& c) { return c.id == id; });
}

// Turns a missing table into an exception, so callers get a plain reference and a wrong id fails
// its test with a message instead of a null access.
const std::vector<MenuItem>& Menu(int resourceId)
{
    const std::vector<MenuItem>* menu = LoadMenuTable(resourceId);
    if (!menu)
        throw std::runtime_error("missing menu " + std::to_string(resourceId));
    return *menu;
}

// Looks at one level only and compares the whole text, '&' included. The result points into items
// and is null when no popup matches.
const MenuItem* FindPopup(const std::vector<MenuItem>& items, const char* text)
{
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Popup && std::strcmp(item.text, text) == 0)
            return &item;
    }
    return nullptr;
}

// Goes depth first in menu order. Popups are entered but not reported themselves, and separators
// are skipped.
void ForEachCommand(const std::vector<MenuItem>& items,
                    const std::function<void(const MenuItem&)>& fn)
{
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Command)
            fn(item);
        else if (item.kind == MenuItem::Popup)
            ForEachCommand(item.items, fn);
    }
}

// id -> menu text, over the whole tree
std::map<int, std::string> CommandTexts(int resourceId)
{
    std::map<int, std::string> texts;
    // emplace keeps the first text it meets, so for a command listed in several popups the
    // earliest entry in menu order counts.
    ForEachCommand(Menu(resourceId),
                   [&](const MenuItem& item) { texts.emplace(item.id, item.text); });
    return texts;
}

// Keeps the order of the buttons, which the comparison with the icon table relies on.
std::vector<int> NonSeparators(const std::vector<int>& buttons)
{
    std::vector<int> ids;
    std::copy_if(buttons.begin(), buttons.end(), std::back_inserter(ids),
                 [](int id) { return id != ID_SEPARATOR; });
    return ids;
}

} // namespace

TEST(CommandIds, NoTwoCommandsShareAValue)
{
    std::map<int, const char*> seen;
    for (const NamedId& c : kCommands) {
        // emplace leaves an existing entry alone, so on a clash it still holds the earlier command
        // and the message can name both.
        const auto [it, inserted] = seen.emplace(c.id, c.name);
        EXPECT_TRUE(inserted) << c.name << " has the value of " << it->second;
    }
}

TEST(CommandIds, RangesHoldTheirMembers)
{
    // Both ends belong to the range, hence the + 1: four entries have ends that lie 3 apart.
    EXPECT_EQ(4, ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST + 1);
    EXPECT_EQ(4, ID_PROJECT_MRU_LAST - ID_PROJECT_MRU_FIRST + 1);
    // The range spans 8 ids but only the first 7 are handled, so the two end constants must stay
    // one apart.
    EXPECT_EQ(8, ID_EXPLORER_MOVE_TO_PROJECT_LAST - ID_EXPLORER_MOVE_TO_PROJECT_FIRST + 1);
    EXPECT_EQ(7, ID_EXPLORER_MOVE_TO_PROJECT_HANDLED_LAST
                     - ID_EXPLORER_MOVE_TO_PROJECT_FIRST + 1);
    // Ties the range ends to the real first and last members, so a command added beyond an end
    // without moving the constant is noticed.
    EXPECT_EQ(ID_EDIT_MOVE_LEFT, ID_EDIT_MOVE_FIRST);
    EXPECT_EQ(ID_EDIT_SELECT_TEXT_END, ID_EDIT_MOVE_LAST);
    EXPECT_EQ(ID_EDIT_TOGGLE_BOOKMARK_0, ID_EDIT_TOGGLE_BOOKMARK_FIRST);
    EXPECT_EQ(ID_EDIT_TOGGLE_BOOKMARK_9, ID_EDIT_TOGGLE_BOOKMARK_LAST);
    EXPECT_EQ(ID_EDIT_GOTO_BOOKMARK_0, ID_EDIT_GOTO_BOOKMARK_FIRST);
    EXPECT_EQ(ID_EDIT_GOTO_BOOKMARK_9, ID_EDIT_GOTO_BOOKMARK_LAST);

    // Handlers compute n from the id, so the numbered ids must be consecutive.
    const int toggle[] = {ID_EDIT_TOGGLE_BOOKMARK_0, ID_EDIT_TOGGLE_BOOKMARK_1,
                          ID_EDIT_TOGGLE_BOOKMARK_2, ID_EDIT_TOGGLE_BOOKMARK_3,
                          ID_EDIT_TOGGLE_BOOKMARK_4, ID_EDIT_TOGGLE_BOOKMARK_5,
                          ID_EDIT_TOGGLE_BOOKMARK_6, ID_EDIT_TOGGLE_BOOKMARK_7,
                          ID_EDIT_TOGGLE_BOOKMARK_8, ID_EDIT_TOGGLE_BOOKMARK_9};
    const int go[] = {ID_EDIT_GOTO_BOOKMARK_0, ID_EDIT_GOTO_BOOKMARK_1,
                      ID_EDIT_GOTO_BOOKMARK_2, ID_EDIT_GOTO_BOOKMARK_3,
                      ID_EDIT_GOTO_BOOKMARK_4, ID_EDIT_GOTO_BOOKMARK_5,
                      ID_EDIT_GOTO_BOOKMARK_6, ID_EDIT_GOTO_BOOKMARK_7,
                      ID_EDIT_GOTO_BOOKMARK_8, ID_EDIT_GOTO_BOOKMARK_9};
    // For n = 3, for example, the first id + 3 must equal the id spelled with _3, in both
    // families.
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(ID_EDIT_TOGGLE_BOOKMARK_FIRST + n, toggle[n]) << n;
        EXPECT_EQ(ID_EDIT_GOTO_BOOKMARK_FIRST + n, go[n]) << n;
    }

    // Each selecting movement is its plain movement + 1.
    const std::pair<int, int> moveSelect[] = {
        {ID_EDIT_MOVE_LEFT, ID_EDIT_SELECT_LEFT},
        {ID_EDIT_MOVE_RIGHT, ID_EDIT_SELECT_RIGHT},
        {ID_EDIT_MOVE_WORD_LEFT, ID_EDIT_SELECT_WORD_LEFT},
        {ID_EDIT_MOVE_WORD_RIGHT, ID_EDIT_SELECT_WORD_RIGHT},
        {ID_EDIT_MOVE_UP, ID_EDIT_SELECT_UP},
        {ID_EDIT_MOVE_DOWN, ID_EDIT_SELECT_DOWN},
        {ID_EDIT_MOVE_PAGE_UP, ID_EDIT_SELECT_PAGE_UP},
        {ID_EDIT_MOVE_PAGE_DOWN, ID_EDIT_SELECT_PAGE_DOWN},
        {ID_EDIT_MOVE_LINE_END, ID_EDIT_SELECT_LINE_END},
        {ID_EDIT_MOVE_HOME, ID_EDIT_SELECT_HOME},
        {ID_EDIT_MOVE_TEXT_BEGIN, ID_EDIT_SELECT_TEXT_BEGIN},
        {ID_EDIT_MOVE_TEXT_END, ID_EDIT_SELECT_TEXT_END},
    };
    for (const auto& [move, select] : moveSelect)
        EXPECT_EQ(move + 1, select) << move;
}

TEST(MenuTables, UnknownResourceHasNoMenu)
{
    EXPECT_EQ(nullptr, LoadMenuTable(0));
    EXPECT_EQ(nullptr, LoadMenuTable(-1));
    // The table must be the same object on each call: pointers that FindPopup returns into it are
    // used after Menu has been called and has returned.
    EXPECT_EQ(LoadMenuTable(IDR_DOCUMENT), LoadMenuTable(IDR_DOCUMENT));
}

TEST(MenuTables, TopLevelTitlesInOrder)
{
    const std::map<int, std::vector<std::string>> expected = {
        {IDR_MAINFRAME, {"&File", "&View", "&Search", "&Project", "&Tools", "&Help"}},
        {IDR_DOCUMENT, {"&File", "&Edit", "&Search", "&View", "&Project", "&Tools",
                        "&Window", "&Help"}},
    };
    for (const auto& [resourceId, titles] : expected) {
        std::vector<std::string> actual;
        for (const MenuItem& item : Menu(resourceId)) {
            EXPECT_EQ(MenuItem::Popup, item.kind) << item.text;
            actual.emplace_back(item.text);
        }
        // Comparing whole lists catches a missing, extra or misplaced title in one check.
        EXPECT_EQ(titles, actual) << "menu " << resourceId;
    }
}

// Walks both menus: every entry is well formed, every id is declared, and no
// id is listed twice at one level (the command route could not tell them apart).
TEST(MenuTables, ItemsAreWellFormed)
{
    // A std::function because the lambda calls itself for nested popups, for which it needs a name
    // it can capture.
    std::function<void(const std::vector<MenuItem>&, const std::string&)> check =
        [&](const std::vector<MenuItem>& items, const std::string& path) {
            EXPECT_FALSE(items.empty()) << path;
            // Made anew for each level, so a command may appear again in another popup but not
            // twice in the same one.
            std::set<int> ids;
            for (const MenuItem& item : items) {
                // Stops this level before the text is joined to a string, which is undefined for a
                // null pointer. The return leaves only this call, so the outer levels are still
                // walked.
                ASSERT_NE(nullptr, item.text) << path;
                const std::string where = path + " / " + item.text;
                switch (item.kind) {
                case MenuItem::Command:
                    EXPECT_STRNE("", item.text) << path << " id " << item.id;
                    EXPECT_TRUE(IsDeclaredCommand(item.id)) << where << " " << item.id;
                    EXPECT_TRUE(ids.insert(item.id).second) << where << " twice";
                    EXPECT_TRUE(item.items.empty()) << where;
                    break;
                case MenuItem::Separator:
                    EXPECT_EQ(0, item.id) << path;
                    EXPECT_TRUE(item.items.empty()) << path;
                    break;
                case MenuItem::Popup:
                    EXPECT_STRNE("", item.text) << path;
                    check(item.items, where);
                    break;
                }
            }
            // A separator never starts or ends a level, nor follows another.
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (items[i].kind != MenuItem::Separator)
                    continue;
                EXPECT_NE(0u, i) << path;
                EXPECT_NE(items.size() - 1, i) << path;
                // The checks above report without stopping, so index 0 has to be kept out here: i
                // - 1 would wrap around and read outside the list.
                if (i > 0) {
                    EXPECT_NE(MenuItem::Separator, items[i - 1].kind) << path;
                }
            }
        };
    check(Menu(IDR_MAINFRAME), "128");
    check(Menu(IDR_DOCUMENT), "129");
}

// The check runs one way: each command of the smaller menu must be in the document menu with the
// same text, while the document menu may hold more. The text includes the key shown after the tab.
TEST(MenuTables, NoDocumentMenuOffersOnlyDocumentMenuCommands)
{
    const auto documentTexts = CommandTexts(IDR_DOCUMENT);
    for (const auto& [id, text] : CommandTexts(IDR_MAINFRAME)) {
        const auto it = documentTexts.find(id);
        ASSERT_NE(documentTexts.end(), it) << text;
        EXPECT_EQ(it->second, text) << id;
    }
}

TEST(MenuTables, BookmarksSubmenuGoesThenToggles)
{
    const MenuItem* edit = FindPopup(Menu(IDR_DOCUMENT), "&Edit");
    ASSERT_NE(nullptr, edit);
    const MenuItem* bookmarks = FindPopup(edit->items, "&Bookmarks");
    ASSERT_NE(nullptr, bookmarks);
    const std::vector<MenuItem>& items = bookmarks->items;
    // Ten items that go to a bookmark, one separator and ten that toggle one make 21.
    ASSERT_EQ(21u, items.size());
    for (int n = 0; n < 10; ++n) {
        const MenuItem& go = items[static_cast<std::size_t>(n)];
        // The offset 11 skips the ten go items and the separator at index 10, so toggle 0 is at
        // index 11 and toggle 9 at index 20.
        const MenuItem& toggle = items[static_cast<std::size_t>(n) + 11];
        EXPECT_EQ(ID_EDIT_GOTO_BOOKMARK_FIRST + n, go.id);
        EXPECT_EQ("Goto Bookmark " + std::to_string(n), go.text);
        EXPECT_EQ(ID_EDIT_TOGGLE_BOOKMARK_FIRST + n, toggle.id);
        EXPECT_EQ("Toggle Bookmark " + std::to_string(n), toggle.text);
    }
    EXPECT_EQ(MenuItem::Separator, items[10].kind);
}

// Each list must hold exactly one item, and it must carry the first id of its range.
TEST(MenuTables, RecentListsHoldOnlyTheirPlaceholder)
{
    for (int resourceId : {IDR_MAINFRAME, IDR_DOCUMENT}) {
        const MenuItem* file = FindPopup(Menu(resourceId), "&File");
        ASSERT_NE(nullptr, file);
        const std::pair<const char*, int> lists[] = {
            {"Recent Files", ID_FILE_MRU_FIRST},
            {"Recent Projects", ID_PROJECT_MRU_FIRST},
        };
        for (const auto& [title, placeholder] : lists) {
            const MenuItem* popup = FindPopup(file->items, title);
            ASSERT_NE(nullptr, popup) << resourceId << " " << title;
            ASSERT_EQ(1u, popup->items.size()) << title;
            EXPECT_EQ(placeholder, popup->items[0].id) << title;
        }
    }
}

// The key shown after the tab in a menu item and the key that runs it must
// agree; "Shft" is how the menus abbreviate Shift.
TEST(Accelerators, MatchTheKeysShownInTheMenus)
{
    const auto texts = CommandTexts(IDR_DOCUMENT);
    std::set<std::string> keys;
    for (const Accelerator& accel : MainAccelerators()) {
        // A key may be bound once only, but one command may have several keys.
        EXPECT_TRUE(keys.insert(accel.keys).second) << accel.keys << " bound twice";
        EXPECT_TRUE(IsDeclaredCommand(accel.id)) << accel.keys;

        const auto it = texts.find(accel.id);
        if (it == texts.end())
            continue;  // pane cycling has no menu item
        const std::size_t tab = it->second.find('\t');
        // A command that has both a key and a menu item must show the key, so a text without a tab
        // is a failure here.
        ASSERT_NE(std::string::npos, tab) << it->second;
        std::string shown = it->second.substr(tab + 1);
        // Replaces each abbreviation in turn, so "Ctrl+Shft+X" becomes "Ctrl+Shift+X". The loop
        // ends because "Shift" does not contain "Shft".
        for (std::size_t p; (p = shown.find("Shft")) != std::string::npos;)
            shown.replace(p, 4, "Shift");
        // Locate in Explorer is the one item whose shown key differs from its key.
        if (accel.id == ID_TOOLS_LOCATE_IN_EXPLORER)
            EXPECT_EQ("Shift+F5", shown);
        else
            EXPECT_EQ(shown, accel.keys) << it->second;
    }
}

TEST(ToolBars, ButtonsAreMenuCommandsAndFeedTheMenuImages)
{
    const auto& bars = ToolBars();
    ASSERT_EQ(4u, bars.size());
    const auto texts = CommandTexts(IDR_DOCUMENT);
    for (const ToolBar& bar : bars) {
        EXPECT_STRNE("", bar.title);
        EXPECT_FALSE(NonSeparators(bar.buttons).empty()) << bar.title;
        // texts is built from the document menu, so each button needs a counterpart there, and not
        // merely a declared id.
        for (int id : NonSeparators(bar.buttons))
            EXPECT_EQ(1u, texts.count(id)) << bar.title << " button " << id;
    }

    // The menu image list is the Standard, Project and Find strips in that
    // order, so their buttons are the icon table's first entries.
    std::vector<int> stripOrder;
    for (int bar : {0, 1, 2}) {
        const auto ids = NonSeparators(bars[static_cast<std::size_t>(bar)].buttons);
        stripOrder.insert(stripOrder.end(), ids.begin(), ids.end());
    }
    const auto& icons = MenuIconTable();
    // Checked before the loop indexes icons. The table may be longer, since only its first entries
    // belong to the strips.
    ASSERT_GE(icons.size(), stripOrder.size());
    for (std::size_t i = 0; i < stripOrder.size(); ++i)
        EXPECT_EQ(stripOrder[i], icons[i].first) << "image " << i;

    // The full-screen bar only leaves full-screen mode again.
    EXPECT_EQ(std::vector<int>{ID_VIEW_FULLSCREEN}, bars[3].buttons);

    // Two bars with one control id could not be told apart by that id.
    std::set<int> controlIds;
    for (const ToolBar& bar : bars)
        EXPECT_TRUE(controlIds.insert(bar.controlId).second) << bar.title;
}

TEST(StatusPanes, IndicatorsHaveTheirTexts)
{
    const auto& panes = StatusPanes();
    ASSERT_EQ(7u, panes.size());
    // The first pane has no indicator text of its own, so the loop for the others starts at 1.
    EXPECT_EQ(ID_SEPARATOR, panes[0]);
    for (std::size_t i = 1; i < panes.size(); ++i) {
        const char* text = LoadString(panes[i]);
        ASSERT_NE(nullptr, text) << panes[i];
        EXPECT_STRNE("", text) << panes[i];
    }
}

TEST(MenuIcons, IndicesAreDenseAndEveryIconedCommandIsInTheMenu)
{
    const auto& table = MenuIconTable();
    const auto texts = CommandTexts(IDR_DOCUMENT);
    std::set<int> ids;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto [id, index] = table[i];
        // The stored index must equal the position, so entry 5 has image 5; a gap or a swap would
        // pair commands with the wrong image.
        EXPECT_EQ(static_cast<int>(i), index);
        EXPECT_TRUE(ids.insert(id).second) << id << " twice";
        EXPECT_EQ(1u, texts.count(id)) << id;
        EXPECT_NE(nullptr, MenuIconName(index)) << index;
    }
    // The values just outside both ends must give null rather than a read beyond the table.
    EXPECT_EQ(nullptr, MenuIconName(-1));
    EXPECT_EQ(nullptr, MenuIconName(static_cast<int>(table.size())));
}

// Depends on the machine: without the theme folder the test is skipped, so a run that passes need
// not have checked the names.
TEST(MenuIcons, NamesExistInTheIconTheme)
{
    const std::filesystem::path theme = "/usr/share/icons/breeze";
    // Passing an error code makes the file system calls report through it instead of throwing; a
    // walk that hits an error becomes the end iterator and stops.
    std::error_code ec;
    if (!std::filesystem::is_directory(theme, ec))
        GTEST_SKIP() << "icon theme not installed";

    std::set<std::string> available;
    for (auto it = std::filesystem::recursive_directory_iterator(theme, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const auto ext = it->path().extension();
        // Collects bare file names from all sub-folders, so "a/b/x.svg" counts as "x" whatever its
        // size or category.
        if (ext == ".svg" || ext == ".png")
            available.insert(it->path().stem().string());
    }
    for (const auto& [id, index] : MenuIconTable()) {
        const char* name = MenuIconName(index);
        ASSERT_NE(nullptr, name) << index;
        EXPECT_EQ(1u, available.count(name)) << name << " for command " << id;
    }
}

namespace {

// The display-name/pattern pairs of a "|"-separated filter ending in "||".
std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& filter)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    // Without the closing "||" there is nothing to parse, and the empty result makes the caller's
    // size check fail.
    if (filter.size() < 2 || filter.compare(filter.size() - 2, 2, "||") != 0)
        return pairs;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Stops at the terminator, which starts at size - 2. "A|*.a|B|*.b||" has 13 characters, so the
    // bars at 1, 5 and 7 split off A, *.a and B, and the one at 11 ends the loop. A search that
    // finds nothing ends it too, since npos is the largest value.
    for (std::size_t bar; (bar = filter.find('|', start)) < filter.size() - 2;) {
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    // The last part has no bar of its own before the terminator; in that example it is the 3
    // characters from 8, "*.b".
    parts.push_back(filter.substr(start, filter.size() - 2 - start));
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        pairs.emplace_back(parts[i], parts[i + 1]);
    // An odd count means a name without a pattern. The pairs may then be shifted, so all are
    // dropped rather than returned half right.
    if (parts.size() % 2 != 0)
        pairs.clear();
    return pairs;
}

// The search resumes one character after each hit, so overlapping matches would count separately.
int CountOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

} // namespace

TEST(StringTable, UnknownIdsAreAbsent)
{
    EXPECT_EQ(nullptr, LoadString(0));
    EXPECT_EQ(nullptr, LoadString(-1));
    // The id right after the last label must be free, so a label added there without moving the
    // range end is caught.
    EXPECT_EQ(nullptr, LoadString(IDS_ACTION_LABEL_LAST + 1));
}

// Callers pick a filter by its 1-based index and take the default extension
// from the next string id.
TEST(StringTable, FiltersParseAndTheirIndicesPointWhereCallersExpect)
{
    struct Case
    {
        int filterId;
        int index;
        const char* name;
        const char* defaultExt;
    };
    const Case cases[] = {
        {IDS_FILTER_FILES, 6, "All Files (*.*)", "xml"},
        {IDS_FILTER_PROJECTS, 1, "Orvane Projects (*.xpr)", "xpr"},
    };
    for (const Case& c : cases) {
        const char* filter = LoadString(c.filterId);
        ASSERT_NE(nullptr, filter) << c.filterId;
        const auto pairs = FilterPairs(filter);
        // Must come before the subscript: index 6 needs at least six pairs and reads pairs[5].
        ASSERT_GE(pairs.size(), static_cast<std::size_t>(c.index)) << filter;
        EXPECT_EQ(c.name, pairs[static_cast<std::size_t>(c.index) - 1].first);
        for (const auto& [name, pattern] : pairs) {
            EXPECT_FALSE(name.empty()) << filter;
            // Each pattern must start with '*', which also shows up names and patterns that have
            // changed places.
            EXPECT_EQ(0u, pattern.find('*')) << pattern;
        }
        ASSERT_NE(nullptr, LoadString(c.filterId + 1));
        EXPECT_STREQ(c.defaultExt, LoadString(c.filterId + 1));
    }
}

// Texts handed to a printf-style formatter must hold exactly the arguments
// the callers pass, and no other conversion.
TEST(StringTable, FormatStringsTakeTheirArguments)
{
    const std::pair<int, int> formats[] = {
        {ID_INDICATOR_POSITION, 2},
        {IDS_CANNOT_FIND_STRING, 1},
        {IDS_UNDO_LABELLED, 1},
        {IDS_REDO_LABELLED, 1},
        {IDS_UNDO, 0},
        {IDS_REDO, 0},
    };
    for (const auto& [id, args] : formats) {
        const char* text = LoadString(id);
        ASSERT_NE(nullptr, text) << id;
        EXPECT_EQ(args, CountOf(text, "%s")) << text;
        // The two counts together rule out other conversions: "%s, %s" gives 2 and 2, while a
        // further "%d" or "%%" would raise only the second.
        EXPECT_EQ(args, CountOf(text, "%")) << text;
    }
    // The pane is sized from this text: its trailing padding must survive
    // editors and formatters that strip trailing blanks.
    const std::string position = LoadString(ID_INDICATOR_POSITION);
    // Demands exactly ten trailing blanks: if the last visible character is at index 19, the size
    // must be 30, which leaves indices 20 to 29 for padding.
    EXPECT_EQ(position.find_last_not_of(' ') + 11, position.size());
}

TEST(StringTable, EveryUndoActionHasALabel)
{
    std::set<std::string> labels;
    for (int id = IDS_ACTION_LABEL_FIRST; id <= IDS_ACTION_LABEL_LAST; ++id) {
        const char* label = LoadString(id);
        ASSERT_NE(nullptr, label) << id;
        EXPECT_STRNE("", label) << id;
        // The set holds std::string, so equal wording is caught even when the two labels lie at
        // different addresses.
        EXPECT_TRUE(labels.insert(label).second) << label;
    }
}

TEST(StringTable, DocumentStringHasSevenFields)
{
    const char* text = LoadString(IDR_DOCUMENT);
    ASSERT_NE(nullptr, text);
    // Six line breaks separate seven fields, and an empty field still counts through its break.
    EXPECT_EQ(6, CountOf(text, "\n"));
    EXPECT_NE(nullptr, LoadString(IDS_APP_TITLE));
}

// Every menu item has a status-bar prompt; a tool tip, when the string has
// one, follows the line break and is not part of the prompt.
TEST(StringTable, EveryMenuCommandHasAPrompt)
{
    // The context menu is walked too, as it may hold commands that the two menu bars lack.
    for (int menu : {IDR_MAINFRAME, IDR_DOCUMENT, IDR_CONTEXT_EDIT}) {
        for (const auto& [id, text] : CommandTexts(menu)) {
            EXPECT_FALSE(CommandPrompt(id).empty()) << text;
            EXPECT_EQ(std::string_view::npos, CommandPrompt(id).find('\n')) << text;
        }
    }
    // Samples with fixed wording show that a string is cut at the line break, with the prompt
    // before it and the tool tip after it.
    EXPECT_EQ("Find text inside multiple files", CommandPrompt(ID_SEARCH_FIND_IN_FILES));
    EXPECT_EQ("Find In Files", CommandToolTip(ID_SEARCH_FIND_IN_FILES));
    EXPECT_EQ("Show or hide the tag properties window", CommandPrompt(ID_VIEW_PROPERTIES));
    EXPECT_EQ("Toggle Tag Properties", CommandToolTip(ID_VIEW_PROPERTIES));
    // An indicator's id must yield an empty prompt rather than its pane text.
    EXPECT_TRUE(CommandPrompt(ID_INDICATOR_OVR).empty());
    EXPECT_STREQ("Ready", LoadString(IDS_IDLE_MESSAGE));
}

TEST(TextViewKeys, RedoHasBothItsKeys)
{
    std::set<std::string> redoKeys;
    for (const Accelerator& accel : TextViewAccelerators()) {
        if (accel.id == ID_EDIT_REDO)
            redoKeys.insert(accel.keys);
    }
    // Compared as a set, so the order of the two bindings in the table does not matter, but a
    // missing or additional key fails.
    EXPECT_EQ((std::set<std::string>{"Ctrl+Y", "Ctrl+Shift+Z"}), redoKeys);
}
