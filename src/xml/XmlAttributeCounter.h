#pragma once
// Counts the attributes of each start tag as a document's bytes stream by.
// libxml2 checks a start tag's attributes against each other only once the
// whole tag is read, pairwise and in one step nothing can interrupt: a tag
// of a million attributes keeps a worker busy for minutes after its job was
// cancelled. A tag past the limit is refused while it is still being read,
// before that step can start. Comments, CDATA sections, processing
// instructions and the document type declaration are skipped, so an '=' in
// them is never taken for an attribute.
//
// Once libxml2's own limits are lifted (see Guard), it also keeps the ones
// that still matter: how deep elements nest, and each general entity
// reference in text and attribute values, for a bound on their expansion.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class XmlAttributeCounter
{
public:
    // Enough for any real element; the pairwise check of this many takes a
    // few tens of milliseconds.
    static constexpr int kLimit = 10000;
    // As deep as libxml2 reads with its limits on.
    static constexpr int kDepthLimit = 10000;

    enum class Refusal : unsigned char { None, Attributes, Depth, Expansion };

    // Told where each start tag begins (its '<') and ends (its '>'), as
    // offsets among all bytes taken.
    struct Observer
    {
        virtual ~Observer() = default;
        virtual void TagStarted(std::uint64_t offset) = 0;
        virtual void TagEnded(std::uint64_t offset) = 0;
        // A reference to a general entity by name, at its '&', while
        // guarding; false refuses the document there.
        virtual bool Referenced(std::string_view, std::uint64_t) { return true; }
    };
    void Observe(Observer* observer) { m_observer = observer; }
    // Also refuses elements nested deeper than kDepthLimit, and tells the
    // observer of each reference whose name is at most longestName bytes
    // (0: of none), the longest any declared entity has.
    void Guard(std::size_t longestName)
    {
        m_guard = true;
        m_longestName = longestName;
    }

    // False once a start tag holds more than kLimit attributes, or a guard
    // refuses; stays false.
    bool Take(const char* bytes, std::size_t size);
    Refusal Refused() const { return m_refusal; }
    // Where the refusal lies among all bytes taken: the tag's '<', or the
    // reference's '&'.
    std::uint64_t RefusedAt() const { return m_tagOffset; }

private:
    enum class State : unsigned char {
        Text,
        Open,        // after '<'
        Bang,        // after "<!", deciding between comment, CDATA and declaration
        Tag,         // in a start tag
        TagValue,    // in a quoted attribute value
        EndTag,
        Comment,
        CData,
        Instruction,
        Declaration,  // <!DOCTYPE ...> outside its internal subset
        Subset,       // the internal subset
        SubsetOpen,   // after '<' in it
        SubsetBang,   // after "<!" in it
        SubsetDeclaration,
        Reference,  // after '&' in text or a value, while guarding
        Refused,
    };

    bool Refuse(Refusal why);
    void BeginReference(State from, std::uint64_t offset);

    Observer* m_observer = nullptr;
    State m_state = State::Text;
    State m_after = State::Text;  // where a comment or instruction returns to
    char m_quote = 0;             // the open quote in a declaration; 0: none
    int m_matched = 0;            // of "--" or "[CDATA[" after "<!"; of a closing run
    int m_attributes = 0;
    std::uint64_t m_offset = 0;   // of the next byte
    std::uint64_t m_tagOffset = 0;
    bool m_guard = false;
    std::size_t m_longestName = 0;
    Refusal m_refusal = Refusal::None;
    int m_depth = 0;
    char m_last = 0;               // the byte before the block
    State m_beforeReference = State::Text;
    std::string m_name;            // of the reference being read
    std::uint64_t m_referenceOffset = 0;
};
