#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, ProjectOnlyForExactLowerCaseXpr)
{
    struct Case
    {
        QStringList arguments;
        CommandLineRequest::Action action;
    };
    const Case cases[] = {
        {{}, CommandLineRequest::None},
        {{QString()}, CommandLineRequest::None},
        {{QStringLiteral("a.xpr")}, CommandLineRequest::OpenProject},
        {{QStringLiteral("/p/work/a.xpr")}, CommandLineRequest::OpenProject},
        {{QStringLiteral("a.XPR")}, CommandLineRequest::OpenDocument},
        {{QStringLiteral("a.xpr.bak")}, CommandLineRequest::OpenDocument},
        {{QStringLiteral("/p/dir.xpr/file")}, CommandLineRequest::OpenDocument},
        {{QStringLiteral("/p/dir.x/file")}, CommandLineRequest::OpenDocument},
        {{QStringLiteral("page.html")}, CommandLineRequest::OpenDocument},
    };
    for (const Case& c : cases) {
        const CommandLineRequest request = ParseCommandLine(c.arguments);
        EXPECT_EQ(request.action, c.action) << c.arguments.join(u' ').toStdString();
        if (c.action != CommandLineRequest::None) {
            EXPECT_EQ(request.path, c.arguments.front());
        }
    }
}
