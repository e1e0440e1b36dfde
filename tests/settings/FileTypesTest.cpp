/*
 * Checks how a file's path selects an entry in the file type table, and what that entry then
 * decides: the views, the syntax kind and whether a source view is offered. The first test covers
 * the matching of one extension against a comma-separated list, and the second runs whole paths
 * through the lookups that depend on such lists. An entry with no extensions is the default, used
 * for its views when nothing else matches.
 */
#include "settings/FileTypes.h"

#include <gtest/gtest.h>

namespace {

FileTypeTable Table(std::vector<FileTypeEntry> entries)
{
    return entries;
}

const FileTypeEntry kDefault{QString(), QStringLiteral("sxb"), 0};

} // namespace

TEST(FileTypes, ExtensionListsFollowTheTokenRule)
{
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
    const FileTypeTable table = Table({kDefault,
                                       {QStringLiteral("xml,xsl"), QStringLiteral("sx-"), 1},
                                       {QStringLiteral("htm, html"), QStringLiteral("s-b"), 1},
                                       {QStringLiteral("css"), QStringLiteral("s"), 4},
                                       {QStringLiteral("pdf"), QStringLiteral("--b"), 0},
                                       {QStringLiteral("xml"), QStringLiteral("s--"), 5}});
    const struct
    {
        const char* path;
        const char* views;
        int syntax;
        bool sourceOffered;
    } cases[] = {
        // The later of two entries listing xml wins.
        {"/d/a.xml", "s--", 5, true},
        {"/d/a.xsl", "sx-", 1, true},
        {"/d/a.XML", "sxb", 0, true},
        {"/d/README", "sxb", 0, true},
        {"/d/dir.xml/README", "sxb", 0, true},
        {"/d/page.html", "s-b", 1, true},
        {"/d/style.css", "s", 4, true},
        {"/d/doc.pdf", "--b", 0, false},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(ViewsForPath(table, path), QString::fromLatin1(c.views)) << c.path;
        EXPECT_EQ(SyntaxKindForPath(table, path), c.syntax) << c.path;
        EXPECT_EQ(SourceViewOffered(table, path), c.sourceOffered) << c.path;
    }
    // The default entry is never matched, even by an empty extension.
    EXPECT_FALSE(MatchFileType(table, QStringLiteral("/d/noext")).has_value());
    // Its colouring is not used for unmatched files.
    const FileTypeTable coloured = Table({{QString(), QStringLiteral("sxb"), 1}});
    EXPECT_EQ(SyntaxKindForPath(coloured, QStringLiteral("a.txt")), 0);
}
