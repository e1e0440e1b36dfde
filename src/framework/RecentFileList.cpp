/*
 * Keeps recent paths in an MRU list and writes them into menu items. UpdateMenu turns a command id
 * into an index, checks it against Count and asks MenuText for the label, which RecentDisplayName
 * shortens.
 */
#include "framework/RecentFileList.h"

#include "framework/CmdUI.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

CRecentFileList::CRecentFileList(int firstId, QString section, QString entryFormat, int size,
                                 int maxDisplayLength)
    : m_list(std::move(section), std::move(entryFormat), size, Qt::CaseSensitive)
    , m_firstId(firstId)
    , m_maxDisplayLength(maxDisplayLength)
{
}

void CRecentFileList::Add(const QString& path)
{
    if (!path.isEmpty())
        m_list.Add(path);
}

void CRecentFileList::Remove(int index)
{
    m_list.Remove(index);
}

int CRecentFileList::Count() const
{
    int count = 0;
    while (count < GetSize() && !m_list[count].isEmpty())
        ++count;
    return count;
}

QString CRecentFileList::MenuText(int index, const QString& currentFolder) const
{
    QString name = RecentDisplayName(m_list[index], currentFolder, m_maxDisplayLength);
    name.replace(u'&', QStringLiteral("&&"));
    // The tenth entry gets 10 % 10 = 0. The name goes in last, so a "%1" inside it is not
    // replaced.
    return QStringLiteral("&%1 %2").arg((index + 1) % 10).arg(name);
}

void CRecentFileList::UpdateMenu(CCmdUI& cmdUI)
{
    const int index = cmdUI.m_nID - m_firstId;
    // Must happen before the first SetText below, which overwrites the menu's own wording.
    if (index == 0 && m_placeholderText.isEmpty())
        m_placeholderText = cmdUI.ItemText();
    if (index < 0 || index >= Count()) {
        if (index == 0 && !m_placeholderText.isEmpty())
            cmdUI.SetText(m_placeholderText);
        cmdUI.Enable(false);
        return;
    }
    cmdUI.SetText(MenuText(index, QDir::currentPath()));
    cmdUI.Enable(true);
}

QString RecentDisplayName(const QString& path, const QString& currentFolder, int maxLength)
{
    const QFileInfo file(path);
    const QString name = file.fileName();
    if (file.path() == currentFolder)
        return name;
    if (path.size() <= maxLength)
        return path;
    const QString ellipsis = QStringLiteral("/...");
    // The 1 is the slash before the name.
    if (ellipsis.size() + 1 + name.size() > maxLength)
        return name;
    // Whole folders go from the front until the rest fits behind the
    // ellipsis; the file name alone always does, as checked above.
    qsizetype from = path.indexOf(u'/', 1);
    // With maxLength 20, "/usr/share/docs/plan.txt" (24) first leaves 4 + 20 = 24, too long, then
    // 4 + 14 = 18, giving "/.../docs/plan.txt".
    while (from >= 0 && ellipsis.size() + (path.size() - from) > maxLength)
        from = path.indexOf(u'/', from + 1);
    return from >= 0 ? ellipsis + path.mid(from) : name;
}
