/*
 * Classifies and folds ASCII bytes, counts line feeds and finds a needle in a byte buffer. The
 * ByteSearcher constructor folds the needle and picks two probe offsets; Find packs these into a
 * Probe and hands it to the loop that FindLoop selects. A loop compares only the two probe bytes
 * at many positions at once, and Verify checks the whole needle at the survivors. Each wider loop
 * passes its unfinished tail to the next narrower one, ending in the scalar loop. The loop choices
 * are function-local statics, and Find changes nothing in the searcher.
 */
#include "textengine/ByteScan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORVANE_X86_SCAN 1
#endif

namespace {

// Built at compile time. Verify uses it to fold bytes of the searched text, so it must agree with
// UpperAscii, which folds the needle.
constexpr std::array<unsigned char, 256> MakeUpperTable()
{
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = (i >= 'a' && i <= 'z') ? (unsigned char)(i - 32) : (unsigned char)i;
    return table;
}
constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// How common a byte is in text and source files: higher is rarer. Bytes not
// listed (control bytes, most punctuation) are the rarest; upper-case letters
// are rarer than lower-case ones, and bytes of UTF-8 sequences in between.
constexpr std::array<unsigned char, 256> MakeRarityTable()
{
    const char common[] =
        " etaoinsrlhdcumpfgywb.v,<>/=\"k-_\n\t:;()01x2{}[]3#'\r*54986j7qz&!+@?$%|\\^~`";
    const char upper[] = "ETAOINSRLHDCUMPFGYWBVKXJQZ";
    std::array<unsigned char, 256> rarity{};
    for (auto& r : rarity)
        r = 255;
    for (int i = 0x80; i < 0x100; ++i)
        rarity[size_t(i)] = 160;
    // The rank is the place in the string: space gets 0, e gets 1. The list holds fewer than 100
    // bytes, so upper-case letters, ranked 100 to 125, stay above it and below the 160 of the
    // bytes from 0x80 up.
    int rank = 0;
    for (const char* p = common; *p; ++p)
        rarity[(unsigned char)*p] = (unsigned char)rank++;
    rank = 100;
    for (const char* p = upper; *p; ++p)
        rarity[(unsigned char)*p] = (unsigned char)rank++;
    return rarity;
}
constexpr std::array<unsigned char, 256> kRarity = MakeRarityTable();

// What the vector loops need of a searcher.
struct Probe
{
    // Borrowed from the searcher's m_needle, so a Probe must not outlive the call that built it.
    const unsigned char* needle;
    std::size_t size;
    std::size_t offsetA, offsetB;
    unsigned char byteA, byteB, maskA, maskB;
    bool ignoreCase;

    bool Candidate(const unsigned char* at) const
    {
        // With mask 0x20 exactly the two cases of a letter pass: K is 0x4B, and 0x4B | 0x20 gives
        // 0x6B, which is k. A mask of 0 demands the exact byte.
        return (at[offsetA] | maskA) == byteA && (at[offsetB] | maskB) == byteB;
    }
    bool Verify(const unsigned char* at) const
    {
        // Reads size bytes from at, so callers may only pass positions up to last.
        if (!ignoreCase)
            return std::memcmp(at, needle, size) == 0;
        for (std::size_t k = 0; k < size; ++k) {
            // Only the searched text is folded here; the needle was upper-cased by the constructor
            // and would never match otherwise.
            if (kUpper[at[k]] != needle[k])
                return false;
        }
        return true;
    }
};

using CountFunction = std::size_t (*)(const char*, std::size_t);
using FindFunction = std::size_t (*)(const unsigned char*, std::size_t, std::size_t, const Probe&);

std::size_t CountLineFeedsScalar(const char* p, std::size_t n)
{
    return std::size_t(std::count(p, p + n, '\n'));
}

// Positions from..last of hay (last = hay size - needle size), one by one.
std::size_t FindScalar(const unsigned char* hay, std::size_t from, std::size_t last,
                       const Probe& probe)
{
    // The tail of a vector loop may arrive with from == last + 1; the loop then does not run and
    // the result is npos.
    for (std::size_t i = from; i <= last; ++i) {
        if (probe.Candidate(hay + i) && probe.Verify(hay + i))
            return i;
    }
    return ByteSearcher::npos;
}

#ifdef ORVANE_X86_SCAN

// Every x86-64 processor has SSE2; AVX2 is asked once.
bool RunsAvx2()
{
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}

std::size_t CountLineFeedsSse2(const char* p, std::size_t n)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    std::size_t count = 0;
    std::size_t i = 0;
    while (n - i >= 16) {
        // Byte counters, summed before they can overflow.
        __m128i counters = zero;
        // Each round adds at most 1 to a byte counter, so 255 rounds (4080 bytes) just fit; one
        // more could wrap a counter to 0.
        const std::size_t rounds = std::min<std::size_t>((n - i) / 16, 255);
        for (std::size_t r = 0; r < rounds; ++r, i += 16) {
            const __m128i v = _mm_loadu_si128((const __m128i*)(p + i));
            // A match compares to 0xFF, which is -1 in a byte, so subtracting it adds one.
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(v, lf));
        }
        // Sums the eight counters of each 64-bit half. A half reaches at most 8 * 255 = 2040, so
        // the single 16-bit word 4 holds the whole upper sum.
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += std::size_t(_mm_cvtsi128_si64(sums)) + std::size_t(_mm_extract_epi16(sums, 4));
    }
    // Fewer than 16 bytes are left for the scalar count.
    return count + CountLineFeedsScalar(p + i, n - i);
}

// The target attribute allows AVX2 instructions in this function alone, so it may only be called
// once RunsAvx2 has said yes.
__attribute__((target("avx2"))) std::size_t CountLineFeedsAvx2(const char* p, std::size_t n)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i zero = _mm256_setzero_si256();
    std::size_t count = 0;
    std::size_t i = 0;
    while (n - i >= 64) {
        __m256i counters0 = zero;
        __m256i counters1 = zero;
        // Each of the two counter sets sees one block of 32 bytes per round, so the limit of 255
        // rounds holds for both.
        const std::size_t rounds = std::min<std::size_t>((n - i) / 64, 255);
        for (std::size_t r = 0; r < rounds; ++r, i += 64) {
            const __m256i v0 = _mm256_loadu_si256((const __m256i*)(p + i));
            const __m256i v1 = _mm256_loadu_si256((const __m256i*)(p + i + 32));
            counters0 = _mm256_sub_epi8(counters0, _mm256_cmpeq_epi8(v0, lf));
            counters1 = _mm256_sub_epi8(counters1, _mm256_cmpeq_epi8(v1, lf));
        }
        const __m256i sums = _mm256_add_epi64(_mm256_sad_epu8(counters0, zero),
                                              _mm256_sad_epu8(counters1, zero));
        count += std::size_t(_mm256_extract_epi64(sums, 0))
            + std::size_t(_mm256_extract_epi64(sums, 1))
            + std::size_t(_mm256_extract_epi64(sums, 2))
            + std::size_t(_mm256_extract_epi64(sums, 3));
    }
    return count + CountLineFeedsSse2(p + i, n - i);
}

std::size_t FindSse2(const unsigned char* hay, std::size_t from, std::size_t last,
                     const Probe& probe)
{
    const __m128i byteA = _mm_set1_epi8(char(probe.byteA));
    const __m128i byteB = _mm_set1_epi8(char(probe.byteB));
    const __m128i maskA = _mm_set1_epi8(char(probe.maskA));
    const __m128i maskB = _mm_set1_epi8(char(probe.maskB));
    std::size_t i = from;
    // Positions i..i+15 start within hay, so the loads end inside it.
    for (; last >= 15 && i <= last - 15; i += 16) {
        // Lane k of both loads belongs to position i + k. An offset is at most size - 1, so the
        // last byte read is at most last + size - 1, the final byte of hay. Testing last >= 15
        // first keeps last - 15 from wrapping below zero.
        const __m128i a = _mm_loadu_si128((const __m128i*)(hay + i + probe.offsetA));
        const __m128i b = _mm_loadu_si128((const __m128i*)(hay + i + probe.offsetB));
        const __m128i eq = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, maskA), byteA),
                                         _mm_cmpeq_epi8(_mm_or_si128(b, maskB), byteB));
        // Bit k stands for position i + k. Taking the lowest bit first makes the first verified
        // candidate the earliest occurrence.
        unsigned bits = unsigned(_mm_movemask_epi8(eq));
        while (bits) {
            const std::size_t at = i + std::size_t(__builtin_ctz(bits));
            if (probe.Verify(hay + at))
                return at;
            // Drops the lowest set bit, the candidate that just failed: 0110 becomes 0100.
            bits &= bits - 1;
        }
    }
    // At most 15 positions remain, too few for a full block.
    return FindScalar(hay, i, last, probe);
}

__attribute__((target("avx2"))) std::size_t FindAvx2(const unsigned char* hay, std::size_t from,
                                                     std::size_t last, const Probe& probe)
{
    const __m256i byteA = _mm256_set1_epi8(char(probe.byteA));
    const __m256i byteB = _mm256_set1_epi8(char(probe.byteB));
    const __m256i maskA = _mm256_set1_epi8(char(probe.maskA));
    const __m256i maskB = _mm256_set1_epi8(char(probe.maskB));
    std::size_t i = from;
    // Two blocks of 32 positions per round, then single blocks.
    for (; last >= 63 && i <= last - 63; i += 64) {
        const unsigned char* pa = hay + i + probe.offsetA;
        const unsigned char* pb = hay + i + probe.offsetB;
        const __m256i a0 = _mm256_loadu_si256((const __m256i*)pa);
        const __m256i b0 = _mm256_loadu_si256((const __m256i*)pb);
        const __m256i a1 = _mm256_loadu_si256((const __m256i*)(pa + 32));
        const __m256i b1 = _mm256_loadu_si256((const __m256i*)(pb + 32));
        const __m256i eq0 =
            _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a0, maskA), byteA),
                             _mm256_cmpeq_epi8(_mm256_or_si256(b0, maskB), byteB));
        const __m256i eq1 =
            _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a1, maskA), byteA),
                             _mm256_cmpeq_epi8(_mm256_or_si256(b1, maskB), byteB));
        // One test covers both blocks, so 64 positions without a candidate cost no bit extraction.
        if (_mm256_testz_si256(_mm256_or_si256(eq0, eq1), _mm256_or_si256(eq0, eq1)))
            continue;
        // The first block fills the low 32 bits and the second the high ones, so bit 32 is
        // position i + 32. The cast to uint32_t comes before widening because a negative movemask
        // result would otherwise spread its sign over the high half.
        std::uint64_t bits = std::uint64_t(std::uint32_t(_mm256_movemask_epi8(eq0)))
            | (std::uint64_t(std::uint32_t(_mm256_movemask_epi8(eq1))) << 32);
        while (bits) {
            const std::size_t at = i + std::size_t(__builtin_ctzll(bits));
            if (probe.Verify(hay + at))
                return at;
            bits &= bits - 1;
        }
    }
    for (; last >= 31 && i <= last - 31; i += 32) {
        const __m256i a = _mm256_loadu_si256((const __m256i*)(hay + i + probe.offsetA));
        const __m256i b = _mm256_loadu_si256((const __m256i*)(hay + i + probe.offsetB));
        const __m256i eq = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, maskA), byteA),
                                            _mm256_cmpeq_epi8(_mm256_or_si256(b, maskB), byteB));
        unsigned bits = unsigned(_mm256_movemask_epi8(eq));
        while (bits) {
            const std::size_t at = i + std::size_t(__builtin_ctz(bits));
            if (probe.Verify(hay + at))
                return at;
            bits &= bits - 1;
        }
    }
    // The leftover positions, at most 31, may still fill one SSE2 block before the scalar loop
    // takes the rest.
    return FindSse2(hay, i, last, probe);
}

// The widest loops the processor runs, chosen once.
CountFunction CountLoop()
{
    // A function-local static is initialised once even when several threads make the first call,
    // so later calls only read the pointer.
    static const CountFunction loop = RunsAvx2() ? CountLineFeedsAvx2 : CountLineFeedsSse2;
    return loop;
}

FindFunction FindLoop()
{
    static const FindFunction loop = RunsAvx2() ? FindAvx2 : FindSse2;
    return loop;
}

#else

CountFunction CountLoop()
{
    return CountLineFeedsScalar;
}

FindFunction FindLoop()
{
    return FindScalar;
}

#endif

}  // namespace

bool IsWordByte(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
        || (byte >= '0' && byte <= '9') || byte == '_';
}

bool IsSpaceByte(unsigned char byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

void UpperAscii(std::string& text)
{
    // A plain loop the compiler turns into vector code.
    char* p = text.data();
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = (unsigned char)p[i];
        // One unsigned compare tests both ends of a-z: z gives 25 and is folded, { gives 26 and
        // stays, and A wraps round to 224 and stays.
        p[i] = char(c - ((unsigned char)(c - 'a') < 26 ? 32 : 0));
    }
}

std::string UpperAsciiCopy(std::string_view text)
{
    std::string copy(text);
    UpperAscii(copy);
    return copy;
}

std::size_t CountLineFeeds(const char* p, std::size_t n)
{
    return CountLoop()(p, n);
}

ByteSearcher::ByteSearcher(std::string_view needle, bool ignoreCase)
    : m_needle(needle), m_ignoreCase(ignoreCase)
{
    // Folding comes first, because the probe bytes below and Verify both work on the folded
    // needle.
    if (ignoreCase)
        UpperAscii(m_needle);
    // The probes stay at their defaults for an empty needle; Find returns before using them.
    if (m_needle.empty())
        return;
    const auto rarity = [&](std::size_t i) {
        const unsigned char c = (unsigned char)m_needle[i];
        // When case is ignored a letter is ranked as lower case, since the text may hold either
        // form: Q counts as q and not as the rarer capital.
        return kRarity[ignoreCase ? (unsigned char)(c | (IsAsciiLetter(c) ? 0x20 : 0)) : c];
    };
    // The rarest byte, then the rarest other byte (preferring another
    // value, then the position furthest away).
    std::size_t a = 0;
    for (std::size_t i = 1; i < m_needle.size(); ++i) {
        if (rarity(i) > rarity(a))
            a = i;
    }
    // b == a means that no second offset is chosen yet. It stays so for a needle of one byte,
    // which then probes the same byte twice.
    std::size_t b = a;
    for (std::size_t i = 0; i < m_needle.size(); ++i) {
        if (i == a)
            continue;
        if (b == a) {
            b = i;
            continue;
        }
        // A byte that differs from the first probe filters better than a repeat, whatever its
        // rank. For "zzx", a is 0 and b starts at 1, another z, then moves to 2 because x differs.
        // Rarity decides only when both or neither equal the first probe.
        const bool sameB = m_needle[b] == m_needle[a];
        const bool sameI = m_needle[i] == m_needle[a];
        if (sameB != sameI) {
            if (sameB)
                b = i;
            continue;
        }
        if (rarity(i) > rarity(b))
            b = i;
    }
    m_offsetA = a;
    m_offsetB = b;
    const auto setProbe = [&](std::size_t offset, unsigned char& byte, unsigned char& mask) {
        const unsigned char c = (unsigned char)m_needle[offset];
        // Only letters get the mask. OR-ing 0x20 into other bytes would merge unequal ones, such
        // as @ (0x40) and ` (0x60).
        mask = (ignoreCase && IsAsciiLetter(c)) ? 0x20 : 0;
        byte = (unsigned char)(c | mask);
    };
    setProbe(a, m_byteA, m_maskA);
    setProbe(b, m_byteB, m_maskB);
}

std::size_t ByteSearcher::Find(std::string_view hay, std::size_t from) const
{
    const std::size_t n = m_needle.size();
    // The size test stands before the subtraction, which would wrap for a text shorter than the
    // needle. A from equal to hay.size() - n is still valid and leaves one position to try.
    if (n == 0 || hay.size() < n || from > hay.size() - n)
        return npos;
    const Probe probe{(const unsigned char*)m_needle.data(), n, m_offsetA, m_offsetB,
                      m_byteA, m_byteB, m_maskA, m_maskB, m_ignoreCase};
    return FindLoop()((const unsigned char*)hay.data(), from, hay.size() - n, probe);
}
