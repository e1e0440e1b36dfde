#include "app/CommandLine.h"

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

TEST(CommandLine, EveryPathInOrderAndProjectsOnlyForExactLowerCaseXpr)
{
    struct Case
    {
        QStringList arguments;
        QStringList requests;
    };
    const Case cases[] = {
        {{}, {}},
        {{QString()}, {}},
        {{QStringLiteral("a.xpr")}, {"p:a.xpr"}},
        {{QStringLiteral("/p/work/a.xpr")}, {"p:/p/work/a.xpr"}},
        {{QStringLiteral("a.XPR")}, {"d:a.XPR"}},
        {{QStringLiteral("a.xpr.bak")}, {"d:a.xpr.bak"}},
        {{QStringLiteral("/p/dir.xpr/file")}, {"d:/p/dir.xpr/file"}},
        {{QStringLiteral("/p/dir.x/file")}, {"d:/p/dir.x/file"}},
        {{QStringLiteral("page.html")}, {"d:page.html"}},
        {{QStringLiteral("a.xml"), QString(), QStringLiteral("s.xpr"), QStringLiteral("b.css")},
         {"d:a.xml", "p:s.xpr", "d:b.css"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(ParseCommandLine(c.arguments)), c.requests)
            << c.arguments.join(u' ').toStdString();
}
