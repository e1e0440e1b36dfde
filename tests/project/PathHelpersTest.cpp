/*
 * Checks how a path string is cut into directory, file name and extension, and that a closing
 * separator is added just once. Results are turned into std::string so that they compare with the
 * table's plain C strings.
 */
#include "project/PathHelpers.h"

#include <gtest/gtest.h>

TEST(PathHelpers, SplitsOnTheLastSeparatorAndDot)
{
    struct Case
    {
        const char* path;
        const char* directory;
        const char* fileName;
        const char* extension;
    };
    // Directory plus file name gives back the whole path in every row. A dot before the last
    // separator starts no extension, so "/home/dir.x/file" has none.
    const Case cases[] = {
        {"/home/u/a.xml", "/home/u/", "a.xml", "xml"},
        {"/home/u/a.tar.gz", "/home/u/", "a.tar.gz", "gz"},
        {"/home/dir.x/file", "/home/dir.x/", "file", ""},
        {"a.XPR", "", "a.XPR", "XPR"},
        {"noext", "", "noext", ""},
        {"/home/u/", "/home/u/", "", ""},
        {"/home/u/.hidden", "/home/u/", ".hidden", "hidden"},
        {"trailing.", "", "trailing.", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(DirectoryPart(path).toStdString(), c.directory) << c.path;
        EXPECT_EQ(FileNamePart(path).toStdString(), c.fileName) << c.path;
        EXPECT_EQ(ExtensionPart(path).toStdString(), c.extension) << c.path;
    }
}

TEST(PathHelpers, AddBackslashAddsOneSeparator)
{
    EXPECT_EQ(AddBackslash(QStringLiteral("/tmp")), QStringLiteral("/tmp/"));
    EXPECT_EQ(AddBackslash(QStringLiteral("/tmp/")), QStringLiteral("/tmp/"));
    // An empty path does not end in a separator either, so it becomes "/".
    EXPECT_EQ(AddBackslash(QString()), QStringLiteral("/"));
}
