#pragma once
// A bound of our own on how far general entity references expand. libxml2
// bounds it itself only while its other limits hold (a text node, a CDATA
// section or an attribute value of at most 10 MB); lifting those for legal
// large documents lifts its bound on expansion too. So the DTD's entities
// are sized first, each as the text it expands to, and the references in
// the document are summed as its bytes stream by: past ten times the text
// read (and a fixed allowance) the document is refused at the reference.

#include "xml/XmlAttributeCounter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct _xmlDoc;

class XmlEntitySizes
{
public:
    // The sizes of the general entities declared in doc's DTDs; none when
    // one cannot be known without reading it: an external parsed entity,
    // whose text is only read where it is referred to.
    static std::optional<XmlEntitySizes> Of(const _xmlDoc* doc);

    // What the entity of that name expands to, in bytes; a loop counts as
    // more than any bound.
    std::uint64_t Size(std::string_view name) const;
    std::size_t LongestName() const { return m_longestName; }

private:
    // Looked up by the scanner's view of a name, without a copy of it.
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const
        {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, std::uint64_t, NameHash, std::equal_to<>> m_sizes;
    std::size_t m_longestName = 0;
};

class XmlExpansionBound : public XmlAttributeCounter::Observer
{
public:
    // Expansion allowed on top of ten times the text read.
    static constexpr std::uint64_t kAllowance = 64ull << 20;
    static constexpr std::uint64_t kRatio = 10;

    explicit XmlExpansionBound(const XmlEntitySizes& sizes) : m_sizes(sizes) {}

    void Reset() { m_expanded = 0; }
    void TagStarted(std::uint64_t) override {}
    void TagEnded(std::uint64_t) override {}
    bool Referenced(std::string_view name, std::uint64_t offset) override;

private:
    const XmlEntitySizes& m_sizes;
    std::uint64_t m_expanded = 0;
};
