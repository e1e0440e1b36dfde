// Sample files of every language against their reference colours, and the
// same colours whether a file is coloured in one pass, from cached states,
// or again after an edit.
// ORVANE_REGEN_GOLDEN=1 rewrites the references (check the diff by eye).

#include "ColourSupport.h"
#include "textengine/CookieCache.h"
#include "textengine/EditContext.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

struct Sample
{
    QString path;
    ColouringFunction fn;
};

ColouringFunction FunctionForSuffix(const QString& suffix)
{
    if (suffix == QLatin1String("xml") || suffix == QLatin1String("html"))
        return &ColourHtml;
    if (suffix == QLatin1String("css"))
        return &ColourCss;
    if (suffix == QLatin1String("cpp") || suffix == QLatin1String("h"))
        return &ColourCpp;
    if (suffix == QLatin1String("sql"))
        return &ColourSql;
    return nullptr;
}

std::vector<Sample> Samples()
{
    std::vector<Sample> samples;
    const QDir dir(QStringLiteral(ORVANE_FIXTURES_DIR "/colouring"));
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name)) {
        if (ColouringFunction fn = FunctionForSuffix(info.suffix()))
            samples.push_back({info.filePath(), fn});
    }
    return samples;
}

std::vector<std::string> ReadLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    std::vector<std::string> lines;
    for (const QByteArray& line : bytes.split('\n'))
        lines.emplace_back(line.constData(), size_t(line.size()));
    return lines;
}

// "cookie codes" per line, as the reference file holds them.
std::string Describe(ColouringFunction fn, const std::vector<std::string>& lines)
{
    std::string out;
    LineCookie cookie = 0;
    for (const std::string& line : lines) {
        const ColouredLine coloured = ColourOneLine(fn, line, cookie);
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x ", coloured.end);
        out += hex + coloured.codes + "\n";
        cookie = coloured.end;
    }
    return out;
}

// Colours every line as a view draws it: state from the cache, blocks for
// the line, the line's state stored back.
std::string DrawAll(const MemoryLines& lines, ColouringFunction fn, CookieCache& cache)
{
    const auto colour = [&](LineCookie start, int line, TextBlock* blocks, int& count) {
        return fn(lines, start, line, blocks, count);
    };
    const int count = int(lines.lines.size());
    std::string out;
    for (int i = 0; i < count; ++i) {
        const int length = lines.LineLength(i);
        std::vector<TextBlock> blocks(size_t(length) * 3 + 1);
        int n = 0;
        const LineCookie start = cache.CookieAtLineEnd(i - 1, count, colour);
        const LineCookie end = fn(lines, start, i, blocks.data(), n);
        cache.Store(i, end);
        out += ColourLetters(blocks.data(), n, length) + "\n";
    }
    return out;
}

} // namespace

TEST(ColouringGolden, SamplesMatchTheirReferences)
{
    const std::vector<Sample> samples = Samples();
    ASSERT_FALSE(samples.empty());
    const bool regenerate = qEnvironmentVariableIntValue("ORVANE_REGEN_GOLDEN") == 1;
    for (const Sample& sample : samples) {
        const std::string actual = Describe(sample.fn, ReadLines(sample.path));
        QFile ref(sample.path + QStringLiteral(".ref"));
        if (regenerate) {
            ASSERT_TRUE(ref.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ref.write(actual.data(), qint64(actual.size()));
            continue;
        }
        ASSERT_TRUE(ref.open(QIODevice::ReadOnly)) << ref.fileName().toStdString();
        const QByteArray expected = ref.readAll();
        EXPECT_EQ(actual, std::string(expected.constData(), size_t(expected.size())))
            << sample.path.toStdString();
    }
}

TEST(ColouringGolden, CachedStatesAndEditsGiveTheColoursOfAWholePass)
{
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.path.toStdString());
        MemoryLines lines(ReadLines(sample.path));
        const int count = int(lines.lines.size());
        CookieCache cache;
        const std::string whole = DrawAll(lines, sample.fn, cache);

        // Drawn a second time from the now complete cache.
        EXPECT_EQ(DrawAll(lines, sample.fn, cache), whole);

        // An edit in the middle opens a comment, then is taken back.
        const int middle = count / 2;
        const std::string original = lines.lines[size_t(middle)];
        lines.lines[size_t(middle)].insert(0, "/* <!-- \"");
        cache.OnBufferChanged(HintWidth | HintOneLine, middle, count);
        CookieCache fresh;
        EXPECT_EQ(DrawAll(lines, sample.fn, cache), DrawAll(lines, sample.fn, fresh));
        lines.lines[size_t(middle)] = original;
        cache.OnBufferChanged(HintWidth | HintOneLine, middle, count);
        EXPECT_EQ(DrawAll(lines, sample.fn, cache), whole);
    }
}
