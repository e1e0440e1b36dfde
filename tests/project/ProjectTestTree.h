/*
 * Builds project trees through the workspace's own calls and renders them as text. AddTestProject
 * hands a project to the workspace, then AddTestFolder and AddTestFile attach nodes below it with
 * AddItem, so a test tree goes through the same checks as any other attach. The workspace owns
 * what they return, and a refused attach gives null.
 */
#pragma once
// Building project trees and writing them out as one line each, so a test
// compares whole trees and a failure shows the difference.

#include "project/ProjectItem.h"
#include "project/Workspace.h"

#include <QStringList>

// "docs@/site/{a.xml@/site/docs/}" for a folder docs holding a.xml; an
// external folder is marked with '!'.
inline QString DumpTree(const CProjectFolder& folder)
{
    // Sub-folders come before files, each in stored order. The name of folder itself is not part
    // of the text.
    QStringList parts;
    for (const auto& sub : folder.folders) {
        parts << sub->name + u'@' + sub->path + (sub->isExternal ? u"!" : u"") + u'{'
                     + DumpTree(*sub) + u'}';
    }
    for (const auto& file : folder.files)
        parts << file->name + u'@' + file->path;
    return parts.join(u' ');
}

inline CProjectFolder* AddTestFolder(Workspace& workspace, CProjectFolder& parent,
                                     const QString& name, const QString& path)
{
    auto folder = std::make_unique<CProjectFolder>();
    folder->name = name;
    folder->path = path;
    // Read before the move below empties folder; it stays valid because only ownership changes
    // hands, not the object.
    CProjectFolder* added = folder.get();
    std::unique_ptr<CProjectItem> item = std::move(folder);
    return workspace.AddItem(item, &parent, AddAttach, false, false) ? added : nullptr;
}

inline std::unique_ptr<CProjectItem> MakeTestFile(const QString& name, const QString& path)
{
    auto file = std::make_unique<CProjectFile>();
    file->name = name;
    file->path = path;
    file->isNew = false;
    return file;
}

inline CProjectFile* AddTestFile(Workspace& workspace, CProjectFolder& parent,
                                 const QString& name, const QString& path)
{
    std::unique_ptr<CProjectItem> item = MakeTestFile(name, path);
    CProjectItem* added = item.get();
    return workspace.AddItem(item, &parent, AddAttach, false, false)
               ? static_cast<CProjectFile*>(added)
               : nullptr;
}

inline CProject* AddTestProject(Workspace& workspace, const QString& name, const QString& path)
{
    auto project = std::make_unique<CProject>();
    project->name = name;
    project->path = path;
    return workspace.AdoptProject(std::move(project));
}
