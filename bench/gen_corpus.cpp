// Writes the benchmark corpus: three XML files of 1, 10 and 100 MiB, a
// folder tree of mixed text files, a larger tree for Find in Files with a
// word planted at known lines, a 1 GiB file without a line feed, and a
// 10 MiB XML document valid against its internal DTD with a copy that has
// one validity error near its end, and a website project of 10,000 small
// files in 500 folders with its project file. The output depends only on
// the seeds below, so figures from different machines and runs load the
// same bytes.
//
//   gen_corpus [DIR]     (default /tmp/orvane-corpus)

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bump when the output changes, so stale corpora are rebuilt.
constexpr const char* kMarker = ".complete-v2";
// The Find in Files tree has its own, so neither rebuilds the other.
constexpr const char* kFifMarker = ".fif-complete-v1";

// splitmix64: tiny, fast, and the same on every standard library.
class Rng
{
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next()
    {
        // The state is a counter that moves on by a fixed odd step, so it passes through all 2^64
        // values before it repeats; the mixing below works on a copy. The sums and products are
        // meant to wrap, which unsigned types define.
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n).
    std::uint32_t Below(std::uint32_t n)
    {
        // Scales the draw instead of taking a remainder: the 128-bit product of a 64-bit draw and
        // n, shifted down by 64, lies in 0 to n - 1. A draw of 2^63 with n = 100 gives 50. With n
        // = 0 the result is 0, and a draw is still used up.
        return std::uint32_t((unsigned __int128)Next() * n >> 64);
    }
    // Uniform in [lo, hi].
    int Range(int lo, int hi) { return lo + int(Below(std::uint32_t(hi - lo + 1))); }
    // Below(100) gives 0 to 99, so 0 percent never succeeds and 100 percent always does. A call
    // takes one draw whatever the outcome, so adding, removing or reordering calls shifts
    // everything generated later from the same Rng.
    bool Chance(std::uint32_t percent) { return Below(100) < percent; }

private:
    std::uint64_t m_state;
};

// Entries in these tables are picked by a seeded index, so inserting, removing or reordering one
// changes the generated bytes and calls for a new marker name, just as a change to the code does.
constexpr std::array kCommonWords = {
    "the", "of", "and", "to", "in", "is", "for", "that", "with", "on", "as", "by", "at",
    "from", "this", "be", "or", "are", "an", "which", "it", "not", "all", "can", "each",
    "value", "order", "file", "record", "window", "system", "default", "element", "table",
    "project", "index", "version", "number", "account", "service", "customer",
};
constexpr std::array kTags = {
    "section", "item", "entry", "record", "group", "node", "block", "list", "field",
    "meta", "data", "part", "chapter", "row", "column", "config", "setting", "product",
};
constexpr std::array kLeafTags = {
    "title", "name", "value", "description", "note", "label", "summary", "price",
    "author", "date", "status", "comment", "keyword", "address", "city", "code",
};
// AppendAttributeValue recognises id, count, href, enabled and version by spelling and gives them
// values of their own kind. A name changed here but not there falls back to plain words.
constexpr std::array kAttrs = {
    "id", "name", "type", "class", "lang", "ref", "status", "version", "count", "key",
    "role", "href", "enabled", "mode",
};
constexpr std::array kEntities = {
    "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#169;", "&#x20AC;", "&#8212;",
};
// AppendWord draws from these two strings with the literal lengths 17 and 5, so an edit must
// change both places. Neither string holds a q or an x, which keeps made-up words from spelling
// the planted needle.
constexpr const char* kConsonants = "bcdfghklmnprstvwz";
constexpr const char* kVowels = "aeiou";
// LongLeaf indexes this with the literal length 62.
constexpr const char* kAlnum =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// N is deduced from the table, so the bound follows the table's size and the index is in range for
// any table that is not empty.
template <std::size_t N>
const char* Pick(Rng& rng, const std::array<const char*, N>& list)
{
    return list[rng.Below(N)];
}

// Common words most of the time, otherwise made-up words of 1 to 14 letters,
// so the lengths vary like real prose.
void AppendWord(std::string& out, Rng& rng)
{
    if (rng.Chance(45)) {
        out += Pick(rng, kCommonWords);
        return;
    }
    // Consonants and vowels alternate, starting with a consonant, so three letters might give
    // "bad" and one letter a lone consonant. The words hold lower-case letters only, which lets
    // callers put them in names, comments, strings and attribute values without escaping.
    int letters = rng.Range(1, 14);
    for (int i = 0; i < letters; ++i)
        out += (i % 2 == 0) ? kConsonants[rng.Below(17)] : kVowels[rng.Below(5)];
}

// Words separated by spaces, with punctuation and now and then an entity.
void AppendText(std::string& out, Rng& rng, std::size_t bytes, bool entities)
{
    // The limit counts from what is already in out, so bytes is the amount to add. The last word
    // is finished rather than cut, so the result can run past the limit by a word and its
    // punctuation; a count of 0 adds nothing.
    std::size_t end = out.size() + bytes;
    bool first = true;
    while (out.size() < end) {
        if (!first)
            out += ' ';
        first = false;
        // The test of entities comes first, so no draw is spent on it when entities are off. When
        // they are on, one word in 40 on average is replaced by an entity.
        if (entities && rng.Below(40) == 0)
            out += Pick(rng, kEntities);
        else
            AppendWord(out, rng);
        // One draw decides both cases: 0 gives a full stop and 1 a comma, so each follows about
        // one word in 20.
        std::uint32_t p = rng.Below(20);
        if (p == 0)
            out += '.';
        else if (p == 1)
            out += ',';
    }
}

void AppendAttributeValue(std::string& out, Rng& rng, const char* attr)
{
    if (std::strcmp(attr, "id") == 0 || std::strcmp(attr, "count") == 0) {
        out += std::to_string(rng.Below(1000000));
    } else if (std::strcmp(attr, "href") == 0) {
        out += "http://example.com/";
        AppendWord(out, rng);
        out += '/';
        AppendWord(out, rng);
        out += ".html";
    } else if (std::strcmp(attr, "enabled") == 0) {
        out += rng.Chance(50) ? "true" : "false";
    } else if (std::strcmp(attr, "version") == 0) {
        out += std::to_string(rng.Below(10)) + '.' + std::to_string(rng.Below(20));
    } else {
        AppendWord(out, rng);
        // One value in five gets a second word, and one in ten of those is joined by an ampersand.
        // It is written as an entity because a bare one would make the document ill-formed.
        if (rng.Chance(20)) {
            out += rng.Chance(10) ? " &amp; " : " ";
            AppendWord(out, rng);
        }
    }
}

// Here index is the attribute's place in its tag and start is the random offset shared by the
// whole tag. Callers must count index up from 0 with one start, or names could repeat within a
// tag, which XML forbids.
void AppendAttribute(std::string& out, Rng& rng, int index, int start)
{
    // Walking the list from a random start keeps the names in one tag unique.
    const char* name = kAttrs[std::size_t(start + index) % kAttrs.size()];
    out += ' ';
    out += name;
    // After a full turn through the 14 names the index is added as a suffix. With start 3, index 0
    // gives "class" and index 14 gives "class14". The value below is still chosen by the plain
    // name.
    if (index >= int(kAttrs.size()))
        out += std::to_string(index);
    // One attribute in eight uses single quotes. Either kind is fine because the generated values
    // contain neither quote character.
    bool single = rng.Below(8) == 0;
    out += single ? "='" : "=\"";
    AppendAttributeValue(out, rng, name);
    out += single ? '\'' : '"';
}

void AppendAttributes(std::string& out, Rng& rng, int count)
{
    int start = int(rng.Below(kAttrs.size()));
    for (int i = 0; i < count; ++i)
        AppendAttribute(out, rng, i, start);
}

// Writes one XML document of at least targetBytes.
class XmlWriter
{
public:
    // Keeps references to both arguments, so they must outlive the writer. The draws continue the
    // caller's sequence.
    XmlWriter(std::string& out, Rng& rng) : m_out(out), m_rng(rng) {}

    void Document(std::size_t targetBytes)
    {
        // An absolute size of m_out, not a count of new bytes, so the loop and Element can compare
        // against it directly. Open elements are still closed after it is passed, which is why the
        // document comes out at or above the target.
        m_end = m_out.size() + targetBytes;
        m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        m_out += "<!-- Benchmark corpus: generated data, no meaning. -->\n";
        m_out += "<catalog xmlns=\"http://example.com/ns/catalog\" version=\"1.0\">\n";
        // Accounts for the three header lines above, which bypass NewLine.
        m_lines += 3;
        while (m_out.size() < m_end) {
            // Most files indent with spaces; some parts use tabs.
            std::uint32_t style = m_rng.Below(100);
            // Of 100 equal outcomes, 0 to 14 give a tab, 15 to 59 two spaces and 60 to 99 four
            // spaces. The choice holds for a whole child of the root, since Indent reads m_indent
            // at each level.
            m_indent = style < 15 ? "\t" : style < 60 ? "  " : "    ";
            Element(1, m_rng.Range(2, 8));
        }
        m_out += "</catalog>\n";
    }

private:
    void Indent(int level)
    {
        for (int i = 0; i < level; ++i)
            m_out += m_indent;
    }
    // Line ends inside the catalog go through here so that m_lines stays right; Leaf uses that
    // count to space out the long lines.
    void NewLine()
    {
        m_out += '\n';
        ++m_lines;
    }

    // Writes a container and recurses, or hands over to Leaf at maxLevel and, below the top level,
    // in 30 percent of the other cases. Document passes a maxLevel of 2 to 8, so level 1 is always
    // a container and the recursion stays at most eight deep.
    void Element(int level, int maxLevel)
    {
        if (level >= maxLevel || (level > 1 && m_rng.Chance(30))) {
            Leaf(level);
            return;
        }
        const char* tag = Pick(m_rng, kTags);
        Indent(level);
        m_out += '<';
        m_out += tag;
        AppendAttributes(m_out, m_rng, m_rng.Range(0, 3));
        m_out += '>';
        NewLine();
        // The first child is written even when the target size has been reached, so a container is
        // never empty. Later children are skipped from that point, and the calls still open only
        // add their end tags.
        int children = m_rng.Range(1, 6);
        // Subtrees can be large; stop near the size asked for.
        for (int i = 0; i < children && (i == 0 || m_out.size() < m_end); ++i)
            Element(level + 1, maxLevel);
        Indent(level);
        m_out += "</";
        m_out += tag;
        m_out += '>';
        NewLine();
    }

    void Leaf(int level)
    {
        // The first long line comes at the first leaf after 5000 lines, then a new gap of 4000 to
        // 6000 lines is drawn. The gap is counted from the end of the long line, as LongLeaf has
        // already called NewLine. A document that stays shorter has none.
        if (m_lines >= m_nextLong) {
            LongLeaf(level);
            m_nextLong = m_lines + std::uint64_t(m_rng.Range(4000, 6000));
            return;
        }
        // Shares out of 100: 50 a text element, 18 a multi-line paragraph, 17 an empty element, 9
        // a comment and 6 a CDATA script. The tag is drawn for all of them, including the three
        // that do not use it, so moving that draw into the branches would change the output.
        std::uint32_t kind = m_rng.Below(100);
        const char* tag = Pick(m_rng, kLeafTags);
        Indent(level);
        if (kind < 50) {
            m_out += '<';
            m_out += tag;
            AppendAttributes(m_out, m_rng, m_rng.Below(3) == 0 ? 1 : 0);
            m_out += '>';
            // Only kinds 0 to 7 allow entities, which is 8 of the 50 text outcomes, so most short
            // text elements are free of them.
            AppendText(m_out, m_rng, m_rng.Range(2, 40), kind < 8);
            m_out += "</";
            m_out += tag;
            m_out += '>';
            NewLine();
        } else if (kind < 68) {
            m_out += "<para>";
            NewLine();
            int lines = m_rng.Range(2, 8);
            for (int i = 0; i < lines; ++i) {
                Indent(level + 1);
                AppendText(m_out, m_rng, m_rng.Range(20, 70), true);
                NewLine();
            }
            Indent(level);
            m_out += "</para>";
            NewLine();
        } else if (kind < 85) {
            m_out += '<';
            m_out += tag;
            AppendAttributes(m_out, m_rng, m_rng.Range(1, 3));
            m_out += "/>";
            NewLine();
        } else if (kind < 94) {
            m_out += "<!-- ";
            // Generated text has no hyphens, so it cannot form the double hyphen that XML forbids
            // inside a comment.
            AppendText(m_out, m_rng, m_rng.Range(10, 50), false);
            m_out += " -->";
            NewLine();
        } else {
            m_out += "<script><![CDATA[";
            NewLine();
            int lines = m_rng.Range(1, 5);
            for (int i = 0; i < lines; ++i) {
                Indent(level + 1);
                // The bare less-than sign and ampersands are legal only because this stands in a
                // CDATA section, and the line must not contain the sequence that closes one.
                m_out += "if (a < b && c > d) { total += ";
                m_out += std::to_string(m_rng.Below(1000));
                m_out += "; }";
                NewLine();
            }
            Indent(level);
            m_out += "]]></script>";
            NewLine();
        }
    }

    // A line over 1 KiB: a long attribute list, a long text run, or a run
    // with nowhere to break (encoded data).
    void LongLeaf(int level)
    {
        Indent(level);
        switch (m_rng.Below(3)) {
        case 0: {
            m_out += "<record";
            // Start of the current line, so that the length below includes the indent and the tag
            // name. Leaf is reached right after a line end, and nothing on this line has added
            // another.
            std::size_t lineStart = m_out.rfind('\n') + 1;
            auto length = std::size_t(m_rng.Range(1100, 3000));
            int start = int(m_rng.Below(kAttrs.size()));
            // Attributes are added until the line is long enough rather than by count. This is
            // where index passes the 14 plain names and the numeric suffixes of AppendAttribute
            // are needed.
            for (int i = 0; m_out.size() - lineStart < length; ++i)
                AppendAttribute(m_out, m_rng, i, start);
            m_out += "/>";
            break;
        }
        case 1:
            m_out += "<description>";
            AppendText(m_out, m_rng, m_rng.Range(1100, 4000), true);
            m_out += "</description>";
            break;
        default: {
            m_out += "<data encoding=\"base64\">";
            // The bytes are drawn singly from letters and digits, giving 1500 to 5000 of them
            // without a blank. Such runs can spell letter sequences that made-up words cannot,
            // which is why BreakNeedles exists.
            int n = m_rng.Range(1500, 5000);
            for (int i = 0; i < n; ++i)
                m_out += kAlnum[m_rng.Below(62)];
            m_out += "</data>";
            break;
        }
        }
        NewLine();
    }

    std::string& m_out;
    Rng& m_rng;
    const char* m_indent = "  ";
    std::size_t m_end = 0;
    std::uint64_t m_lines = 0;
    // Value of m_lines from which the next leaf becomes a long line.
    std::uint64_t m_nextLong = 5000;
};

// Here target is compared with the whole size of out, unlike the byte count of AppendText, so out
// should come in empty. The size is tested between div blocks, and the last block and the closing
// tags go past it.
void MakeHtml(std::string& out, Rng& rng, std::size_t target)
{
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\">\n";
    out += "  <title>";
    AppendText(out, rng, 20, false);
    out += "</title>\n  <link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n";
    while (out.size() < target) {
        out += "  <div class=\"";
        AppendWord(out, rng);
        out += "\">\n    <h2>";
        AppendText(out, rng, rng.Range(8, 30), false);
        out += "</h2>\n";
        int paras = rng.Range(1, 4);
        for (int i = 0; i < paras; ++i) {
            out += "    <p>";
            AppendText(out, rng, rng.Range(30, 60), true);
            out += "\n      <a href=\"#";
            AppendWord(out, rng);
            out += "\">";
            AppendWord(out, rng);
            out += "</a> ";
            AppendText(out, rng, rng.Range(20, 50), true);
            out += "</p>\n";
        }
        if (rng.Chance(40)) {
            out += "    <ul>\n";
            int items = rng.Range(2, 6);
            for (int i = 0; i < items; ++i) {
                out += "      <li>";
                AppendText(out, rng, rng.Range(5, 40), false);
                out += "</li>\n";
            }
            out += "    </ul>\n";
        }
        out += "  </div>\n";
    }
    out += "</body>\n</html>\n";
}

void MakeCss(std::string& out, Rng& rng, std::size_t target)
{
    static constexpr std::array props = {
        "color", "background-color", "margin", "padding", "border", "font-size",
        "display", "width", "line-height",
    };
    while (out.size() < target) {
        if (rng.Chance(15)) {
            out += "/* ";
            AppendText(out, rng, rng.Range(10, 50), false);
            out += " */\n";
        }
        out += rng.Chance(50) ? "." : "#";
        AppendWord(out, rng);
        if (rng.Chance(40)) {
            out += " > ";
            out += Pick(rng, kLeafTags);
        }
        out += " {\n";
        int n = rng.Range(1, 6);
        for (int i = 0; i < n; ++i) {
            out += "    ";
            out += Pick(rng, props);
            // Below(0x1000000) is at most 0xffffff, so the colour has exactly six digits and the
            // text takes 11 characters and the terminator.
            char value[32];
            std::snprintf(value, sizeof value, ": #%06x;\n", unsigned(rng.Below(0x1000000)));
            out += value;
        }
        out += "}\n\n";
    }
}

void MakeText(std::string& out, Rng& rng, std::size_t target)
{
    while (out.size() < target) {
        int lines = rng.Range(1, 8);
        for (int i = 0; i < lines; ++i) {
            AppendText(out, rng, rng.Range(30, 75), false);
            out += '\n';
        }
        out += '\n';
    }
}

// A file written beside its final name and renamed into place when whole,
// so an interrupted run never leaves a short file that looks finished.
class PartFile
{
public:
    explicit PartFile(const fs::path& path) : m_path(path), m_tmp(path)
    {
        // Appends to the file name without a separator, so big.xml is written as big.xml.part in
        // the same folder. The rename in Commit therefore stays within one directory.
        m_tmp += ".part";
        m_file = std::fopen(m_tmp.c_str(), "wb");
        if (!m_file)
            std::fprintf(stderr, "gen_corpus: cannot write %s: %s\n", m_tmp.c_str(),
                         std::strerror(errno));
    }
    // Closes the file when the caller gave up before Commit. Nothing is renamed then, and the
    // .part file stays behind until a later run opens it again and truncates it.
    ~PartFile()
    {
        if (m_file)
            std::fclose(m_file);
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    // Requires IsOpen. A failure sticks: m_ok short-circuits later writes, and Commit will refuse
    // to rename, so a caller may check only at the end.
    bool Write(std::string_view bytes)
    {
        m_ok = m_ok && std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
        return m_ok;
    }
    // Closes the file and gives it its name; false (said on stderr) when
    // anything failed.
    bool Commit()
    {
        std::error_code ec;
        // The close comes first in the expression so that it runs even after a failed write. Its
        // result counts too, because buffered bytes may reach the disk only now. Clearing the
        // pointer afterwards keeps the destructor from closing the file twice.
        m_ok = std::fclose(m_file) == 0 && m_ok;
        m_file = nullptr;
        if (m_ok)
            fs::rename(m_tmp, m_path, ec);
        if (!m_ok || ec) {
            std::fprintf(stderr, "gen_corpus: cannot write %s\n", m_path.c_str());
            return false;
        }
        return true;
    }

private:
    fs::path m_path;
    fs::path m_tmp;
    std::FILE* m_file = nullptr;
    bool m_ok = true;
};

bool WriteFile(const fs::path& path, const std::string& bytes)
{
    std::error_code ec;
    // For a file that does not exist, file_size sets ec and returns the largest value, so the test
    // fails and the file is written. The size has to be evaluated before ec is looked at.
    if (fs::file_size(path, ec) == bytes.size() && !ec)
        return true;  // same seed, same size: this is our earlier output
    PartFile file(path);
    return file.IsOpen() && file.Write(bytes) && file.Commit();
}

// C++ source: includes, macros with continuation lines, comments of both
// kinds, strings with escapes, character literals, numbers and keywords.
void MakeCpp(std::string& out, Rng& rng, std::size_t target)
{
    static constexpr std::array types = {"int", "unsigned", "double", "bool", "char",
                                         "std::size_t", "long", "float", "auto"};
    static constexpr std::array numbers = {"0", "1", "42", "0x7fff", "0xDEADbeef", "3.25",
                                           "1e-9", "2.5E+3", "100000", "0x10"};
    out += "// Generated source for benchmarks.\n#include <cstdio>\n#include <vector>\n\n";
    // Numbers the functions and, through the same counter, the macros. It goes up once per round,
    // and a round writes at most one macro, so no name occurs twice.
    int fn = 0;
    while (out.size() < target) {
        const int kind = int(rng.Below(10));
        if (kind == 0) {
            out += "#define MACRO_";
            out += std::to_string(fn);
            // The backslashes must be the last character of their lines for the macro to continue.
            // The blank line after it ends the definition.
            out += "(a, b) \\\n    do { \\\n        (a) += (b); \\\n    } while (false)\n\n";
        } else if (kind == 1) {
            out += "/* ";
            AppendText(out, rng, 60 + rng.Below(100), false);
            out += "\n   ";
            AppendText(out, rng, 40 + rng.Below(60), false);
            out += " */\n";
        }
        out += "static ";
        out += Pick(rng, types);
        out += " function_";
        out += std::to_string(fn++);
        out += "(const std::vector<int>& values, int count)\n{\n";
        const int statements = 3 + int(rng.Below(12));
        for (int i = 0; i < statements; ++i) {
            out += "    ";
            switch (rng.Below(6)) {
            case 0:
                out += Pick(rng, types);
                out += " value";
                // Using the statement's index keeps the variable names in one function distinct.
                out += std::to_string(i);
                out += " = ";
                out += Pick(rng, numbers);
                out += ";  // ";
                AppendText(out, rng, 10 + rng.Below(40), false);
                break;
            case 1:
                out += "std::printf(\"";
                AppendText(out, rng, 10 + rng.Below(40), false);
                out += " %d\\n\", count);";
                break;
            case 2:
                out += "if (count > ";
                out += Pick(rng, numbers);
                out += " && values.size() != 0)\n        return '\\0' != 'x';";
                break;
            case 3:
                out += "for (int i = 0; i < count; ++i)\n        count += values[i] * ";
                out += Pick(rng, numbers);
                out += ";";
                break;
            case 4:
                out += "while (count-- > 0) { /* ";
                AppendText(out, rng, 10 + rng.Below(30), false);
                out += " */ }";
                break;
            default:
                out += "switch (count) { case 1: break; default: return ";
                out += Pick(rng, numbers);
                out += "; }";
                break;
            }
            out += "\n";
        }
        out += "    return count;\n}\n\n";
    }
}

void MakeSql(std::string& out, Rng& rng, std::size_t target)
{
    static constexpr std::array columnTypes = {"INTEGER", "VARCHAR(64)", "TEXT", "DATE",
                                               "DECIMAL(10,2)", "BOOLEAN"};
    int table = 0;
    while (out.size() < target) {
        // Built apart from out because the INSERT and SELECT statements below repeat it. The
        // counter keeps table names distinct even when the random word comes up again.
        std::string name = "t_";
        AppendWord(name, rng);
        name += std::to_string(table++);
        out += "-- ";
        AppendText(out, rng, rng.Range(10, 60), false);
        out += "\nCREATE TABLE " + name + " (\n    id INTEGER PRIMARY KEY";
        const int columns = rng.Range(2, 6);
        for (int i = 0; i < columns; ++i) {
            out += ",\n    ";
            AppendWord(out, rng);
            out += '_';
            out += std::to_string(i);
            out += ' ';
            out += Pick(rng, columnTypes);
            if (rng.Chance(30))
                out += " NOT NULL";
        }
        out += "\n);\n\n";
        const int rows = rng.Range(3, 30);
        // Rows are also limited by size, so the last table may have fewer than the number drawn,
        // or none.
        for (int r = 0; r < rows && out.size() < target; ++r) {
            out += "INSERT INTO " + name + " VALUES (" + std::to_string(r + 1);
            // One value per generated column, after the id, so the value count matches the table.
            // The kind of value is drawn without regard to the column's declared type.
            for (int i = 0; i < columns; ++i) {
                out += ", ";
                if (rng.Chance(50)) {
                    out += std::to_string(rng.Below(100000));
                } else {
                    out += '\'';
                    AppendText(out, rng, rng.Range(3, 30), false);
                    // Closes the literal. In one case of twenty it first adds a doubled quote and
                    // an s, so that 'order''s' stands for order's and readers of SQL meet an
                    // escaped quote.
                    out += rng.Chance(5) ? "''s'" : "'";
                }
            }
            out += ");\n";
        }
        if (rng.Chance(40)) {
            out += "SELECT id, COUNT(*) FROM " + name + " WHERE id > "
                + std::to_string(rng.Below(1000)) + " GROUP BY id ORDER BY id;\n";
        }
        out += '\n';
    }
}

// ---------------------------------------------------------------------------
// The Find in Files tree: about 20,000 files, 500 MB, in 69 folders three
// levels deep, with kNeedle planted in known lines, at most once per line,
// so a line-counting grep gives the same count as an occurrence count.

constexpr const char* kNeedle = "zqxneedle";
// Upper and mixed case spellings, found only when case is ignored.
constexpr std::array kNeedleCases = {"ZQXNeedle", "ZQXNEEDLE", "ZqxNeedle", "zqxNEEDLE",
                                     "zQxNeEdLe"};

struct PlantCounts
{
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::uint64_t matchCase = 0;  // lines with kNeedle as written
    std::uint64_t ignoreCase = 0;  // lines with any spelling of it
};

// Made-up words never hold a q or an x; only the random base64 runs could
// spell the needle. Breaking every "zqx" in any case rules that out, and
// also an occurrence made of planted and generated bytes together.
void BreakNeedles(std::string& text)
{
    // Setting bit 0x20 folds ASCII capitals to small letters, so "Zqx" matches and becomes "Z0x".
    // The size does not change, and the bound i + 2 also covers texts shorter than three bytes.
    // This must run before PlantNeedles, or it would break the planted needles.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if ((text[i] | 0x20) == 'z' && (text[i + 1] | 0x20) == 'q' && (text[i + 2] | 0x20) == 'x')
            text[i + 1] = '0';
    }
}

// Plants the needle in `lines` distinct lines of text (whole lines, each
// ending with a line feed).
void PlantNeedles(std::string& text, Rng& rng, int lines, PlantCounts& counts)
{
    // Offsets of the line starts. A line feed that ends the text starts no further line, so
    // "ab\ncd\n" gives 0 and 3. Empty text still counts as one line.
    std::vector<std::size_t> starts{0};
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) {
        if (at + 1 < text.size())
            starts.push_back(at + 1);
    }
    // Without this cap the loop below could never find enough distinct lines in a short file.
    lines = std::min(lines, int(starts.size()));
    std::vector<std::size_t> chosen;
    while (int(chosen.size()) < lines) {
        std::size_t line = rng.Below(std::uint32_t(starts.size()));
        if (std::find(chosen.begin(), chosen.end(), line) == chosen.end())
            chosen.push_back(line);
    }
    // The copy below runs forward through the text once, so the insertion points must come in
    // rising order.
    std::sort(chosen.begin(), chosen.end());

    std::string out;
    out.reserve(text.size() + chosen.size() * 16);
    std::size_t copied = 0;
    for (std::size_t line : chosen) {
        const std::size_t start = starts[line];
        const std::size_t end = text.find('\n', start);
        const std::size_t length = (end == std::string::npos ? text.size() : end) - start;
        // At the line's start, at its end, or anywhere, word or not.
        const std::uint32_t where = rng.Below(10);
        // Two cases in ten insert at the start of the line, two at its end, and the rest at a
        // random offset from 0 to length inclusive. All offsets refer to the unchanged text. In
        // "ab\ncd\n", planting at the end of the second line has start 3 and length 2, so the
        // needle goes in at offset 5, before the line feed.
        const std::size_t at = start
            + (where < 2 ? 0 : where < 4 ? length : rng.Below(std::uint32_t(length + 1)));
        const bool exact = rng.Chance(70);
        // Copies the text between the previous insertion and this one; no original byte is dropped
        // or overwritten. The remainder follows after the loop.
        out.append(text, copied, at - copied);
        out += exact ? kNeedle : Pick(rng, kNeedleCases);
        copied = at;
        // An exact spelling adds to both counts, so matchCase is never larger than ignoreCase.
        ++counts.ignoreCase;
        if (exact)
            ++counts.matchCase;
    }
    out.append(text, copied, std::string::npos);
    text.swap(out);
}

// A file of the kind its extension names; anything else is plain text.
void MakeFileOfType(std::string& out, const char* ext, Rng& rng, std::size_t size)
{
    // Expects out to be empty: Document takes size as bytes to add, while the other generators
    // take it as the total to reach.
    if (std::strcmp(ext, ".xml") == 0)
        XmlWriter(out, rng).Document(size);
    else if (std::strcmp(ext, ".html") == 0)
        MakeHtml(out, rng, size);
    else if (std::strcmp(ext, ".css") == 0)
        MakeCss(out, rng, size);
    else if (std::strcmp(ext, ".cpp") == 0 || std::strcmp(ext, ".h") == 0)
        MakeCpp(out, rng, size);
    else if (std::strcmp(ext, ".sql") == 0)
        MakeSql(out, rng, size);
    else
        MakeText(out, rng, size);
}

bool MakeFifTree(const fs::path& dir, PlantCounts& counts)
{
    Rng rng(0xf1f7ee5eedULL);
    std::vector<fs::path> folders{dir};
    // Records a path without creating it. The result is a copy, as the deduced return type is not
    // a reference; a reference into the vector would dangle once a later push_back reallocates.
    auto addFolder = [&](const fs::path& parent, bool hidden) {
        std::string name = hidden ? "." : "";
        AppendWord(name, rng);
        // The folder's index makes the name unique even if the same word is drawn twice.
        name += std::to_string(folders.size());
        folders.push_back(parent / name);
        return folders.back();
    };
    for (int a = 0; a < 4; ++a) {
        const fs::path first = addFolder(dir, false);
        for (int b = 0; b < 4; ++b) {
            const fs::path second = addFolder(first, false);
            // One hidden folder: searched by everything here, skipped by
            // some tools unless told.
            for (int c = 0; c < 3; ++c)
                addFolder(second, a == 1 && b == 2 && c == 0);
        }
    }
    // The loops above gave 1 + 4 + 16 + 48 = 69 paths, parents before children.
    for (const fs::path& f : folders) {
        std::error_code ec;
        fs::create_directories(f, ec);
        if (ec) {
            std::fprintf(stderr, "gen_corpus: cannot create %s: %s\n", f.c_str(),
                         ec.message().c_str());
            return false;
        }
    }
    // Tools that honour ignore files would skip the SQL files; the search
    // here does not, nor should what it is compared with.
    if (!WriteFile(dir / ".ignore", "*.sql\n"))
        return false;
    // Start from the ignore file just written: one file, and six bytes for "*.sql" and its line
    // feed.
    counts.files = 1;
    counts.bytes = 6;

    // Repeated entries act as weights: of twelve, three are XML, two each HTML, C++ source and
    // SQL, and one each style sheet, header and plain text.
    static constexpr std::array exts = {".xml", ".xml", ".xml", ".html", ".html", ".css",
                                        ".cpp", ".cpp", ".h",   ".sql",  ".sql",  ".txt"};
    constexpr int kFiles = 20000;
    std::string out;
    for (int i = 0; i < kFiles; ++i) {
        const fs::path& folder = folders[rng.Below(std::uint32_t(folders.size()))];
        const char* ext = exts[rng.Below(exts.size())];
        // Mostly 1 KiB .. 100 KiB, log-uniform; one in a thousand of 1 to
        // 6 MiB, so some files take more than one read.
        const bool big = rng.Below(1000) == 0;
        // Drawing the exponent evenly gives each doubling of size the same share of files. A draw
        // of 1500 in the ordinary case gives 2^11.5, or 2896 bytes; the largest big file is asked
        // for just under 6 MiB.
        const double exp = big ? 20.0 + double(rng.Below(2585)) / 1000.0
                               : 10.0 + double(rng.Below(6700)) / 1000.0;
        const auto size = std::size_t(std::exp2(exp));
        // Big files are always planted, with 10 to 40 needles. Of the others about 8 percent get 1
        // to 4, so most files in the tree have no match at all.
        const int plants = big ? rng.Range(10, 40) : rng.Chance(8) ? rng.Range(1, 4) : 0;
        // One name in 200 starts with a dot and so counts as hidden, in addition to the hidden
        // folder above.
        std::string name = rng.Below(200) == 0 ? "." : "";
        AppendWord(name, rng);
        name += '_';
        name += std::to_string(i);
        name += ext;

        out.clear();
        // The file's contents come from a generator of their own, seeded by a single draw. However
        // many draws the contents take, the folder, name and size of the next files stay the same.
        Rng fileRng(rng.Next());
        MakeFileOfType(out, ext, fileRng, size);
        BreakNeedles(out);
        if (plants > 0)
            PlantNeedles(out, fileRng, plants, counts);
        if (!WriteFile(folder / name, out))
            return false;
        ++counts.files;
        // Added after planting, so the total includes the needles.
        counts.bytes += out.size();
    }
    return true;
}

bool MakeXml(const fs::path& path, std::uint64_t seed, std::size_t bytes)
{
    std::string out;
    // The spare 64 KiB is for the part of the document that runs past the target, so that the
    // large buffer need not be reallocated and copied near the end.
    out.reserve(bytes + (1 << 16));
    Rng rng(seed);
    XmlWriter(out, rng).Document(bytes);
    return WriteFile(path, out);
}

// 200 files of 2 KiB to 400 KiB (log-uniform) in folders up to three deep.
bool MakeTree(const fs::path& dir)
{
    Rng rng(0x7e57f11e5ULL);
    std::vector<fs::path> folders{dir};
    for (int i = 0; i < 24; ++i) {
        // A copy rather than a reference, because it may be reassigned below and push_back can
        // move the vector's elements.
        fs::path parent = folders[rng.Below(std::uint32_t(folders.size()))];
        // Compares the number of path components. If dir has 2 and the parent has 5, the parent is
        // already three levels down, and the new folder goes directly into dir instead.
        if (std::distance(dir.begin(), dir.end()) + 3
            <= std::distance(parent.begin(), parent.end()))
            parent = dir;
        std::string name;
        AppendWord(name, rng);
        folders.push_back(parent / (name + std::to_string(i)));
    }
    for (const fs::path& f : folders)
        fs::create_directories(f);

    static constexpr std::array exts = {".xml", ".xml", ".html", ".css", ".txt"};
    std::string out;
    for (int i = 0; i < 200; ++i) {
        const fs::path& folder = folders[rng.Below(std::uint32_t(folders.size()))];
        const char* ext = exts[rng.Below(exts.size())];
        // 2^11 .. 2^18.6 bytes
        double exp = 11.0 + double(rng.Below(7600)) / 1000.0;
        auto size = std::size_t(std::exp2(exp));
        out.clear();
        Rng fileRng(rng.Next());
        MakeFileOfType(out, ext, fileRng, size);
        std::string name;
        AppendWord(name, rng);
        if (!WriteFile(folder / (name + "_" + std::to_string(i) + ext), out))
            return false;
    }
    return true;
}

// The planted counts, read by the Find in Files benchmark.
bool WriteFifCounts(const fs::path& path, const PlantCounts& counts)
{
    std::string text = std::string("needle ") + kNeedle + "\n";
    text += "files " + std::to_string(counts.files) + "\n";
    text += "bytes " + std::to_string(counts.bytes) + "\n";
    text += "match_case_lines " + std::to_string(counts.matchCase) + "\n";
    text += "ignore_case_lines " + std::to_string(counts.ignoreCase) + "\n";
    return WriteFile(path, text);
}

// Writes the main corpus unless it is complete; false on failure.
bool MakeMainCorpus(const fs::path& dir)
{
    const std::array<std::pair<const char*, std::size_t>, 3> files = {{
        {"big.xml", std::size_t(100) << 20},
        {"medium.xml", std::size_t(10) << 20},
        {"small.xml", std::size_t(1) << 20},
    }};

    // The marker alone is not enough: the large files must exist too, so deleting one of them
    // brings on a rebuild. The contents of the tree folder are not looked at.
    bool complete = fs::exists(dir / kMarker);
    for (const auto& [name, size] : files)
        complete = complete && fs::exists(dir / name);
    complete = complete && fs::exists(dir / "big.cpp");
    if (complete) {
        std::printf("gen_corpus: %s is up to date\n", dir.c_str());
        return true;
    }

    std::error_code ec;
    // The marker goes first and is written last, so a run that stops in between leaves a corpus
    // that the next run does not take for complete.
    fs::remove(dir / kMarker, ec);
    fs::create_directories(dir / "tree", ec);
    if (ec) {
        std::fprintf(stderr, "gen_corpus: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return false;
    }
    // Each file takes the next seed in the order of the table, and big.cpp the one after.
    // Reordering or inserting entries would change the contents of the files that follow.
    std::uint64_t seed = 0x0c0ffee5eedULL;
    for (const auto& [name, size] : files) {
        if (!MakeXml(dir / name, seed++, size))
            return false;
    }
    {
        // The enclosing block releases this buffer of more than 100 MiB before the tree is built.
        std::string cpp;
        cpp.reserve((std::size_t(100) << 20) + (1 << 16));
        Rng rng(seed++);
        MakeCpp(cpp, rng, std::size_t(100) << 20);
        if (!WriteFile(dir / "big.cpp", cpp))
            return false;
    }
    if (!MakeTree(dir / "tree"))
        return false;
    if (!WriteFile(dir / kMarker, "1\n"))
        return false;
    std::printf("gen_corpus: wrote %s\n", dir.c_str());
    return true;
}

bool MakeFifCorpus(const fs::path& dir)
{
    const fs::path tree = dir / "fif-tree";
    const fs::path countsFile = dir / "fif-tree.counts";
    if (fs::exists(dir / kFifMarker) && fs::exists(tree) && fs::exists(countsFile)) {
        std::printf("gen_corpus: %s is up to date\n", tree.c_str());
        return true;
    }
    // Files left from an older layout would change the counts.
    std::error_code ec;
    // Removing something that is not there is no error, so a first run passes. Each call resets
    // ec, so the test below reports on the removal of the tree.
    fs::remove(dir / kFifMarker, ec);
    fs::remove(countsFile, ec);
    fs::remove_all(tree, ec);
    if (ec) {
        std::fprintf(stderr, "gen_corpus: cannot remove %s: %s\n", tree.c_str(),
                     ec.message().c_str());
        return false;
    }
    PlantCounts counts;
    // The order matters: counts are complete only after the tree is written, and the marker may
    // appear only when both are on disk. The first failure skips the rest.
    if (!MakeFifTree(tree, counts) || !WriteFifCounts(countsFile, counts)
        || !WriteFile(dir / kFifMarker, "1\n"))
        return false;
    // The second needle figure is the difference, so it counts only lines planted with another
    // spelling of the needle.
    std::printf("gen_corpus: wrote %s: %llu files, %llu bytes, %llu + %llu needle lines\n",
                tree.c_str(), (unsigned long long)counts.files,
                (unsigned long long)counts.bytes, (unsigned long long)counts.matchCase,
                (unsigned long long)(counts.ignoreCase - counts.matchCase));
    return true;
}

// One file of 1 GiB without a line feed, for the memory a search of it
// takes: words over letters that never spell the needle, which is planted
// at known places, some across 1 MiB boundaries.
constexpr const char* kOneLineMarker = ".oneline-complete-v1";
constexpr const char* kOneLineNeedle = "zqxneedle";

bool MakeOneLineCorpus(const fs::path& dir)
{
    const fs::path folder = dir / "fif-oneline";
    const fs::path file = folder / "oneline.txt";
    const fs::path countsFile = dir / "fif-oneline.counts";
    constexpr std::size_t kSize = std::size_t(1) << 30;
    constexpr std::size_t kBlock = std::size_t(1) << 20;
    std::error_code ec;
    // Comparing the size as well as the marker catches a file that was truncated or replaced. A
    // missing file sets ec and fails the comparison too.
    if (fs::exists(dir / kOneLineMarker) && fs::file_size(file, ec) == kSize && !ec
        && fs::exists(countsFile)) {
        std::printf("gen_corpus: %s is up to date\n", file.c_str());
        return true;
    }
    fs::remove(dir / kOneLineMarker, ec);
    fs::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "gen_corpus: cannot create %s: %s\n", folder.c_str(),
                     ec.message().c_str());
        return false;
    }
    PartFile out(file);
    if (!out.IsOpen())
        return false;
    // No z, q or x: the needle appears only where it is planted.
    static constexpr char kLetters[] = "abcdefghijklmnoprstuvwy    ";
    const std::string_view needle = kOneLineNeedle;
    Rng rng(0x0e11e11eULL);
    // The file is streamed through this one buffer of 1 MiB, so making 1 GiB does not need that
    // much memory.
    std::string block(kBlock, ' ');
    std::uint64_t planted = 0;
    bool ok = true;
    for (std::size_t offset = 0; offset < kSize && ok; offset += kBlock) {
        // The table has 23 letters and 4 blanks, and the array size minus one leaves out the
        // terminator. The whole block is refilled each time, so a needle planted in one block does
        // not carry over to the next.
        for (char& c : block)
            c = kLetters[rng.Next() % (sizeof kLetters - 1)];
        // Every 64 MiB, once inside a block and once across its end.
        const std::size_t index = offset / kBlock;
        if (index % 64 == 1) {
            block.replace(kBlock / 2, needle.size(), needle);
            ++planted;
        }
        // Splits the nine letters over two blocks: "zqxn" ends this one and "eedle" begins the
        // next. It is counted here only. With 1024 blocks there are 16 groups of 64, so the second
        // half always follows and the total is 32.
        if (index % 64 == 2) {
            block.replace(kBlock - 4, 4, needle.substr(0, 4));
            ++planted;
        }
        if (index % 64 == 3)
            block.replace(0, needle.size() - 4, needle.substr(4));
        ok = out.Write(block);
    }
    // Also covers a write that failed in the loop, since PartFile remembers it; the message and
    // the refusal to rename come from there.
    if (!out.Commit())
        return false;
    const std::string counts = "needle " + std::string(needle) + "\nhits "
        + std::to_string(planted) + "\n";
    if (!WriteFile(countsFile, counts) || !WriteFile(dir / kOneLineMarker, "1\n"))
        return false;
    std::printf("gen_corpus: wrote %s: 1 GiB in one line, %llu needles\n", file.c_str(),
                (unsigned long long)planted);
    return true;
}

// ---------------------------------------------------------------------------
// A catalog valid against its internal DTD: content models, enumerations,
// IDs with references back to them, and an entity, so that validation has
// all of its usual work to do.

constexpr const char* kDtdMarker = ".dtd-complete-v1";

// DtdCatalogWriter follows these declarations by hand. A change to an element's order, an
// attribute or an enumeration here needs the matching change there, or dtd-valid.xml is no longer
// valid.
constexpr const char* kCatalogDtd =
    "<!DOCTYPE catalog [\n"
    "<!ELEMENT catalog (section+)>\n"
    "<!ATTLIST catalog version CDATA #REQUIRED>\n"
    "<!ELEMENT section (title, (item | note | section)*)>\n"
    "<!ATTLIST section id ID #REQUIRED name CDATA #IMPLIED>\n"
    "<!ELEMENT item (name, price?, description?, keyword*)>\n"
    "<!ATTLIST item id ID #REQUIRED\n"
    "               status (active | retired | draft) #REQUIRED\n"
    "               ref IDREF #IMPLIED>\n"
    "<!ELEMENT title (#PCDATA)>\n"
    "<!ELEMENT name (#PCDATA)>\n"
    "<!ELEMENT price (#PCDATA)>\n"
    "<!ATTLIST price currency (EUR | USD | GBP) \"EUR\">\n"
    "<!ELEMENT description (#PCDATA | em | code)*>\n"
    "<!ELEMENT em (#PCDATA)>\n"
    "<!ELEMENT code (#PCDATA)>\n"
    "<!ELEMENT keyword (#PCDATA)>\n"
    "<!ELEMENT note (#PCDATA)>\n"
    "<!ENTITY maker \"Example Trading Company\">\n"
    "]>\n";

class DtdCatalogWriter
{
public:
    DtdCatalogWriter(std::string& out, Rng& rng) : m_out(out), m_rng(rng) {}

    void Document(std::size_t targetBytes)
    {
        const std::size_t end = m_out.size() + targetBytes;
        m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        m_out += kCatalogDtd;
        m_out += "<catalog version=\"2.1\">\n";
        // At least one section is required by the content model. The loop writes one as long as
        // the target is larger than the header.
        while (m_out.size() < end)
            Section(1, end);
        m_out += "</catalog>\n";
    }

private:
    void Indent(int level) { m_out.append(std::size_t(level) * 2, ' '); }

    void Section(int level, std::size_t end)
    {
        Indent(level);
        // An ID value must start like an XML name, not with a digit, hence the letter. Sections
        // and items share one counter, so the numbers differ as well as the prefixes.
        m_out += "<section id=\"s" + std::to_string(m_nextId++) + '"';
        if (m_rng.Chance(50)) {
            m_out += " name=\"";
            AppendWord(m_out, m_rng);
            m_out += '"';
        }
        m_out += ">\n";
        Indent(level + 1);
        m_out += "<title>";
        AppendText(m_out, m_rng, m_rng.Range(8, 40), false);
        m_out += "</title>\n";
        // A section may stop early once the size is reached, even with no children, because the
        // content model requires only the title.
        const int children = m_rng.Range(3, 12);
        for (int i = 0; i < children && m_out.size() < end; ++i) {
            const std::uint32_t kind = m_rng.Below(100);
            // At level 4 this test fails and a kind below 8 becomes a note instead, which limits
            // nesting to four sections. Above that level the shares are 8 percent sections, 12
            // percent notes and 80 percent items.
            if (kind < 8 && level < 4)
                Section(level + 1, end);
            else if (kind < 20)
                Note(level + 1);
            else
                Item(level + 1);
        }
        Indent(level);
        m_out += "</section>\n";
    }

    void Note(int level)
    {
        Indent(level);
        m_out += "<note>";
        AppendText(m_out, m_rng, m_rng.Range(20, 90), true);
        m_out += "</note>\n";
    }

    void Item(int level)
    {
        static constexpr std::array statuses = {"active", "active", "retired", "draft"};
        static constexpr std::array currencies = {"EUR", "USD", "GBP"};
        const unsigned id = m_nextId++;
        Indent(level);
        m_out += "<item id=\"i" + std::to_string(id) + "\" status=\"" + Pick(m_rng, statuses)
            + '"';
        // The reference picks from items already written, so its target is sure to exist, as IDREF
        // demands. The current id joins the list only afterwards, so an item never refers to
        // itself, and the first item has no reference.
        if (!m_items.empty() && m_rng.Chance(30))
            m_out += " ref=\"i" + std::to_string(m_items[m_rng.Below(m_items.size())]) + '"';
        m_out += ">\n";
        m_items.push_back(id);
        Indent(level + 1);
        m_out += "<name>";
        AppendText(m_out, m_rng, m_rng.Range(5, 30), false);
        m_out += "</name>\n";
        // The children must keep the order name, price, description, keyword. The optional ones
        // may be left out but not moved.
        if (m_rng.Chance(70)) {
            Indent(level + 1);
            m_out += "<price";
            if (m_rng.Chance(50))
                m_out += std::string(" currency=\"") + Pick(m_rng, currencies) + '"';
            // Kept in cents to avoid floating point: 12345 prints as 123.45, and 5 as 0.05 thanks
            // to the two-digit padding. When the currency is left out, the DTD supplies EUR.
            const std::uint32_t cents = m_rng.Below(100000);
            char price[32];
            std::snprintf(price, sizeof price, ">%u.%02u</price>\n", cents / 100, cents % 100);
            m_out += price;
        }
        if (m_rng.Chance(60)) {
            Indent(level + 1);
            m_out += "<description>";
            AppendText(m_out, m_rng, m_rng.Range(30, 200), true);
            // This entity is declared only in the internal DTD, so a parser has to read that DTD
            // to expand it.
            if (m_rng.Chance(20))
                m_out += " by &maker;";
            if (m_rng.Chance(30)) {
                const std::string tag = m_rng.Chance(50) ? "em" : "code";
                m_out += " <" + tag + '>';
                AppendWord(m_out, m_rng);
                m_out += "</" + tag + '>';
            }
            m_out += "</description>\n";
        }
        const int keywords = m_rng.Range(0, 3);
        for (int i = 0; i < keywords; ++i) {
            Indent(level + 1);
            m_out += "<keyword>";
            AppendWord(m_out, m_rng);
            m_out += "</keyword>\n";
        }
        Indent(level);
        m_out += "</item>\n";
    }

    std::string& m_out;
    Rng& m_rng;
    unsigned m_nextId = 1;
    std::vector<unsigned> m_items;
};

// dtd-valid.xml, and dtd-invalid.xml with the status of its last item out of
// the enumeration; dtd-invalid.line holds that item's line.
bool MakeDtdCorpus(const fs::path& dir)
{
    const fs::path valid = dir / "dtd-valid.xml";
    const fs::path invalid = dir / "dtd-invalid.xml";
    const fs::path lineFile = dir / "dtd-invalid.line";
    if (fs::exists(dir / kDtdMarker) && fs::exists(valid) && fs::exists(invalid)
        && fs::exists(lineFile)) {
        std::printf("gen_corpus: %s is up to date\n", valid.c_str());
        return true;
    }
    std::error_code ec;
    fs::remove(dir / kDtdMarker, ec);
    std::string out;
    out.reserve((std::size_t(10) << 20) + (1 << 16));
    Rng rng(0xd7d5eedULL);
    DtdCatalogWriter(out, rng).Document(std::size_t(10) << 20);
    if (!WriteFile(valid, out))
        return false;
    const std::string before = "status=\"";
    // Matches item tags only: the DTD names the attribute but never follows it with an equals sign
    // and a quote. The last match puts the error near the end, so a validator has to work through
    // nearly all of the file first.
    const std::size_t at = out.rfind(before);
    if (at == std::string::npos) {
        std::fprintf(stderr, "gen_corpus: no item in %s\n", valid.c_str());
        return false;
    }
    const std::size_t valueEnd = out.find('"', at + before.size());
    // Replaces just the text between the quotes with a word the enumeration does not list, so
    // "active" becomes "withdrawn" and the file grows by three bytes. The document stays
    // well-formed.
    out.replace(at + before.size(), valueEnd - at - before.size(), "withdrawn");
    // Line feeds before the attribute plus one. The replacement lies after that offset and adds no
    // line feed, so it makes no difference that the count comes later.
    const long line = 1 + long(std::count(out.begin(), out.begin() + long(at), '\n'));
    if (!WriteFile(invalid, out) || !WriteFile(lineFile, "line " + std::to_string(line) + "\n")
        || !WriteFile(dir / kDtdMarker, "1\n"))
        return false;
    std::printf("gen_corpus: wrote %s and %s (error on line %ld)\n", valid.c_str(),
                invalid.c_str(), line);
    return true;
}


// The generated website project: 10,000 small files in 500 folders under
// project/site, and project/site.xpr listing them all, as the explorer's
// writer would have saved it. It has its own marker, so making it never
// rebuilds the rest.
constexpr const char* kProjectMarker = ".project-complete-v1";
// 500 folders of 20 files give the 10,000 files; the site folder itself is one of the 500.
constexpr int kProjectFolders = 500;
constexpr int kFilesPerFolder = 20;

// The CRC-32 that PNG uses, worked out bit by bit: it starts from all ones, uses the reflected
// polynomial and is inverted at the end. The text "123456789" gives 0xcbf43926.
std::uint32_t Crc32(std::string_view bytes)
{
    std::uint32_t crc = 0xffffffffU;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when the bit shifted out is 1, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

void AppendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xff);
}

// The length counts the data alone, while the checksum covers the four-letter type and the data
// but not the length, as the PNG format requires.
void AppendPngChunk(std::string& out, const char* type, std::string_view data)
{
    AppendBigEndian(out, std::uint32_t(data.size()));
    const std::string typed = std::string(type) + std::string(data);
    out += typed;
    AppendBigEndian(out, Crc32(typed));
}

// A real one-pixel picture, made bigger by a comment of random words.
void MakePng(std::string& out, Rng& rng, std::size_t target)
{
    out += "\x89PNG\r\n\x1a\n";
    std::string header;
    AppendBigEndian(header, 1);
    AppendBigEndian(header, 1);
    // The explicit length is needed because the string contains zero bytes and would otherwise end
    // at the first one. The same goes for the pixel and the data prefix below.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    AppendPngChunk(out, "IHDR", header);
    std::string comment("Comment", 7);
    comment += '\0';
    // A target of 256 asks for 176 characters of text. The test keeps the unsigned subtraction
    // from wrapping to a huge size for small targets.
    AppendText(comment, rng, target > 80 ? target - 80 : 1, false);
    AppendPngChunk(out, "tEXt", comment);
    // One filter byte and four pixel bytes, stored without compression.
    const std::string pixel("\x00\x00\x00\x00\x00", 5);
    std::string idat("\x78\x01\x01\x05\x00\xfa\xff", 7);
    idat += pixel;
    // The Adler-32 checksum that ends a zlib stream, taken over the five uncompressed bytes only.
    // As they are all zero, a stays 1 and b rises to 5, which gives 0x00050001.
    std::uint32_t a = 1, b = 0;
    for (const unsigned char byte : pixel) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    AppendBigEndian(idat, (b << 16) | a);
    AppendPngChunk(out, "IDAT", idat);
    AppendPngChunk(out, "IEND", {});
}

// The result is meant for double-quoted attributes, as a single quote is left alone. Tabs and line
// ends become character references because a parser would otherwise turn them into blanks when it
// normalises the value.
std::string XmlAttribute(const std::string& value)
{
    std::string escaped;
    for (const char c : value) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '"': escaped += "&quot;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '\t': escaped += "&#9;"; break;
        case '\n': escaped += "&#10;"; break;
        case '\r': escaped += "&#13;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

struct ProjectFolder
{
    fs::path path;
    // Indexes into the vector that holds the folders stay valid when it grows, where pointers
    // would not.
    std::vector<int> folders;  // indexes of the sub-folders
    std::vector<std::string> files;
};

// The folder's elements as the project writer lays them out: sub-folders
// first, each with the directory it is in and a slash at its end.
void AppendProjectFolder(std::string& text, const std::vector<ProjectFolder>& folders, int at)
{
    // Writes only what is inside the folder; its own element comes from the caller, which is the
    // recursion or, for the root, MakeProjectCorpus. A sub-folder ab1 of /c/project/site gets the
    // name "ab1" and the path "/c/project/site/".
    const ProjectFolder& folder = folders[std::size_t(at)];
    const std::string directory = XmlAttribute(folder.path.string() + "/");
    for (const int sub : folder.folders) {
        const fs::path& path = folders[std::size_t(sub)].path;
        text += "<folder name=\"" + XmlAttribute(path.filename().string()) + "\" path=\""
                + directory + "\">\n";
        AppendProjectFolder(text, folders, sub);
        text += "</folder>\n";
    }
    for (const std::string& file : folder.files)
        text += "<file name=\"" + XmlAttribute(file) + "\" path=\"" + directory + "\"/>\n";
}

bool MakeProjectCorpus(const fs::path& corpus)
{
    std::error_code ec;
    // Made absolute because the project file records full directory paths.
    const fs::path dir = fs::absolute(corpus, ec) / "project";
    const fs::path projectFile = dir / "site.xpr";
    if (fs::exists(dir / kProjectMarker) && fs::exists(projectFile)) {
        std::printf("gen_corpus: %s is up to date\n", projectFile.c_str());
        return true;
    }
    // The marker lies inside the folder removed next. Taking it away first means that a removal
    // cut short cannot leave a marker beside missing files.
    fs::remove(dir / kProjectMarker, ec);
    fs::remove_all(dir, ec);
    if (ec) {
        std::fprintf(stderr, "gen_corpus: cannot remove %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return false;
    }

    // Folder 0 is the site itself, in the project's folder; the rest hang
    // below it, at most four deep.
    Rng rng(0x5173f01de5ULL);
    std::vector<ProjectFolder> folders{{dir / "site", {}, {}}};
    // Runs parallel to folders, one entry for each, with the site at depth 0.
    std::vector<int> depth{0};
    while (int(folders.size()) < kProjectFolders) {
        // The first 19 new folders go directly under the site, which gives it a broad top level.
        // After that the parent is any folder so far, and one that is already at depth 4 is
        // replaced by the site.
        int parent = folders.size() < 20 ? 0 : int(rng.Below(std::uint32_t(folders.size())));
        if (depth[std::size_t(parent)] >= 4)
            parent = 0;
        std::string name;
        AppendWord(name, rng);
        name += std::to_string(folders.size());
        // The size before the push is the index the new folder is about to get, so this line must
        // come before the push_back.
        folders[std::size_t(parent)].folders.push_back(int(folders.size()));
        folders.push_back({folders[std::size_t(parent)].path / name, {}, {}});
        depth.push_back(depth[std::size_t(parent)] + 1);
    }

    static constexpr std::array exts = {".html", ".html", ".html", ".xml", ".xml",
                                        ".css",  ".txt",  ".png",  ".png"};
    std::string out;
    int number = 0;
    for (ProjectFolder& folder : folders) {
        fs::create_directories(folder.path, ec);
        if (ec) {
            std::fprintf(stderr, "gen_corpus: cannot create %s: %s\n", folder.path.c_str(),
                         ec.message().c_str());
            return false;
        }
        for (int i = 0; i < kFilesPerFolder; ++i) {
            const char* ext = exts[rng.Below(exts.size())];
            // 256 bytes .. 4 KiB, log-uniform: pages, styles and icons.
            const auto size = std::size_t(std::exp2(8.0 + double(rng.Below(4000)) / 1000.0));
            std::string name;
            AppendWord(name, rng);
            // The number runs on across all folders, so no two files in the project share a name,
            // and it doubles as the file count reported at the end.
            name += '_' + std::to_string(number++) + ext;
            out.clear();
            Rng fileRng(rng.Next());
            if (std::strcmp(ext, ".png") == 0)
                MakePng(out, fileRng, size);
            else
                MakeFileOfType(out, ext, fileRng, size);
            if (!WriteFile(folder.path / name, out))
                return false;
            folder.files.push_back(name);
        }
    }

    std::string text = "<?xml version=\"1.0\"?>\n<project>";
    // The root folder's path is the directory that contains site, in line with how
    // AppendProjectFolder writes sub-folders.
    text += "<folder name=\"site\" path=\"" + XmlAttribute(dir.string() + "/") + "\">\n";
    AppendProjectFolder(text, folders, 0);
    text += "</folder>\n</project>\n";
    if (!WriteFile(projectFile, text) || !WriteFile(dir / kProjectMarker, "1\n"))
        return false;
    std::printf("gen_corpus: wrote %s: %d files in %d folders\n", projectFile.c_str(), number,
                int(folders.size()));
    return true;
}

}  // namespace

// medium.xml with every line end made a blank: 10 MB of XML in one line, as
// minified documents come, for the editor's handling of a very long line.
bool MakeLongLineXml(const fs::path& dir)
{
    const fs::path file = dir / "longline.xml";
    std::error_code ec;
    // Needs medium.xml, so MakeMainCorpus has to run first. If the file is missing, ec skips the
    // shortcut below and the failed fopen reports it before size is used.
    const std::uintmax_t size = fs::file_size(dir / "medium.xml", ec);
    // Equal sizes mean the work is done, because each line end is replaced by exactly one blank.
    // There is no marker for this file.
    if (!ec && fs::file_size(file, ec) == size && !ec) {
        std::printf("gen_corpus: %s is up to date\n", file.c_str());
        return true;
    }
    std::FILE* in = std::fopen((dir / "medium.xml").c_str(), "rb");
    if (!in) {
        std::fprintf(stderr, "gen_corpus: cannot read %s\n", (dir / "medium.xml").c_str());
        return false;
    }
    std::string text(std::size_t(size), '\0');
    const std::size_t got = std::fread(text.data(), 1, text.size(), in);
    std::fclose(in);
    // A short read would leave zero bytes at the end of the text, so nothing is written.
    if (got != text.size())
        return false;
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return WriteFile(file, text);
}

int main(int argc, char** argv)
{
    fs::path dir = argc > 1 ? argv[1] : "/tmp/orvane-corpus";
    // The steps run in this order and stop at the first that fails. The long-line file is made
    // from medium.xml of the first step; the later steps keep their own markers, so a repeated run
    // redoes only what is incomplete.
    if (!MakeMainCorpus(dir) || !MakeLongLineXml(dir) || !MakeFifCorpus(dir)
        || !MakeOneLineCorpus(dir) || !MakeDtdCorpus(dir) || !MakeProjectCorpus(dir))
        return 1;
    return 0;
}
