/*
 * Connects an editable combo box to a CMruList and a settings store. The setters record section,
 * format and size; RebuildList makes a list from them, Load fills it from the store and Refill
 * copies it into the drop-down. After a change of section or format, Save rebuilds the list first,
 * so the entries are written under the new names.
 */
#include "framework/MruComboBox.h"

#include "framework/MruList.h"
#include "framework/SettingsStore.h"

#include <algorithm>
#include <utility>

CMruComboBox::CMruComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // Comes first: making the box editable creates a completer, which is then removed.
    setEditable(true);
    // The history is offered only through the drop-down list, and only Add
    // decides what enters it.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
}

CMruComboBox::~CMruComboBox()
{
    // The store must still exist at this point, because Save writes to it.
    if (m_saveOnDestroy)
        Save();
}

void CMruComboBox::SetStore(SettingsStore& store)
{
    m_store = &store;
}

SettingsStore& CMruComboBox::Store() const
{
    // Resolved late, so a combo made before the application installs its
    // store still uses that store.
    return m_store ? *m_store : TheSettingsStore();
}

void CMruComboBox::SetSection(const QString& section)
{
    m_section = section;
    m_settingsChanged = true;
}

void CMruComboBox::SetEntryFormat(const QString& format)
{
    if (!format.contains(QLatin1String("%d")))
        return;
    m_entryFormat = format;
    m_settingsChanged = true;
}

int CMruComboBox::SetMaxEntries(int n)
{
    if (n <= 0)
        return -1;
    const bool hadList = m_list != nullptr;
    const int previous = m_maxEntries;
    // The new size stays recorded even when the list cannot be built yet and the result is -1.
    m_maxEntries = n;
    if (!RebuildList())
        return -1;
    return hadList ? previous : 0;
}

bool CMruComboBox::SetRefillOnAdd(bool flag)
{
    return std::exchange(m_refillOnAdd, flag);
}

bool CMruComboBox::SetSaveOnAdd(bool flag)
{
    return std::exchange(m_saveOnAdd, flag);
}

bool CMruComboBox::IsUsable() const
{
    return !m_section.isEmpty() && m_entryFormat.contains(QLatin1String("%d"))
        && m_maxEntries > 0;
}

bool CMruComboBox::SetUp(const QString& section, const QString& format, int maxEntries)
{
    SetSection(section);
    SetEntryFormat(format);
    SetMaxEntries(maxEntries);
    // Follows the setters, since Load builds its list from their values; if they are not usable it
    // reads nothing and returns false.
    const bool loaded = Load();
    Refill();
    return loaded;
}

bool CMruComboBox::Load()
{
    if (!RebuildList())
        return false;
    m_list->ReadList(Store());
    return true;
}

void CMruComboBox::Refill()
{
    const QString typed = currentText();
    clear();
    if (m_list) {
        for (const QString& entry : m_list->Entries()) {
            // Free slots are left out, so the drop-down can be shorter than the list.
            if (!entry.isEmpty())
                addItem(entry);
        }
    }
    // Adding the first item made it current and replaced the typed text.
    setEditText(typed);
}

bool CMruComboBox::Add(const QString& text)
{
    if (!m_list && !RebuildList())
        return false;
    m_list->Add(text);
    if (m_refillOnAdd)
        Refill();
    if (m_saveOnAdd)
        Save();
    return true;
}

bool CMruComboBox::Save()
{
    if (!m_list || !IsUsable())
        return false;
    if (m_settingsChanged && !RebuildList())
        return false;
    m_list->WriteList(Store());
    return true;
}

QStringList CMruComboBox::Entries() const
{
    return m_list ? m_list->Entries() : QStringList();
}

bool CMruComboBox::RebuildList()
{
    // Checked before the old list is touched, so a failure leaves it in place.
    if (!IsUsable())
        return false;
    QStringList kept;
    if (m_list) {
        // Shrinking from 10 to 3 entries keeps slots 0 to 2, the most recent.
        const int count = std::min(m_list->Size(), m_maxEntries);
        kept = m_list->Entries().mid(0, count);
        m_list.reset();
    }
    m_list = std::make_unique<CMruList>(m_section, m_entryFormat, m_maxEntries);
    // Oldest first, so the most recent ends up in slot 0 again.
    for (auto it = kept.crbegin(); it != kept.crend(); ++it)
        m_list->Add(*it);
    m_settingsChanged = false;
    return true;
}
