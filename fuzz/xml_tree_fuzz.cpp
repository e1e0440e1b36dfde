// The node index of any bytes: no crash, no hang, and an index that holds
// together (every node's parent comes before it and holds it within its
// size, labels can be made for every node), or a reason when there is none.
// The same text shared and streamed gives the same nodes.

#include "xml/XmlNodeIndexBuilder.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void CheckShape(const XmlNodeIndex& index)
{
    for (int node = 0; node < index.Count(); ++node) {
        const int parent = index.Parent(node);
        if (node == 0 ? parent != XmlNodeIndex::kNone : (parent < 0 || parent >= node))
            std::abort();
        if (node > 0 && node > parent + index.DescendantCount(parent))
            std::abort();
        if (node + index.DescendantCount(node) >= index.Count())
            std::abort();
        (void)XmlNodeLabel(index, node);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const XmlNodeIndexResult streamed = BuildXmlNodeIndex(text, QString());
    if (streamed.cancelled)
        std::abort();
    if (!streamed.index) {
        if (streamed.error.reason.isEmpty())
            std::abort();
        return 0;
    }
    CheckShape(*streamed.index);
    const XmlNodeIndexResult shared =
        BuildXmlNodeIndex(QByteArray(text.data(), qsizetype(size)), QString());
    if (!shared.index || shared.index->Count() != streamed.index->Count())
        std::abort();
    for (int node = 0; node < shared.index->Count(); ++node) {
        if (XmlNodeLabel(*shared.index, node) != XmlNodeLabel(*streamed.index, node))
            std::abort();
    }
    return 0;
}
