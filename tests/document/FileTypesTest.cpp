/*
 * Checks how a file's extension picks an entry from a table, and how that entry decides the
 * offered views, the syntax colouring and whether the source view is available. The lookups are
 * plain functions run over rows of cases, and a failure prints the list or path concerned. The
 * lookup test places an entry with an empty extension list first in its table, which serves files
 * that match nothing else. The last test covers the records kept per view kind, which are found by
 * the kind's name.
 */
#include "document/FileTypes.h"

#include <gtest/gtest.h>

namespace {

FileTypeTable Table(std::vector<FileTypeEntry> entries)
{
    return entries;
}

// The letters of the views string are read by position, and a dash withholds the kind at that
// place.
const FileTypeEntry kDefault{QString(), QStringLiteral("sxb"), 0};

} // namespace

TEST(FileTypes, ExtensionListsFollowTheTokenRule)
{
    // Spaces are dropped before comparing and case counts. An empty extension is found only where
    // a comma closes an empty token, as in ",xml" or "xml,,xsl"; the end of the list after "xml,"
    // adds no such token.
    const struct
    {
        const char* list;
        const char* extension;
        bool contains;
    } cases[] = {
        {"xml", "xml", true},         {"xml,xsl", "xsl", true},
        {"htm, html", "html", true},  {" x m l ", "xml", true},
        {"xml", "XML", false},        {"xmlx", "xml", false},
        {"", "", false},              {",xml", "", true},
        {"xml,", "", false},          {"xml,,xsl", "", true},
        {"a,b,c", "c", true},         {"a,b,c", "d", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtensionListContains(QString::fromLatin1(c.list), QString::fromLatin1(c.extension)),
                  c.contains)
            << '"' << c.list << "\" / \"" << c.extension << '"';
    }
}

TEST(FileTypes, LookupsByPath)
{
    const ViewKindList kinds = MakeViewKinds();
    const FileTypeTable table = Table({kDefault,
                                       {QStringLiteral("xml,xsl"), QStringLiteral("sx-"), 1},
                                       {QStringLiteral("htm, html"), QStringLiteral("s-b"), 1},
                                       {QStringLiteral("css"), QStringLiteral("s"), 4},
                                       {QStringLiteral("pdf"), QStringLiteral("--b"), 0},
                                       {QStringLiteral("xml"), QStringLiteral("s--"), 5}});
    // a.XML falls back to the default entry because case counts, and dir.xml/README does because a
    // dot in a directory name gives no extension.
    const struct
    {
        const char* path;
        QStringList offered;
        int syntax;
        bool sourceOffered;
    } cases[] = {
        // The later of two entries listing xml wins.
        {"/d/a.xml", {"Source"}, 5, true},
        {"/d/a.xsl", {"Source", "XML Tree"}, 1, true},
        {"/d/a.XML", {"Source", "XML Tree", "Browser"}, 0, true},
        {"/d/README", {"Source", "XML Tree", "Browser"}, 0, true},
        {"/d/dir.xml/README", {"Source", "XML Tree", "Browser"}, 0, true},
        {"/d/page.html", {"Source", "Browser"}, 1, true},
        // Positions past a short views string count as offered.
        {"/d/style.css", {"Source", "XML Tree", "Browser"}, 4, true},
        {"/d/doc.pdf", {"Browser"}, 0, false},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(OfferedKinds(table, kinds, path), c.offered) << c.path;
        EXPECT_EQ(SyntaxKindForPath(table, path), c.syntax) << c.path;
        EXPECT_EQ(SourceViewOffered(table, path), c.sourceOffered) << c.path;
    }
    // The default entry is never matched, even by an empty extension.
    EXPECT_FALSE(MatchFileType(table, QStringLiteral("/d/noext")).has_value());
    // Its colouring is not used for unmatched files.
    const FileTypeTable coloured = Table({{QString(), QStringLiteral("sxb"), 1}});
    EXPECT_EQ(SyntaxKindForPath(coloured, QStringLiteral("a.txt")), 0);
}

TEST(FileTypes, ViewRecordsAreKeptPerKindOnce)
{
    const ViewKindList kinds = MakeViewKinds();
    ViewRecords records;
    // The class name identifies the kind: registered as "anything", the record is found below as
    // "XML Tree".
    ViewKind tree(QStringLiteral("anything"), QStringLiteral("CXMLTreeView"), false);
    // Cleared so that the stale flag seen at the end is not simply carried over from this object.
    tree.stale = false;
    EXPECT_TRUE(records.RegisterViewRecord(kinds, tree));
    ASSERT_NE(records.Find(QStringLiteral("XML Tree")), nullptr);
    EXPECT_FALSE(records.RegisterViewRecord(kinds, tree));
    const ViewKind unknown(QStringLiteral("x"), QStringLiteral("CUnknownView"), false);
    EXPECT_FALSE(records.RegisterViewRecord(kinds, unknown));
    EXPECT_EQ(records.Count(), 1);

    records.MarkViewsStale();
    EXPECT_TRUE(records.Find(QStringLiteral("XML Tree"))->stale);
}
