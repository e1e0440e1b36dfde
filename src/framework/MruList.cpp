/*
 * Keeps a fixed number of strings in most-recent-first order and moves them to and from a settings
 * section. Add and Remove shift entries without changing the number of slots, and a slot's
 * position decides its value name.
 */
#include "framework/MruList.h"

#include "framework/SettingsStore.h"

#include <utility>

CMruList::CMruList(QString section, QString entryFormat, int size,
                   Qt::CaseSensitivity matching)
    : m_section(std::move(section))
    , m_entryFormat(std::move(entryFormat))
    , m_matching(matching)
{
    for (int i = 0; i < size; ++i)
        m_slots.append(QString());
}

void CMruList::Add(const QString& text)
{
    const int size = Size();
    if (size == 0)
        return;
    // The last slot is never searched: it is dropped either way.
    int found = size - 1;
    for (int i = 0; i < size - 1; ++i) {
        if (m_slots[i].compare(text, m_matching) == 0) {
            found = i;
            break;
        }
    }
    // The slots before the found one move down by one. Ignoring case, adding B to a, b, c finds
    // slot 1 and gives B, a, c; adding d gives d, a, b.
    for (int i = found; i > 0; --i)
        m_slots[i] = m_slots[i - 1];
    m_slots[0] = text;
}

void CMruList::Remove(int slot)
{
    if (slot < 0 || slot >= Size())
        return;
    m_slots.removeAt(slot);
    // The free slot added at the end keeps the size constant.
    m_slots.append(QString());
}

QString CMruList::ValueName(int slot) const
{
    // Only the first "%d" is a placeholder, as with a printf format.
    QString name = m_entryFormat;
    // "File%d" gives "File1" for slot 0.
    const qsizetype at = name.indexOf(QLatin1String("%d"));
    if (at >= 0)
        name.replace(at, 2, QString::number(slot + 1));
    return name;
}

void CMruList::ReadList(const SettingsStore& store)
{
    for (int i = 0; i < Size(); ++i)
        m_slots[i] = store.GetProfileString(m_section, ValueName(i));
}

void CMruList::WriteList(SettingsStore& store) const
{
    SettingsStore::Batch batch(store);
    for (int i = 0; i < Size(); ++i) {
        if (m_slots[i].isEmpty())
            store.DeleteValue(m_section, ValueName(i));
        else
            store.WriteProfileString(m_section, ValueName(i), m_slots[i]);
    }
}
