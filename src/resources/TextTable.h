#pragma once
// A table of texts by id, kept in id order so a look-up is a binary search;
// the order is checked when the program is compiled.

#include <algorithm>
#include <array>
#include <cstddef>

namespace Resources {

struct TextEntry
{
    int id;
    const char* text;
};

template <std::size_t N>
constexpr bool IsStrictlySortedById(const std::array<TextEntry, N>& table)
{
    for (std::size_t i = 1; i < N; ++i) {
        if (!(table[i - 1].id < table[i].id))
            return false;
    }
    return true;
}

// Null when the table has no text for id.
template <std::size_t N>
const char* TextById(const std::array<TextEntry, N>& table, int id)
{
    const auto it = std::lower_bound(table.begin(), table.end(), id,
                                     [](const TextEntry& entry, int key) { return entry.id < key; });
    return it == table.end() || it->id != id ? nullptr : it->text;
}

} // namespace Resources
