#pragma once
// A set of byte strings kept compactly: the names one after another in one
// block, and an open-addressed table of where each starts. A document's
// millions of ID values then take little more than their own bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class XmlNameSet
{
public:
    // False when the name was there already.
    bool Insert(std::string_view name);
    bool Contains(std::string_view name) const;
    std::size_t Size() const { return m_count; }

private:
    static std::uint64_t Hash(std::string_view name);
    std::string_view At(std::uint64_t slot) const;
    // The slot holding name, or the empty one where it would go.
    std::size_t Find(std::string_view name, std::uint64_t hash) const;
    void Grow();

    std::string m_names;  // each name followed by a zero byte
    std::vector<std::uint64_t> m_slots;  // offset + 1 into m_names; 0: empty
    std::size_t m_count = 0;
};
