#pragma once
// What the command line asks for: the projects and documents to open, in the
// order they were named.

#include <QString>
#include <QStringList>

#include <vector>

struct CommandLineRequest
{
    enum Action { OpenProject, OpenDocument };
    Action action = OpenDocument;
    QString path;
};

// arguments excludes the program name. Every non-empty argument is a path,
// made absolute against the working folder; an extension of exactly "xpr"
// (letter case counts) names a project.
std::vector<CommandLineRequest> ParseCommandLine(const QStringList& arguments);
