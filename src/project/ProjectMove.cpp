// Moving files and folders between folders and projects.
#include "project/Workspace.h"

#include "resources/commands.h"

bool Workspace::MoveToProject(int index)
{
    if (!CanMoveToProject(index))
        return false;
    return MoveItem(currentItem, projects[size_t(index)].get());
}

bool Workspace::CanMoveToProject(int index) const
{
    return currentItem && currentItem->kind != KindProject && index >= 0
           && index < kMoveToProjectCommands && size_t(index) < projects.size();
}

bool Workspace::MoveItem(CProjectItem* node, CProjectFolder* destination)
{
    if (!node || !destination || node->kind == KindProject)
        return false;
    // A folder cannot go inside itself.
    if (IsWithin(destination, *node))
        return false;
    std::unique_ptr<CProjectItem> clone = node->Clone();
    CProjectItem* moved = clone.get();
    // The documents go with the clone, so removing the node closes none and
    // a moved file's document follows it to its new place, changes and all.
    TakeOverDocuments(*node, *moved);
    const AddMode mode = node->kind == KindFile ? AddMove : AddAttach;
    if (!AddItem(clone, destination, mode, true, false)) {
        TakeOverDocuments(*moved, *node);
        return false;
    }
    if (node->project)
        node->project->MarkModified(true);
    RemoveItem(node, true);
    if (moved->project)
        moved->project->MarkModified(true);
    RehomeBelow(*destination);
    SelectItem(moved);
    return true;
}

void Workspace::RehomeBelow(CProjectFolder& folder)
{
    const QString base = folder.kind == KindProject ? folder.path : folder.FullPath();
    for (const auto& file : folder.files)
        file->project = folder.project;
    for (const auto& sub : folder.folders) {
        sub->project = folder.project;
        sub->isExternal = sub->path != base;
        RefreshShown(*sub);
        RehomeBelow(*sub);
    }
}
