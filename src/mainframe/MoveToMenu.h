#pragma once
// The explorer's "Move to" sub-menu: one item per open project, in the
// workspace's order, rebuilt each time it opens. Only the first seven can
// be chosen: the commands for them are all there are.

#include <QObject>
#include <QStringList>

#include <functional>

class CommandActions;
class QMenu;

class MoveToMenu : public QObject
{
    Q_OBJECT

public:
    MoveToMenu(CommandActions& commands, QMenu& popup, std::function<QStringList()> projects);

    void Rebuild();

private:
    CommandActions& m_commands;
    QMenu& m_popup;
    std::function<QStringList()> m_projects;
};

// Gives the "Move to" sub-menu below the top-level menus, if there is one,
// its MoveToMenu.
void AttachMoveToMenu(CommandActions& commands, const QList<QMenu*>& topLevel,
                      std::function<QStringList()> projects);
