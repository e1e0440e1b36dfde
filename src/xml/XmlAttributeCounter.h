#pragma once
// Counts the attributes of each start tag as a document's bytes stream by.
// libxml2 checks a start tag's attributes against each other only once the
// whole tag is read, pairwise and in one step nothing can interrupt: a tag
// of a million attributes keeps a worker busy for minutes after its job was
// cancelled. A tag past the limit is refused while it is still being read,
// before that step can start. Comments, CDATA sections, processing
// instructions and the document type declaration are skipped, so an '=' in
// them is never taken for an attribute.

#include <cstddef>
#include <cstdint>

class XmlAttributeCounter
{
public:
    // Enough for any real element; the pairwise check of this many takes a
    // few tens of milliseconds.
    static constexpr int kLimit = 10000;

    // Told where each start tag begins (its '<') and ends (its '>'), as
    // offsets among all bytes taken.
    struct Observer
    {
        virtual ~Observer() = default;
        virtual void TagStarted(std::uint64_t offset) = 0;
        virtual void TagEnded(std::uint64_t offset) = 0;
    };
    void Observe(Observer* observer) { m_observer = observer; }

    // False once a start tag holds more than kLimit attributes; stays false.
    bool Take(const char* bytes, std::size_t size);
    // The offset of that tag's '<' among all bytes taken.
    std::uint64_t TagOffset() const { return m_tagOffset; }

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
        Refused,
    };

    Observer* m_observer = nullptr;
    State m_state = State::Text;
    State m_after = State::Text;  // where a comment or instruction returns to
    char m_quote = 0;             // the open quote in a declaration; 0: none
    int m_matched = 0;            // of "--" or "[CDATA[" after "<!"; of a closing run
    int m_attributes = 0;
    std::uint64_t m_offset = 0;   // of the next byte
    std::uint64_t m_tagOffset = 0;
};
