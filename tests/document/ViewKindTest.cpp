/*
 * Checks how a views string selects view kinds and how records of them are kept. The string is
 * read by position against the list from MakeViewKinds, so "s-b" leaves out the second kind and
 * gives Source and Browser. Records go through the same list: a kind is accepted once, found by
 * its listed name, and can then be marked stale with the others.
 */
#include "document/ViewKind.h"

#include <gtest/gtest.h>

TEST(ViewKinds, OfferedKindsFollowTheViewsString)
{
    const ViewKindList kinds = MakeViewKinds();
    const struct
    {
        const char* views;
        QStringList offered;
    } cases[] = {
        {"sxb", {"Source", "XML Tree", "Browser"}},
        {"sx-", {"Source", "XML Tree"}},
        {"s--", {"Source"}},
        {"s-b", {"Source", "Browser"}},
        {"--b", {"Browser"}},
        {"---", {}},
        // Positions past a short views string count as offered.
        {"s", {"Source", "XML Tree", "Browser"}},
        {"-", {"XML Tree", "Browser"}},
    };
    for (const auto& c : cases) {
        // Every file gets the default entry's views.
        const FileTypeTable table{{QString(), QString::fromLatin1(c.views), 0}};
        EXPECT_EQ(OfferedKinds(table, kinds, QStringLiteral("/d/a.xml")), c.offered) << c.views;
    }
}

TEST(ViewKinds, ViewRecordsAreKeptPerKindOnce)
{
    const ViewKindList kinds = MakeViewKinds();
    ViewRecords records;
    ViewKind tree(QStringLiteral("anything"), QStringLiteral("CXMLTreeView"), false);
    tree.stale = false;
    EXPECT_TRUE(records.RegisterViewRecord(kinds, tree));
    ASSERT_NE(records.Find(QStringLiteral("XML Tree")), nullptr);
    EXPECT_FALSE(records.RegisterViewRecord(kinds, tree));
    // A class name that is not in the list is refused, so the count below stays at 1.
    const ViewKind unknown(QStringLiteral("x"), QStringLiteral("CUnknownView"), false);
    EXPECT_FALSE(records.RegisterViewRecord(kinds, unknown));
    EXPECT_EQ(records.Count(), 1);

    records.MarkViewsStale();
    EXPECT_TRUE(records.Find(QStringLiteral("XML Tree"))->stale);
}
