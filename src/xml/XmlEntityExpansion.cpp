/*
 * Works out what entity references would expand to without expanding them. Of gathers the internal
 * entities of a document's DTDs into a table and sizes them by recursion, remembering each result.
 * XmlExpansionBound then adds the stored size at each reference the scanner reports and compares
 * the sum with the offset reached. It holds a reference to the sizes, so they must outlive it.
 */
#include "xml/XmlEntityExpansion.h"

#include <libxml/entities.h>
#include <libxml/hash.h>
#include <libxml/tree.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();

// Stops at kUnbounded where a plain sum would wrap round to a small number.
std::uint64_t Add(std::uint64_t a, std::uint64_t b)
{
    return a > kUnbounded - b ? kUnbounded : a + b;
}

struct Declared
{
    const xmlChar* content = nullptr;
    std::uint64_t size = 0;
    // Sizing marks an entity whose text is still being walked, so the recursion ends when it meets
    // that entity again.
    enum class State : unsigned char { Unsized, Sizing, Sized } state = State::Unsized;
};

using Table = std::unordered_map<std::string, Declared>;

// The bytes the replacement text expands to: its own, with each reference
// to a declared entity counted as that entity's size.
std::uint64_t SizeOf(Table& table, Declared& entity)
{
    if (entity.state == Declared::State::Sized)
        return entity.size;
    if (entity.state == Declared::State::Sizing)
        return kUnbounded;  // a loop, which the parser refuses anyway
    entity.state = Declared::State::Sizing;
    std::uint64_t size = 0;
    const char* p = reinterpret_cast<const char*>(entity.content);
    // If a is "xx" and b is "&a;&a;!", b comes to 2 + 2 + 1 = 5. A null content counts as 0.
    while (p && *p) {
        const char* amp = p;
        while (*amp && *amp != '&')
            ++amp;
        size += std::uint64_t(amp - p);
        if (!*amp)
            break;
        const char* semicolon = amp + 1;
        while (*semicolon && *semicolon != ';' && *semicolon != '&')
            ++semicolon;
        const auto found = *semicolon == ';' && amp[1] != '#'
            ? table.find(std::string(amp + 1, std::size_t(semicolon - amp - 1)))
            : table.end();
        if (found != table.end()) {
            size = Add(size, SizeOf(table, found->second));
            p = semicolon + 1;
        } else {
            // Counts the '&' alone and goes on right after it, so an undeclared "&lt;" comes to 1
            // + 3 = 4 bytes, its length as written.
            size += 1;
            p = amp + 1;
        }
    }
    entity.size = size;
    entity.state = Declared::State::Sized;
    return size;
}

struct Collecting
{
    Table table;
    bool external = false;
};

void Collect(void* payload, void* data, const xmlChar* name)
{
    auto* collecting = static_cast<Collecting*>(data);
    const auto* entity = static_cast<const xmlEntity*>(payload);
    // Other kinds, such as parameter entities, are passed over. try_emplace keeps the entry
    // already there, which is what makes the order of the scans matter.
    if (entity->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY)
        collecting->external = true;
    else if (entity->etype == XML_INTERNAL_GENERAL_ENTITY)
        collecting->table.try_emplace(reinterpret_cast<const char*>(name),
                                      Declared{entity->content});
}

}  // namespace

std::optional<XmlEntitySizes> XmlEntitySizes::Of(const _xmlDoc* doc)
{
    Collecting collecting;
    // The internal subset first: its declarations win over the external's.
    for (const xmlDtd* dtd : {doc ? doc->intSubset : nullptr, doc ? doc->extSubset : nullptr}) {
        if (dtd && dtd->entities)
            xmlHashScan(static_cast<xmlHashTablePtr>(dtd->entities), &Collect, &collecting);
    }
    // One external entity is enough to give no sizes, even if nothing refers to it.
    if (collecting.external)
        return std::nullopt;
    XmlEntitySizes sizes;
    for (auto& [name, entity] : collecting.table) {
        // SizeOf looks names up but adds none, so walking the table while it recurses is sound.
        sizes.m_sizes.emplace(name, SizeOf(collecting.table, entity));
        sizes.m_longestName = std::max(sizes.m_longestName, name.size());
    }
    return sizes;
}

std::uint64_t XmlEntitySizes::Size(std::string_view name) const
{
    // A name that is not in the table adds nothing to the sum.
    const auto found = m_sizes.find(name);
    return found == m_sizes.end() ? 0 : found->second;
}

bool XmlExpansionBound::Referenced(std::string_view name, std::uint64_t offset)
{
    m_expanded = Add(m_expanded, m_sizes.Size(name));
    // Tested by division before multiplying, so offset * kRatio cannot overflow. At offset
    // 1,000,000 the limit is 10,000,000 + 67,108,864 = 77,108,864 bytes.
    const std::uint64_t read = offset > (kUnbounded - kAllowance) / kRatio ? kUnbounded
                                                                           : offset * kRatio;
    return m_expanded <= Add(read, kAllowance);
}
