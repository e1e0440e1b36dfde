#include "app/CommandLine.h"

#include "framework/PathHelpers.h"

CommandLineRequest ParseCommandLine(const QStringList& arguments)
{
    CommandLineRequest request;
    for (const QString& argument : arguments) {
        if (argument.isEmpty())
            continue;
        request.path = argument;
        break;
    }
    if (request.path.isEmpty())
        return request;
    request.action = ExtensionPart(request.path) == QLatin1String("xpr")
                         ? CommandLineRequest::OpenProject
                         : CommandLineRequest::OpenDocument;
    return request;
}
