/*
 * A state machine over raw bytes that follows just enough XML syntax to know whether it is in
 * text, a tag, a value, a comment or the document type declaration. Take may be called with blocks
 * cut at any byte: what a state needs from earlier bytes is kept in members, chiefly m_state,
 * m_matched, m_quote, m_name and m_last. Each pass of its loop handles one state and either
 * consumes bytes or hands the same byte to the next state. A refusal is final, and later blocks
 * are not scanned.
 */
#include "xml/XmlAttributeCounter.h"

#include <array>
#include <cstring>

namespace {

const char kCData[] = "[CDATA[";

// The bytes that matter inside a start tag.
constexpr std::array<bool, 256> kTagMark = [] {
    std::array<bool, 256> marks{};
    for (unsigned char c : {'=', '"', '\'', '>'})
        marks[c] = true;
    return marks;
}();

// The bytes that end a reference's name short of its ';'.
constexpr std::array<bool, 256> kNameStop = [] {
    std::array<bool, 256> stops{};
    for (unsigned char c : {'<', '>', '&', '"', '\'', '/', '=', ' ', '\t', '\n', '\r'})
        stops[c] = true;
    return stops;
}();

// Gives end, not null, when c is absent, so callers can use the result as a limit straight away.
const char* Find(const char* from, const char* end, char c)
{
    const void* at = std::memchr(from, c, std::size_t(end - from));
    return at ? static_cast<const char*>(at) : end;
}

// How many `c` end [from, to), at most two; when all of it is c, `carried`
// more from before it.
int RunBefore(const char* from, const char* to, char c, int carried)
{
    // For "-->" cut after its first dash, the first block leaves a run of 1; in the next, "->" has
    // one dash reaching back to from, so the carried 1 is added and the run is 2.
    int run = 0;
    while (to > from && run < 2 && to[-1] == c) {
        --to;
        ++run;
    }
    if (to == from)
        run += carried;
    return run < 2 ? run : 2;
}

}  // namespace

bool XmlAttributeCounter::Take(const char* bytes, std::size_t size)
{
    const char* p = bytes;
    const char* const end = bytes + size;
    // m_offset is the offset of the block's first byte and must not move until the loop is done.
    const auto offsetOf = [&](const char* at) { return m_offset + std::uint64_t(at - bytes); };
    const char* lt = nullptr;
    while (p < end && m_state != State::Refused) {
        switch (m_state) {
        case State::Text: {
            // The next '<' stays the next one while references before it are read.
            if (!lt || lt < p)
                lt = Find(p, end, '<');
            // With no declared entity names to look for, '&' is not searched at all and text is
            // skipped straight to the next '<'.
            const char* amp = m_longestName ? Find(p, lt, '&') : lt;
            if (amp < lt) {
                BeginReference(State::Text, offsetOf(amp));
                p = amp + 1;
                break;
            }
            p = lt;
            if (p < end) {
                m_tagOffset = offsetOf(p);
                m_state = State::Open;
                ++p;
            }
            break;
        }
        case State::Open:
            if (*p == '/') {
                m_state = State::EndTag;
                // An end tag closes its level at the '/'. The test for 0 keeps a stray end tag
                // from taking the depth negative.
                if (m_guard && m_depth > 0)
                    --m_depth;
                ++p;
            } else if (*p == '?') {
                m_state = State::Instruction;
                m_after = State::Text;
                m_matched = 0;
                ++p;
            } else if (*p == '!') {
                m_state = State::Bang;
                m_matched = 0;
                ++p;
            } else {
                // The byte is not consumed: it is the first of the tag, and Tag has to see it in
                // case it is already a mark.
                m_state = State::Tag;
                m_attributes = 0;
                if (m_observer)
                    m_observer->TagStarted(m_tagOffset);
            }
            break;
        case State::Bang:
            // Either "--" or "[CDATA[" follows; anything else is a declaration.
            if (m_matched == 0 && *p == '-') {
                // -1 stands for one dash seen; 0 and up is the index of the next byte expected in
                // kCData. "<!DOCTYPE" fails at 'D' against '[' with m_matched 0 and becomes a
                // declaration.
                m_matched = -1;
                ++p;
            } else if (m_matched == -1) {
                m_state = *p == '-' ? State::Comment : State::Declaration;
                m_quote = 0;
                if (*p == '-') {
                    m_after = State::Text;
                    m_matched = 0;
                    ++p;
                }
            } else if (m_matched >= 0 && *p == kCData[m_matched]) {
                ++p;
                // sizeof counts the closing zero byte, so the match is complete at 7.
                if (++m_matched == int(sizeof kCData) - 1) {
                    m_state = State::CData;
                    m_matched = 0;
                }
            } else {
                m_state = State::Declaration;
                m_quote = 0;
            }
            break;
        case State::Tag: {
            // Names and blanks are most of a tag: skip them in one go.
            while (p < end && !kTagMark[static_cast<unsigned char>(*p)])
                ++p;
            if (p == end)
                break;
            const char c = *p++;
            if (c == '>') {
                m_state = State::Text;
                if (m_observer)
                    m_observer->TagEnded(offsetOf(p - 1));
                // A '/' just before the '>' marks an empty element, which adds no depth. When the
                // '>' is the block's first byte, the one before it is m_last.
                const char before = p - 2 >= bytes ? p[-2] : m_last;
                if (m_guard && before != '/' && ++m_depth > kDepthLimit)
                    return Refuse(Refusal::Depth);
            } else if (c != '=') {
                m_quote = c;
                // An '=' in a quoted value is consumed by TagValue and never gets here, so one '='
                // counts as one attribute. The 10000th passes and the next is refused, with
                // m_tagOffset still at this tag's '<'.
                m_state = State::TagValue;
            } else if (++m_attributes > kLimit) {
                return Refuse(Refusal::Attributes);
            }
            break;
        }
        case State::TagValue:
            // Values are short: a plain loop beats a call to memchr.
            while (p < end && *p != m_quote && !(*p == '&' && m_longestName))
                ++p;
            if (p < end && *p == '&') {
                BeginReference(State::TagValue, offsetOf(p));
                ++p;
            } else if (p < end) {
                m_state = State::Tag;
                ++p;
            }
            break;
        case State::Reference: {
            const char* const from = p;
            while (p < end && *p != ';' && !kNameStop[static_cast<unsigned char>(*p)])
                ++p;
            // A name cut by the end of a block is continued here by the next one. With a longest
            // name of 4, "&abc" then "de;" gives "abcde", is dropped, and the ';' is read as plain
            // text.
            m_name.append(from, std::size_t(p - from));
            if (m_name.size() > m_longestName || (!m_name.empty() && m_name[0] == '#')) {
                // Names no declared entity; a character reference expands to one.
                m_state = m_beforeReference;
                break;
            }
            if (p == end)
                break;
            m_state = m_beforeReference;
            // The byte that ended the name is left unread, since it may be the '<' of a tag or the
            // quote that closes the value.
            if (*p != ';' || m_name.empty())
                break;  // not a reference: the parser says so
            ++p;
            if (m_observer && !m_observer->Referenced(m_name, m_referenceOffset)) {
                // RefusedAt reports m_tagOffset, so the reference's place has to replace the
                // tag's.
                m_tagOffset = m_referenceOffset;
                return Refuse(Refusal::Expansion);
            }
            break;
        }
        case State::EndTag:
            p = Find(p, end, '>');
            if (p < end) {
                m_state = State::Text;
                ++p;
            }
            break;
        case State::Comment:
        case State::CData:
        case State::Instruction: {
            // Ends at "-->", "]]>" or "?>": m_matched counts the dashes,
            // brackets or question marks just before, carried over from
            // the last block.
            const char closing = m_state == State::Comment ? '-'
                : m_state == State::CData                  ? ']'
                                                           : '?';
            const int needed = m_state == State::Instruction ? 1 : 2;
            const char* gt = Find(p, end, '>');
            // The opening marks do not count towards the closing run, as m_matched was reset after
            // them: in "<!-->" the run is 0 and the comment goes on.
            const int run = RunBefore(p, gt, closing, m_matched);
            if (gt == end) {
                m_matched = run;
                p = end;
            } else {
                p = gt + 1;
                m_matched = 0;
                // CDATA never sets m_after, as it is entered from text alone; comments and
                // instructions may also return to the internal subset.
                if (run >= needed)
                    m_state = m_state == State::CData ? State::Text : m_after;
            }
            break;
        }
        case State::Declaration:
        case State::SubsetDeclaration:
            for (; p < end; ++p) {
                const char c = *p;
                // Within quotes only the same quote matters, so a '>' or '[' in an entity value or
                // identifier does not end or open anything.
                if (m_quote) {
                    if (c == m_quote)
                        m_quote = 0;
                } else if (c == '"' || c == '\'') {
                    m_quote = c;
                } else if (c == '[' && m_state == State::Declaration) {
                    m_state = State::Subset;
                    ++p;
                    break;
                } else if (c == '>') {
                    m_state = m_state == State::Declaration ? State::Text : State::Subset;
                    ++p;
                    break;
                }
            }
            break;
        case State::Subset:
            for (; p < end; ++p) {
                if (*p == '<') {
                    m_state = State::SubsetOpen;
                    ++p;
                    break;
                }
                if (*p == ']') {
                    // Back to the outer declaration, whose own '>' then leads to Text.
                    m_state = State::Declaration;
                    m_quote = 0;
                    ++p;
                    break;
                }
            }
            break;
        case State::SubsetOpen:
            // Set before the kind of markup is known, so that a comment or an instruction here
            // ends in the subset and not in text.
            m_after = State::Subset;
            m_matched = 0;
            m_quote = 0;
            if (*p == '?') {
                m_state = State::Instruction;
                ++p;
            } else if (*p == '!') {
                m_state = State::SubsetBang;
                ++p;
            } else {
                m_state = State::SubsetDeclaration;
            }
            break;
        case State::SubsetBang:
            if (m_matched == 0 && *p == '-') {
                // Here 1 means one dash seen; anything but a second dash makes it a declaration.
                m_matched = 1;
                ++p;
            } else if (m_matched == 1 && *p == '-') {
                m_state = State::Comment;
                m_matched = 0;
                ++p;
            } else {
                m_state = State::SubsetDeclaration;
            }
            break;
        case State::Refused:
            break;
        }
    }
    m_offset += size;
    // An empty block leaves m_last alone, as the byte before the next block is still the same one.
    if (size)
        m_last = bytes[size - 1];
    return m_state != State::Refused;
}

bool XmlAttributeCounter::Refuse(Refusal why)
{
    m_state = State::Refused;
    m_refusal = why;
    return false;
}

// The caller steps past the '&' itself. from is the state to resume once the name ends, whether or
// not it proves to be a reference.
void XmlAttributeCounter::BeginReference(State from, std::uint64_t offset)
{
    m_beforeReference = from;
    m_referenceOffset = offset;
    m_name.clear();
    m_state = State::Reference;
}
