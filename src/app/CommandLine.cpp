/*
 * Turns each non-empty argument into one request, in order: "a.xpr" asks for a project, "a.XPR"
 * and "a.xml" for documents. No arguments give an empty list.
 */
#include "app/CommandLine.h"

#include "framework/PathHelpers.h"

std::vector<CommandLineRequest> ParseCommandLine(const QStringList& arguments)
{
    std::vector<CommandLineRequest> requests;
    for (const QString& argument : arguments) {
        if (argument.isEmpty())
            continue;
        requests.push_back({ExtensionPart(argument) == QLatin1String("xpr")
                                ? CommandLineRequest::OpenProject
                                : CommandLineRequest::OpenDocument,
                            AbsolutePath(argument)});
    }
    return requests;
}
