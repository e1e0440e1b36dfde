/*
 * Checks the string helpers that take paths apart, end a directory with a separator, cut lists of
 * patterns and match names against wildcards. The path tests loop over their rows in one test
 * body. The pattern and wildcard tests are parameterised instead, so each row of their tables runs
 * and fails as a test of its own.
 */
#include "framework/PathHelpers.h"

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
    // The directory keeps its final separator, so directory and file name joined give the path
    // back. The extension starts after the last dot of the file name: "a.tar.gz" gives "gz",
    // ".hidden" gives "hidden", and the dot in "dir.x" is ignored.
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
        // Converted so that the comparison with the char pointer is by content.
        EXPECT_EQ(DirectoryPart(path).toStdString(), c.directory) << c.path;
        EXPECT_EQ(FileNamePart(path).toStdString(), c.fileName) << c.path;
        EXPECT_EQ(ExtensionPart(path).toStdString(), c.extension) << c.path;
    }
}

TEST(PathHelpers, AddBackslashAddsOneSeparator)
{
    EXPECT_EQ(AddBackslash(QStringLiteral("/tmp")), QStringLiteral("/tmp/"));
    EXPECT_EQ(AddBackslash(QStringLiteral("/tmp/")), QStringLiteral("/tmp/"));
    // An empty path also gains the separator and so becomes the root directory.
    EXPECT_EQ(AddBackslash(QString()), QStringLiteral("/"));
}

namespace {

struct SplitCase
{
    QString list;
    // Empty pieces are kept, so ";;" gives three, and spaces are not trimmed.
    QStringList expected;
};

class SplitPatternsTest : public ::testing::TestWithParam<SplitCase>
{
};

// Each cut is made at the next comma while one remains, and at a semicolon only after that.
// "a,b;c" gives "a", then the rest "b;c" has no comma and splits into "b" and "c". In "a;b,c" the
// comma comes first, leaving "a;b" whole.
TEST_P(SplitPatternsTest, CutsAtCommasBeforeSemicolons)
{
    EXPECT_EQ(SplitPatterns(GetParam().list), GetParam().expected)
        << GetParam().list.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitPatternsTest,
    ::testing::Values(SplitCase{"*.xml;*.xsl", {"*.xml", "*.xsl"}},
                      SplitCase{"*.xml", {"*.xml"}},
                      SplitCase{"a,b;c", {"a", "b", "c"}},
                      SplitCase{"a;b,c", {"a;b", "c"}},
                      SplitCase{"a;b;c,d", {"a;b;c", "d"}},
                      SplitCase{"a,b,c", {"a", "b", "c"}},
                      SplitCase{"*.xml;", {"*.xml", ""}},
                      SplitCase{"*.xml,", {"*.xml", ""}},
                      SplitCase{";;", {"", "", ""}},
                      SplitCase{"", {""}},
                      SplitCase{"*.h, *.cpp", {"*.h", " *.cpp"}}));

struct WildcardCase
{
    // QString reads a char literal as UTF-8, so the two bytes C3 A9 form one character, which a
    // single question mark matches.
    QString name;
    QString pattern;
    bool expected;
};

class MatchesWildcardTest : public ::testing::TestWithParam<WildcardCase>
{
};

// The pattern has to cover the whole name and case is ignored. A question mark takes exactly one
// character, and a final ".*" also accepts a name without a dot, so "readme.*" matches "readme"
// but not "readmex".
TEST_P(MatchesWildcardTest, MatchesAsDirectoryListingsDo)
{
    const WildcardCase& c = GetParam();
    // A star may have to take more after a partial match: for "abcabd" and "*abd", the first "ab"
    // is followed by "c", so the star must grow to cover "abc" before the rest fits.
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.expected)
        << c.name.toStdString() << " ~ " << c.pattern.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, MatchesWildcardTest,
    ::testing::Values(WildcardCase{"file.xml", "*.xml", true},
                      WildcardCase{"FILE.XML", "*.xml", true},
                      WildcardCase{"name.XmL", "*.xML", true},
                      WildcardCase{"file.xmlx", "*.xml", false},
                      WildcardCase{"file.xsl", "*.xml", false},
                      WildcardCase{"xml", "*.xml", false},
                      WildcardCase{"a.txt", "?.txt", true},
                      WildcardCase{"ab.txt", "?.txt", false},
                      WildcardCase{"\xC3\xA9.txt", "?.txt", true},
                      WildcardCase{"readme", "readme.*", true},
                      WildcardCase{"README", "readme.*", true},
                      WildcardCase{"readme.txt", "readme.*", true},
                      WildcardCase{"readme.", "readme.*", true},
                      WildcardCase{"readmex", "readme.*", false},
                      WildcardCase{"Makefile", "*.*", true},
                      WildcardCase{".hidden", "*.*", true},
                      WildcardCase{"a.b.c", "*.*", true},
                      WildcardCase{"anything", "*", true},
                      WildcardCase{"abcabd", "*abd", true},
                      WildcardCase{"aaa", "a*a*a", true},
                      WildcardCase{"aa", "a*a*a", false},
                      WildcardCase{"report-2024.log", "report-????.*", true},
                      WildcardCase{"x", "", false},
                      WildcardCase{"a;b", "a;b", true}));

}  // namespace
