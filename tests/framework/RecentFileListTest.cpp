/*
 * Checks a list of recent paths and the menu that shows it. The shortening of a path is tested
 * alone, from a table; the other tests fill a small list, change it and compare its slots, empty
 * ones included, through Entries. For the menu, Update sends one command through UpdateMenu and
 * returns the text and state its item would end with. The last test passes the list through a
 * settings store in memory.
 */
#include "framework/CmdUI.h"
#include "framework/RecentFileList.h"
#include "framework/SettingsStore.h"

#include <gtest/gtest.h>

namespace {

constexpr int kFirstId = 100;

CRecentFileList MakeList(int size = 4)
{
    return CRecentFileList(kFirstId, QStringLiteral("Recent File List"), QStringLiteral("File%d"),
                           size, 30);
}

// Goes by GetSize, the number of slots, not by Count, the number of paths, so a list of four with
// three paths yields a trailing "".
std::vector<std::string> Entries(const CRecentFileList& list)
{
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetSize(); ++i)
        entries.push_back(list[i].toStdString());
    return entries;
}

struct ItemState
{
    std::string text;
    bool enabled;
};

// The update of one command as a menu item showing itemText would get it.
ItemState Update(CRecentFileList& list, int index, const QString& itemText)
{
    CCmdUI ui(kFirstId + index, itemText);
    list.UpdateMenu(ui);
    // When UpdateMenu sets no text, the item keeps the one it had, so itemText stands in.
    return {ui.Text().value_or(itemText).toStdString(), ui.IsEnabled()};
}

TEST(RecentDisplayName, KeepsTheFileNameAndShortensTheFolders)
{
    struct Case
    {
        const char* path;
        const char* currentFolder;
        const char* shown;
    };
    // With a limit of 30 the leading folders go first: the index.html path has 44 characters,
    // "/.../website/pages/index.html" has 29, and keeping "/projects" as well would make 38. The
    // last case fills the 30 exactly.
    const Case cases[] = {
        {"/tmp/a.xml", "/home", "/tmp/a.xml"},
        // 30 characters exactly still fit.
        {"/home/user/site/pages/ab.xhtml", "/", "/home/user/site/pages/ab.xhtml"},
        {"/home/user/projects/website/pages/index.html", "/",
         "/.../website/pages/index.html"},
        {"/home/user/projects/website/pages/index.html", "/home/user/projects/website/pages",
         "index.html"},
        // A file in a folder below the current one is not "in" it.
        {"/home/user/projects/website/pages/index.html", "/home/user/projects",
         "/.../website/pages/index.html"},
        // A name of 25 characters still fits behind "/.../", one of 26 not.
        {"/srv/a/b/c/d/e/f/g/twenty-five-chars-nam.xml", "/", "/.../twenty-five-chars-nam.xml"},
        {"/srv/a/b/c/d/e/f/g/twenty-six-characters-.xml", "/", "twenty-six-characters-.xml"},
        {"/srv/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u.xml", "/",
         "/.../k/l/m/n/o/p/q/r/s/t/u.xml"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecentDisplayName(QString::fromUtf8(c.path), QString::fromUtf8(c.currentFolder),
                                    30)
                      .toStdString(),
                  c.shown)
            << c.path << " in " << c.currentFolder;
    }
}

TEST(RecentFileList, KeepsTheNewestFirstAndMatchesPathsExactly)
{
    CRecentFileList list = MakeList();
    // Five paths for four slots: the oldest, /d/a.xml, falls out.
    for (const char* path : {"/d/a.xml", "/d/b.xml", "/d/c.xml", "/d/d.xml", "/d/e.xml"})
        list.Add(QString::fromUtf8(path));
    EXPECT_EQ(Entries(list),
              (std::vector<std::string>{"/d/e.xml", "/d/d.xml", "/d/c.xml", "/d/b.xml"}));

    // Another letter case is another file; the same path moves up.
    list.Add(QStringLiteral("/d/C.xml"));
    EXPECT_EQ(Entries(list),
              (std::vector<std::string>{"/d/C.xml", "/d/e.xml", "/d/d.xml", "/d/c.xml"}));
    // Already in the last slot, so it moves to the front and nothing drops out.
    list.Add(QStringLiteral("/d/c.xml"));
    EXPECT_EQ(Entries(list),
              (std::vector<std::string>{"/d/c.xml", "/d/C.xml", "/d/e.xml", "/d/d.xml"}));

    // Takes out /d/C.xml; the entries behind it move up and the last slot becomes empty.
    list.Remove(1);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"/d/c.xml", "/d/e.xml", "/d/d.xml", ""}));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IndexOf(QStringLiteral("/d/D.xml")), -1);
}

TEST(RecentFileList, MenuItemsAreNumberedWithTheirAmpersandsDoubled)
{
    CRecentFileList list = MakeList();
    list.Add(QStringLiteral("/tmp/plain.xml"));
    list.Add(QStringLiteral("/tmp/R&D/Q&A.xml"));
    // A single & marks the key of a menu item, so those of the path are doubled to show as
    // themselves.
    EXPECT_EQ(list.MenuText(0, QStringLiteral("/")).toStdString(), "&1 /tmp/R&&D/Q&&A.xml");
    EXPECT_EQ(list.MenuText(1, QStringLiteral("/tmp")).toStdString(), "&2 plain.xml");

    // The tenth entry takes the digit 0.
    CRecentFileList ten = MakeList(10);
    // The newest comes first, so the path added first, 0.xml, ends at index 9.
    for (int i = 0; i < 10; ++i)
        ten.Add(QStringLiteral("/tmp/%1.xml").arg(i));
    EXPECT_EQ(ten.MenuText(9, QStringLiteral("/")).toStdString(), "&0 /tmp/0.xml");
}

TEST(RecentFileList, PlaceholderIsGreyedWithItsOwnTextWhileTheListIsEmpty)
{
    CRecentFileList list = MakeList();
    const QString placeholder = QStringLiteral("Recent File");
    const ItemState empty = Update(list, 0, placeholder);
    EXPECT_EQ(empty.text, "Recent File");
    EXPECT_FALSE(empty.enabled);

    list.Add(QStringLiteral("/a.xml"));
    const ItemState first = Update(list, 0, placeholder);
    EXPECT_TRUE(first.enabled);
    EXPECT_TRUE(QString::fromStdString(first.text).startsWith(QStringLiteral("&1 ")))
        << first.text;
    EXPECT_FALSE(Update(list, 1, {}).enabled);

    // The item now shows the entry; emptied again, the list puts the
    // placeholder's own text back.
    list.Remove(0);
    // The item text passed in is now the entry's, so the placeholder can come only from what the
    // list kept of an earlier update.
    const ItemState again = Update(list, 0, QString::fromStdString(first.text));
    EXPECT_EQ(again.text, "Recent File");
    EXPECT_FALSE(again.enabled);
}

TEST(RecentFileList, ReadsAndWritesItsSection)
{
    SettingsStore store;
    const QString section = QStringLiteral("Recent File List");
    // Value names count from 1, slots from 0: File1 fills slot 0.
    store.WriteProfileString(section, QStringLiteral("File1"), QStringLiteral("/x/one.xml"));
    store.WriteProfileString(section, QStringLiteral("File2"), QStringLiteral("/x/two.xml"));
    CRecentFileList list = MakeList();
    list.ReadList(store);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"/x/one.xml", "/x/two.xml", "", ""}));

    // A removed entry leaves no stale value behind.
    list.Remove(0);
    // two.xml has moved up to File1. If File2 stayed in the store, the next ReadList would find
    // the path twice.
    list.WriteList(store);
    EXPECT_EQ(store.GetProfileString(section, QStringLiteral("File1")).toStdString(),
              "/x/two.xml");
    EXPECT_FALSE(store.GetValue(section, QStringLiteral("File2")).has_value());
}

} // namespace
