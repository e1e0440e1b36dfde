#include "app/CommandLine.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// "p:" for a project, "d:" for a document, in the order named.
QStringList Describe(const std::vector<CommandLineRequest>& requests)
{
    QStringList out;
    for (const CommandLineRequest& r : requests)
        out.append((r.action == CommandLineRequest::OpenProject ? QStringLiteral("p:")
                                                                : QStringLiteral("d:"))
                   + r.path);
    return out;
}

} // namespace

TEST(CommandLine, EveryPathInOrderAbsoluteAndProjectsOnlyForExactLowerCaseXpr)
{
    // "$" stands for the working folder, a new one the test goes into.
    QTemporaryDir work;
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("in")));
    const QString in = QDir::cleanPath(work.path()) + QStringLiteral("/in");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(in));
    struct Case
    {
        QStringList arguments;
        QStringList requests;
    };
    const Case cases[] = {
        {{}, {}},
        {{QString()}, {}},
        {{QStringLiteral("a.xpr")}, {"p:$/a.xpr"}},
        {{QStringLiteral("./sub/a.xpr")}, {"p:$/sub/a.xpr"}},
        {{QStringLiteral("../up.xml")}, {"d:" + work.path() + "/up.xml"}},
        {{QStringLiteral("/p/work/a.xpr")}, {"p:/p/work/a.xpr"}},
        {{QStringLiteral("/p/work/../a.xpr")}, {"p:/p/a.xpr"}},
        {{QStringLiteral("a.XPR")}, {"d:$/a.XPR"}},
        {{QStringLiteral("a.xpr.bak")}, {"d:$/a.xpr.bak"}},
        {{QStringLiteral("/p/dir.xpr/file")}, {"d:/p/dir.xpr/file"}},
        {{QStringLiteral("/p/dir.x/file")}, {"d:/p/dir.x/file"}},
        {{QStringLiteral("page.html")}, {"d:$/page.html"}},
        {{QStringLiteral("a.xml"), QString(), QStringLiteral("s.xpr"), QStringLiteral("b.css")},
         {"d:$/a.xml", "p:$/s.xpr", "d:$/b.css"}},
    };
    for (const Case& c : cases) {
        QStringList expected = c.requests;
        expected.replaceInStrings(QStringLiteral("$"), in);
        EXPECT_EQ(Describe(ParseCommandLine(c.arguments)), expected)
            << c.arguments.join(u' ').toStdString();
    }
    QDir::setCurrent(before);
}
