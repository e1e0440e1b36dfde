/*
 * Takes paths apart, completes them and matches names against wildcards. The path functions work
 * on text with the platform's separator. Matching runs on UTF-8 bytes: MatchesWildcard converts
 * its arguments for MatchesWildcardUtf8, which tries MatchesPlain once or twice.
 */
#include "framework/PathHelpers.h"

#include <QDir>

namespace {
const QChar kSeparator = QDir::separator();
}

QString AddBackslash(const QString& s)
{
    return s.endsWith(kSeparator) ? s : s + kSeparator;
}

QString AbsolutePath(const QString& path, const QString& base)
{
    if (path.isEmpty())
        return path;
    const QDir from(base.isEmpty() ? QDir::currentPath() : base);
    const QString absolute = QDir::cleanPath(from.absoluteFilePath(path));
    // cleanPath drops a trailing separator, so it is put back: "sub/" under "/home" gives
    // "/home/sub/".
    return path.endsWith(kSeparator) ? AddBackslash(absolute) : absolute;
}

QString DirectoryPart(const QString& s)
{
    // Without a separator lastIndexOf gives -1, so this part is empty and FileNamePart returns the
    // whole string.
    return s.left(s.lastIndexOf(kSeparator) + 1);
}

QString FileNamePart(const QString& s)
{
    return s.mid(s.lastIndexOf(kSeparator) + 1);
}

QString ExtensionPart(const QString& s)
{
    const qsizetype dot = s.lastIndexOf(u'.');
    // A dot in a directory name does not count: "/a.d/file" has its dot at 2, before the separator
    // at 4.
    if (dot < 0 || dot < s.lastIndexOf(kSeparator))
        return {};
    return s.mid(dot + 1);
}

QStringList SplitPatterns(const QString& list)
{
    QStringList patterns;
    // The added ';' ends the last pattern, so the loop needs no extra step; an empty list yields
    // one empty pattern.
    const QString rest = list + u';';
    qsizetype from = 0;
    for (;;) {
        qsizetype cut = rest.indexOf(u',', from);
        if (cut < 0)
            cut = rest.indexOf(u';', from);
        if (cut < 0)
            break;
        patterns.append(rest.mid(from, cut - from));
        from = cut + 1;
    }
    return patterns;
}

namespace {

unsigned char FoldAscii(unsigned char c)
{
    // Bytes outside A to Z, including those of multi-byte characters, stay as they are and must
    // match exactly.
    return (c >= 'A' && c <= 'Z') ? (unsigned char)(c + 32) : c;
}

// The offset after the UTF-8 character that starts at i.
std::size_t NextCharacter(std::string_view s, std::size_t i)
{
    ++i;
    while (i < s.size() && ((unsigned char)s[i] & 0xC0) == 0x80)
        ++i;
    return i;
}

bool MatchesPlain(std::string_view name, std::string_view pattern)
{
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size()) {
            const unsigned char c = (unsigned char)pattern[p];
            if (c == '*') {
                // The star takes nothing at first. For "a*b" against "abcb" the first b matches
                // too early, so the star grows by one character at a time until the last b fits.
                starPattern = p++;
                starName = n;
                continue;
            }
            if (c == '?') {
                n = NextCharacter(name, n);
                ++p;
                continue;
            }
            if (FoldAscii(c) == FoldAscii((unsigned char)name[n])) {
                ++n;
                ++p;
                continue;
            }
        }
        // Let the last '*' take one more character and try again.
        if (starPattern == std::string_view::npos)
            return false;
        p = starPattern + 1;
        starName = NextCharacter(name, starName);
        n = starName;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace

bool MatchesWildcardUtf8(std::string_view name, std::string_view pattern)
{
    if (MatchesPlain(name, pattern))
        return true;
    // A closing ".*" also accepts names without a dot: "*.*" matches "README" because "*" does.
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*"
        && name.find('.') == std::string_view::npos
        && MatchesPlain(name, pattern.substr(0, pattern.size() - 2));
}

bool MatchesWildcard(const QString& name, const QString& pattern)
{
    // Named locals keep the bytes alive while the views point at them.
    const QByteArray nameBytes = name.toUtf8();
    const QByteArray patternBytes = pattern.toUtf8();
    return MatchesWildcardUtf8(std::string_view(nameBytes.constData(), size_t(nameBytes.size())),
                               std::string_view(patternBytes.constData(), size_t(patternBytes.size())));
}
