/*
 * Builds QMenu trees from the static menu tables, with the command actions shared through
 * CommandActions as their items. LoadMenu fills the tree recursively and also keeps its popups in
 * one flat list, which serves both to connect their refresh and to find a command at any depth.
 * Icons come afterwards: AttachMenuIcons walks the icon table and lets SetItemIcon pick out the
 * commands this tree contains, so it has to run after LoadMenu.
 */
#include "mainframe/IconMenu.h"

#include "framework/CommandActions.h"
#include "mainframe/MenuPrompts.h"
#include "resources/MenuTables.h"
#include "resources/StringTable.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

#include <functional>

namespace {

// Label without its key text, mnemonics or trailing dots: what a tool tip shows.
QString PlainLabel(const QString& text)
{
    // "&Open...\tCtrl+O" becomes "&Open...", then "Open...", then "Open". The key text has to go
    // first, or the dots would not be at the end.
    QString label = text.section(u'\t', 0, 0);
    label.remove(u'&');
    if (label.endsWith(QLatin1String("...")))
        label.chop(3);
    return label;
}

QString FromView(std::string_view text)
{
    // A string_view need not end in a zero byte, so the size goes along.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

CIconMenu::CIconMenu(CommandActions& commands, QWidget* owner)
    : m_commands(commands), m_owner(owner)
{
}

CIconMenu::~CIconMenu()
{
    // Submenus are children of the menu they were added to and go with it. The owner must still
    // exist here, as its own end would delete these menus first.
    qDeleteAll(m_topLevel);
}

bool CIconMenu::LoadMenu(int resourceId)
{
    // Looked up before anything is deleted: an unknown id leaves the present tree and its id as
    // they were.
    const std::vector<Resources::MenuItem>* table = Resources::LoadMenuTable(resourceId);
    if (!table)
        return false;
    qDeleteAll(m_topLevel);
    m_topLevel.clear();
    m_popups.clear();
    m_resourceId = resourceId;

    // A named std::function, so that the lambda can call itself for nested popups.
    std::function<void(QMenu*, const std::vector<Resources::MenuItem>&)> fill =
        [&](QMenu* menu, const std::vector<Resources::MenuItem>& items) {
            for (const Resources::MenuItem& item : items) {
                switch (item.kind) {
                case Resources::MenuItem::Separator:
                    menu->addSeparator();
                    break;
                case Resources::MenuItem::Popup: {
                    QMenu* sub = menu->addMenu(QString::fromUtf8(item.text));
                    m_popups.append(sub);
                    fill(sub, item.items);
                    break;
                }
                case Resources::MenuItem::Command: {
                    const QString text = QString::fromUtf8(item.text);
                    QAction* action = m_commands.Action(item.id, text);
                    const std::string_view tip = Resources::CommandToolTip(item.id);
                    action->setToolTip(tip.empty() ? PlainLabel(text) : FromView(tip));
                    // Menus and toolbar buttons hand this to the status bar
                    // while the pointer is on them.
                    action->setStatusTip(FromView(Resources::CommandPrompt(item.id)));
                    menu->addAction(action);
                    break;
                }
                }
            }
        };

    for (const Resources::MenuItem& top : *table) {
        auto* menu = new QMenu(QString::fromUtf8(top.text), m_owner);
        m_topLevel.append(menu);
        m_popups.append(menu);
        fill(menu, top.items);
    }
    // Each popup refreshes its commands just before it opens.
    for (QMenu* popup : std::as_const(m_popups)) {
        // With the popup as context the connection ends when the popup is deleted, so a reload
        // leaves no old handlers.
        QObject::connect(popup, &QMenu::aboutToShow, popup,
                         [this, popup] { m_commands.UpdateMenu(popup); });
        if (m_owner)
            ShowPromptsOfGreyedItems(*popup, *m_owner);
    }
    return true;
}

bool CIconMenu::SetItemIcon(int command, const QIcon& icon)
{
    QAction* action = m_commands.Find(command);
    if (!action)
        return false;
    // A command may have an action through a toolbar alone, so finding the action does not prove
    // that this menu holds it.
    for (QMenu* popup : std::as_const(m_popups)) {
        if (popup->actions().contains(action)) {
            action->setIcon(icon);
            return true;
        }
    }
    return false;
}

QIcon CommandIcon(int command)
{
    for (const auto& [id, index] : Resources::MenuIconTable()) {
        // An entry without an icon name does not end the search; a command with no usable entry
        // gets a null icon.
        if (id != command)
            continue;
        if (const char* name = Resources::MenuIconName(index))
            return QIcon::fromTheme(QString::fromLatin1(name));
    }
    return {};
}

void AttachMenuIcons(CIconMenu& menu)
{
    for (const auto& [id, index] : Resources::MenuIconTable()) {
        if (const char* name = Resources::MenuIconName(index))
            menu.SetItemIcon(id, QIcon::fromTheme(QString::fromLatin1(name)));
    }
}
