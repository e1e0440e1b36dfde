#pragma once
// A recent-file list as the File menu shows it: full paths, newest first,
// kept in a settings section, matched exactly (two paths differing only in
// letter case are two files here), and written into the menu as numbered,
// shortened names.

#include "framework/MruList.h"

#include <QString>

class CCmdUI;
class SettingsStore;

class CRecentFileList
{
public:
    // Entry i is the command firstId + i; the item of firstId is the
    // placeholder that stands in the menu while the list is empty.
    CRecentFileList(int firstId, QString section, QString entryFormat, int size,
                    int maxDisplayLength);

    // Moves the path to the top, dropping the oldest entry when it is new.
    void Add(const QString& path);
    void Remove(int index);
    void ReadList(const SettingsStore& store) { m_list.ReadList(store); }
    void WriteList(SettingsStore& store) const { m_list.WriteList(store); }

    int GetSize() const { return m_list.Size(); }
    const QString& operator[](int index) const { return m_list[index]; }
    // The entries shown: those before the first empty slot.
    int Count() const;
    int FirstId() const { return m_firstId; }
    // -1 when the path is not in the list.
    int IndexOf(const QString& path) const { return m_list.Entries().indexOf(path); }

    // The item text of entry index: "&1 " ... "&0 " before the shortened
    // path, whose own "&" are doubled so they show.
    QString MenuText(int index, const QString& currentFolder) const;

    // The update handler of the list's commands: an entry's item shows its
    // text and is enabled; a command past the entries is disabled; while
    // the list is empty the placeholder is greyed with its own text.
    void UpdateMenu(CCmdUI& cmdUI);

private:
    CMruList m_list;
    int m_firstId;
    int m_maxDisplayLength;
    // The placeholder's text from the menu, remembered before the first
    // entry replaces it.
    QString m_placeholderText;
};

// The path as a menu shows it: the file name alone for a file in
// currentFolder, else the path cut to maxLength characters by replacing
// its leading folders with "...", though never to less than the file name.
QString RecentDisplayName(const QString& path, const QString& currentFolder, int maxLength);
