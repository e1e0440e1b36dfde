/*
 * Hashes each name to a slot and steps on from there until it meets the name or an empty slot.
 * Insert grows the table before it picks a slot, since growing moves names to other slots.
 */
#include "xml/XmlNameSet.h"

#include <cstring>

std::uint64_t XmlNameSet::Hash(std::string_view name)
{
    // FNV-1a, then mixed so the low bits used for the slot depend on all.
    std::uint64_t hash = 1469598103934665603ull;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

std::string_view XmlNameSet::At(std::uint64_t slot) const
{
    const char* start = m_names.data() + (slot - 1);
    // Names must hold no zero byte: the first one ends the name here.
    return std::string_view(start, std::strlen(start));
}

std::size_t XmlNameSet::Find(std::string_view name, std::uint64_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = std::size_t(hash) & mask;
    // Ends because Insert keeps at least half the slots empty; the mask wraps rightly because the
    // size is a power of two.
    while (m_slots[i] != 0 && At(m_slots[i]) != name)
        i = (i + 1) & mask;
    return i;
}

bool XmlNameSet::Contains(std::string_view name) const
{
    return !m_slots.empty() && m_slots[Find(name, Hash(name))] != 0;
}

bool XmlNameSet::Insert(std::string_view name)
{
    // With 64 slots the 33rd name gives 66 > 64 and doubles the table.
    if ((m_count + 1) * 2 > m_slots.size())
        Grow();
    const std::size_t i = Find(name, Hash(name));
    if (m_slots[i] != 0)
        return false;
    m_slots[i] = m_names.size() + 1;
    m_names.append(name);
    m_names.push_back('\0');
    ++m_count;
    return true;
}

void XmlNameSet::Grow()
{
    std::vector<std::uint64_t> old;
    old.swap(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, 0);
    for (const std::uint64_t slot : old) {
        if (slot != 0)
            m_slots[Find(At(slot), Hash(At(slot)))] = slot;
    }
}
