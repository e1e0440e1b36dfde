#pragma once
// What the command line asks for: nothing, a project, or a document.

#include <QString>
#include <QStringList>

struct CommandLineRequest
{
    enum Action { None, OpenProject, OpenDocument };
    Action action = None;
    QString path;
};

// arguments excludes the program name. One optional path; an extension of
// exactly "xpr" (letter case counts) names a project.
CommandLineRequest ParseCommandLine(const QStringList& arguments);
