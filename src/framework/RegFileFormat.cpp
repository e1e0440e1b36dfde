/*
 * Converts settings sections to and from the text of a registry export. Parse decodes the bytes
 * and hands the text to a Parser, where a header line picks the current section and the value
 * lines after it are stored there. One malformed line makes the whole parse fail, so a caller
 * never gets half a file. Serialise writes the same syntax, and its escaping, hex lists and line
 * wrapping have to stay in step with what the Parser accepts.
 */
#include "framework/RegFileFormat.h"

#include <QHash>
#include <QStringDecoder>

namespace RegFile {

namespace {

using Value = SettingsStore::Value;

const QLatin1String kHeader("Windows Registry Editor Version 5.00");

// regedit wraps hex lists once a line passes this column, indenting by two.
constexpr qsizetype kWrapColumn = 76;

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Takes one to eight digits, which is what fits in 32 bits, so the shift can't overflow. "1f"
// gives 1 * 16 + 15 = 31; empty text is refused.
std::optional<quint32> ParseHexNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 8)
        return std::nullopt;
    quint32 number = 0;
    for (QChar c : text) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        number = number << 4 | quint32(digit);
    }
    return number;
}

std::optional<QString> Decode(const QByteArray& data)
{
    QByteArrayView bytes(data);
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    // The byte order mark decides the encoding and is cut off here; without one the bytes are read
    // as UTF-8.
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        bytes = bytes.sliced(2);
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    // Invalid text is refused rather than repaired: rewriting a repaired file
    // would silently change values.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless
                                             | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    // The error state is known only after decoding has run. Being stateless, the decoder also
    // reports a character cut off at the end of the data. The second test catches unpaired
    // surrogates.
    if (decoder.hasError() || !QStringView(text).isValidUtf16())
        return std::nullopt;
    return text;
}

// pos is at the opening quote; on success it is just past the closing one.
// Only \\ and \" are escapes; any other backslash stands for itself.
bool ReadQuoted(QStringView line, qsizetype& pos, QString& out)
{
    ++pos;
    // Most names and texts hold no escape: one copy then.
    const qsizetype close = line.indexOf(u'"', pos);
    const qsizetype escape = line.indexOf(u'\\', pos);
    // Only when the closing quote comes before any backslash can the text be copied whole;
    // otherwise the loop below goes through it character by character.
    if (close >= 0 && (escape < 0 || escape > close)) {
        out.append(line.sliced(pos, close - pos));
        pos = close + 1;
        return true;
    }
    while (pos < line.size()) {
        QChar c = line[pos++];
        if (c == u'"')
            return true;
        if (c == u'\\' && pos < line.size() && (line[pos] == u'\\' || line[pos] == u'"'))
            c = line[pos++];
        out.append(c);
    }
    // The closing quote is missing. pos and out have already moved on by now, so the caller must
    // give up on the line.
    return false;
}

void SkipBlanks(QStringView line, qsizetype& pos)
{
    while (pos < line.size() && (line[pos] == u' ' || line[pos] == u'\t'))
        ++pos;
}

// An empty list is a valid empty value, but an empty item is not: "0a,1" gives the bytes 10 and 1,
// while "0a," is refused because ParseHexNumber rejects the empty text after the comma.
std::optional<QByteArray> ParseHexList(QStringView list)
{
    QByteArray bytes;
    if (list.trimmed().isEmpty())
        return bytes;
    const QList<QStringView> items = list.split(u',');
    bytes.reserve(items.size());
    for (QStringView item : items) {
        item = item.trimmed();
        if (item.size() > 2)
            return std::nullopt;
        const std::optional<quint32> byte = ParseHexNumber(item);
        if (!byte)
            return std::nullopt;
        bytes.append(char(*byte));
    }
    return bytes;
}

QString FromUtf16LE(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    // The low byte comes first. The quint8 casts keep bytes from 0x80 up from turning negative and
    // spoiling the high half.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8)));
    // Just one terminator is dropped, so a text that itself ends in a null character keeps it:
    // 41,00,00,00 gives "A".
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

// Good for one Run, which moves the sections out. The lines are views and the root key is a
// reference, so the text and key given to the constructor must outlive the parser.
class Parser
{
public:
    Parser(QStringView text, const QString& rootKey)
        : m_lines(text.split(u'\n'))
        , m_rootKey(rootKey)
    {
    }

    std::optional<std::vector<Section>> Run()
    {
        if (m_lines.isEmpty() || m_lines[0].trimmed() != kHeader)
            return std::nullopt;
        // ReadHexData moves m_index over the continuation lines it uses, so the loop goes on after
        // them.
        for (m_index = 1; m_index < m_lines.size(); ++m_index) {
            // Lines are split at \n alone; trimming removes the \r of Windows line ends.
            const QStringView line = m_lines[m_index].trimmed();
            if (line.isEmpty() || line.startsWith(u';'))
                continue;
            const bool ok = line.startsWith(u'[') ? ReadHeader(line) : ReadValueLine(line);
            if (!ok)
                return std::nullopt;
        }
        return std::move(m_sections);
    }

private:
    bool ReadHeader(QStringView line)
    {
        if (!line.endsWith(u']'))
            return false;
        const QStringView key = line.sliced(1, line.size() - 2);
        if (key.startsWith(u'-'))  // an import's "delete this key"
            return false;
        m_current = -1;
        QString path;
        // The root matches in either letter case, and a backslash must follow it. With root
        // "A\App", the key "A\App\View" gives the path "View", while "A\Apple" is outside.
        if (key.compare(m_rootKey, Qt::CaseInsensitive) == 0) {
            // the root section itself
        } else if (key.size() > m_rootKey.size() && key.at(m_rootKey.size()) == u'\\'
                   && key.startsWith(m_rootKey, Qt::CaseInsensitive)) {
            path = key.sliced(m_rootKey.size() + 1).toString();
        } else {
            m_outside = true;
            return true;
        }
        m_outside = false;
        // A header seen before reopens its section, so values from both places end up together.
        const auto known = m_sectionIndex.constFind(path);
        if (known != m_sectionIndex.cend()) {
            m_current = *known;
        } else {
            m_current = qsizetype(m_sections.size());
            m_sectionIndex.insert(path, m_current);
            m_sections.push_back({path, {}});
            m_valueIndex.emplace_back();
        }
        return true;
    }

    bool ReadValueLine(QStringView line)
    {
        // A value before the first header belongs nowhere and is refused. Under an outside key the
        // line is still parsed in full, so damage there fails the file too.
        if (m_current < 0 && !m_outside)
            return false;
        Value value;
        qsizetype pos = 0;
        // "@" stands for the key's default value, kept under an empty name.
        if (line[0] == u'@')
            pos = 1;
        else if (line[0] != u'"' || !ReadQuoted(line, pos, value.name))
            return false;
        SkipBlanks(line, pos);
        if (pos >= line.size() || line[pos] != u'=')
            return false;
        ++pos;
        SkipBlanks(line, pos);
        const QStringView data = line.sliced(pos);

        bool keep = true;
        if (data.startsWith(u'"')) {
            qsizetype end = 0;
            // Nothing may follow the closing quote.
            if (!ReadQuoted(data, end, value.text) || end != data.size())
                return false;
            value.type = SettingsStore::Type::String;
        } else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            const std::optional<quint32> number = ParseHexNumber(data.sliced(6));
            if (!number)
                return false;
            value.type = SettingsStore::Type::Int;
            // The 32 bits are kept and read as signed: dword:ffffffff becomes -1.
            value.number = std::int32_t(*number);
        } else if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            if (!ReadHexData(data.sliced(3), value, keep))
                return false;
        } else {
            return false;
        }
        if (keep && !m_outside)
            Store(std::move(value));
        return true;
    }

    // data follows "hex": either ":" or "(type):", then a byte list that
    // continues on the next line while it ends with a backslash.
    bool ReadHexData(QStringView data, Value& value, bool& keep)
    {
        std::optional<quint32> type;  // none: plain binary
        if (data.startsWith(u'(')) {
            const qsizetype close = data.indexOf(u')');
            if (close < 0)
                return false;
            type = ParseHexNumber(data.sliced(1, close - 1));
            if (!type)
                return false;
            data = data.sliced(close + 1);
        }
        if (!data.startsWith(u':'))
            return false;
        QString list = data.sliced(1).toString();
        while (list.endsWith(u'\\')) {
            list.chop(1);
            // A list cut short (end of file, blank line) is damage, not an end.
            if (++m_index >= m_lines.size() || m_lines[m_index].trimmed().isEmpty())
                return false;
            // Trimming drops the indent and lets the loop see a further backslash: "01,02,\"
            // followed by "  03" joins to "01,02,03".
            list += m_lines[m_index].trimmed();
        }
        std::optional<QByteArray> bytes = ParseHexList(list);
        if (!bytes)
            return false;
        if (!type) {
            value.type = SettingsStore::Type::Binary;
            value.bytes = std::move(*bytes);
        } else if (*type == 1) {
            // UTF-16 takes two bytes a unit, so an odd count means damage.
            if (bytes->size() % 2 != 0)
                return false;
            value.type = SettingsStore::Type::String;
            value.text = FromUtf16LE(*bytes);
        } else {
            // Other types have no counterpart here; the list is checked for form and then dropped
            // without failing the file.
            keep = false;
        }
        return true;
    }

    // A later value of the same name replaces the earlier one in its place, so positions held in
    // the index stay right. Needs m_current at 0 or above, which ReadValueLine ensures.
    void Store(Value&& value)
    {
        Section& section = m_sections[size_t(m_current)];
        QHash<QString, qsizetype>& index = m_valueIndex[size_t(m_current)];
        const auto known = index.constFind(value.name);
        if (known != index.cend()) {
            section.values[size_t(*known)] = std::move(value);
        } else {
            index.insert(value.name, qsizetype(section.values.size()));
            section.values.push_back(std::move(value));
        }
    }

    QList<QStringView> m_lines;
    const QString& m_rootKey;
    qsizetype m_index = 0;
    std::vector<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex;
    // Grows together with m_sections; entry i maps value names to positions in section i.
    std::vector<QHash<QString, qsizetype>> m_valueIndex;  // per section
    qsizetype m_current = -1;  // index into m_sections; -1 before any header
    bool m_outside = false;    // under a key that is not ours: read, then dropped
};

// The inverse of ReadQuoted: both characters that it unescapes get a backslash here.
void AppendQuoted(QString& out, const QString& text)
{
    out += u'"';
    for (QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    out += u'"';
}

// Appends the byte list after out's last line, which holds column characters.
void AppendHexList(QString& out, qsizetype column, const QByteArray& bytes)
{
    static const char digits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint8 byte = quint8(bytes[i]);
        out += QLatin1Char(digits[byte >> 4]);
        out += QLatin1Char(digits[byte & 0xf]);
        // The last byte gets no comma and no wrap, because the Parser takes a backslash at the end
        // as a promise of another line.
        if (i + 1 == bytes.size())
            break;
        out += u',';
        column += 3;
        // After "\"A\"=hex:" the column starts at 8 and passes 76 at 8 + 23 * 3 = 77, so 23 bytes
        // fit. Later lines start at 2 and hold 25.
        if (column > kWrapColumn) {
            out += QLatin1String("\\\n  ");
            column = 2;
        }
    }
}

// A line break would split the value's line, and an unpaired surrogate would be lost in the final
// UTF-8 conversion; a hex list carries both unchanged.
bool NeedsHexString(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(0))
            || !QStringView(text).isValidUtf16();
}

void AppendValue(QString& out, const Value& value)
{
    const qsizetype lineStart = out.size();
    if (value.name.isEmpty())
        out += u'@';
    else
        AppendQuoted(out, value.name);
    out += u'=';
    switch (value.type) {
    case SettingsStore::Type::Int:
        // The unsigned cast writes -1 as ffffffff, which ParseHexNumber takes back within its
        // eight digits.
        out += QStringLiteral("dword:%1").arg(quint32(value.number), 8, 16, QLatin1Char('0'));
        break;
    case SettingsStore::Type::String:
        if (NeedsHexString(value.text)) {
            out += QLatin1String("hex(1):");
            QByteArray utf16;
            utf16.reserve((value.text.size() + 1) * 2);
            for (QChar c : value.text) {
                utf16.append(char(c.unicode() & 0xff));
                utf16.append(char(c.unicode() >> 8));
            }
            // The terminator that FromUtf16LE removes again: "A" is written as 41,00,00,00.
            utf16.append(2, '\0');
            AppendHexList(out, out.size() - lineStart, utf16);
        } else {
            AppendQuoted(out, value.text);
        }
        break;
    case SettingsStore::Type::Binary:
        out += QLatin1String("hex:");
        AppendHexList(out, out.size() - lineStart, value.bytes);
        break;
    }
    out += u'\n';
}

} // namespace

std::optional<std::vector<Section>> Parse(const QByteArray& data, const QString& rootKey)
{
    const std::optional<QString> text = Decode(data);
    if (!text)
        return std::nullopt;
    // text has to live until Run returns, since the parser's lines point into it; the sections
    // hold their own copies.
    return Parser(*text, rootKey).Run();
}

QByteArray Serialise(const std::vector<Section>& sections, const QString& rootKey)
{
    QString out = kHeader + QLatin1String("\n\n");
    for (const Section& section : sections) {
        // A line break in a path would split the header and make the file unreadable, so the whole
        // section is left out; below, a value with such a name is left out alone.
        if (section.path.contains(u'\n'))
            continue;
        out += u'[' + rootKey;
        if (!section.path.isEmpty())
            out += u'\\' + section.path;
        out += QLatin1String("]\n");
        for (const Value& value : section.values) {
            if (!value.name.contains(u'\n'))
                AppendValue(out, value);
        }
        out += u'\n';
    }
    // Written without a byte order mark, which Decode reads as UTF-8.
    return out.toUtf8();
}

} // namespace RegFile
