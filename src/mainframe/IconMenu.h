#pragma once
// A menu tree built from a menu table, its items being the shared command
// actions, so a command shows the same state and icon wherever it appears.

#include <QList>

#include <map>

class CommandActions;
class QIcon;
class QMenu;
class QWidget;

class CIconMenu
{
public:
    CIconMenu(CommandActions& commands, QWidget* owner);
    ~CIconMenu();
    CIconMenu(const CIconMenu&) = delete;
    CIconMenu& operator=(const CIconMenu&) = delete;

    // Builds the tree of the menu resource; false when there is none.
    bool LoadMenu(int resourceId);
    int ResourceId() const { return m_resourceId; }

    // The top-level popups, in menu-bar order.
    const QList<QMenu*>& TopLevel() const { return m_topLevel; }

    // Gives the command's item its icon; false when the command is not in
    // this menu.
    bool SetItemIcon(int command, const QIcon& icon);

private:
    CommandActions& m_commands;
    QWidget* m_owner;
    int m_resourceId = 0;
    QList<QMenu*> m_topLevel;
    QList<QMenu*> m_popups;
};

// The icon of each command in the menu icon table, from the icon theme.
void AttachMenuIcons(CIconMenu& menu);
QIcon CommandIcon(int command);
