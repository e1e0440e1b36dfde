#pragma once
// The most-recently-used list behind a history field: a fixed number of
// slots, slot 0 the most recent, an empty slot free. Entries are kept in a
// settings section under names made from a format holding "%d" (1-based).

#include <QString>
#include <QStringList>

class SettingsStore;

class CMruList
{
public:
    // A history field matches its entries ignoring letter case; a list of
    // file paths matches them exactly, as the file system does.
    CMruList(QString section, QString entryFormat, int size,
             Qt::CaseSensitivity matching = Qt::CaseInsensitive);

    // Puts text into slot 0. An equal entry moves up and takes the new
    // letter case; otherwise the last slot is dropped.
    void Add(const QString& text);
    // Closes the gap: the later entries move up and the last slot empties.
    void Remove(int slot);

    // Missing values leave their slots empty.
    void ReadList(const SettingsStore& store);
    // Empty slots delete their values, so nothing stale outlives a shorter list.
    void WriteList(SettingsStore& store) const;

    int Size() const { return int(m_slots.size()); }
    const QString& operator[](int slot) const { return m_slots[slot]; }
    const QStringList& Entries() const { return m_slots; }
    // The value name of a slot: the format with its "%d" filled with slot + 1.
    QString ValueName(int slot) const;

private:
    QString m_section;
    QString m_entryFormat;
    QStringList m_slots;
    Qt::CaseSensitivity m_matching;
};
