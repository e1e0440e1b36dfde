/*
 * Turns the arguments into search options, runs the engine and prints the hits as they are handed
 * over, then their count. Hits go to out through a buffering Writer and messages go straight to
 * err, so the buffer is flushed before a message to keep the two in order. The engine calls both
 * handlers on the thread that called Run, so the writer and the count need no lock.
 */
#include "search/FindInFilesCommandLine.h"

#include "resources/CommandLineUsage.h"

#include "search/FindInFilesEngine.h"

#include <QFile>

#include <charconv>
#include <string>

namespace {


// Collects output and writes it in large blocks.
class Writer
{
public:
    explicit Writer(std::FILE* file) : m_file(file) { m_buffer.reserve(kFlushAt + 4096); }
    ~Writer() { Flush(); }

    void Append(const char* data, std::size_t size)
    {
        // Flushing first keeps the order: a piece larger than the whole buffer is then written
        // directly, behind what was held before it.
        if (m_buffer.size() + size > kFlushAt)
            Flush();
        if (size > kFlushAt) {
            std::fwrite(data, 1, size, m_file);
            return;
        }
        m_buffer.append(data, size);
    }
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    void Append(char c)
    {
        if (m_buffer.size() >= kFlushAt)
            Flush();
        m_buffer.push_back(c);
    }
    void AppendNumber(long long n)
    {
        // The longest long long has 19 digits and a sign, 20 characters, so the conversion cannot
        // run out of room.
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, n);
        Append(digits, std::size_t(result.ptr - digits));
    }
    void Flush()
    {
        if (!m_buffer.empty())
            std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file);
        m_buffer.clear();
        std::fflush(m_file);
    }

private:
    static constexpr std::size_t kFlushAt = std::size_t(1) << 20;
    std::FILE* m_file;
    std::string m_buffer;
};

int BadArguments(std::FILE* err, const QString& message)
{
    return ReportBadArguments(err, message.toLocal8Bit().constData());
}

QByteArray Printable(const QString& path)
{
    // Hits and messages both name paths through here, so a file reads the same in either.
    const QByteArray name = QFile::encodeName(path);
    return QByteArray::fromStdString(PrintablePath({name.constData(), std::size_t(name.size())}));
}

}  // namespace

bool IsFindInFilesCommand(const QStringList& arguments)
{
    return !arguments.isEmpty() && arguments.first() == QLatin1String("--find-in-files");
}

int RunFindInFilesCommand(const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    if (!IsFindInFilesCommand(arguments))
        return BadArguments(err, QStringLiteral("the first argument must be --find-in-files"));
    if (arguments.size() < 2)
        return BadArguments(err, QStringLiteral("--find-in-files needs the text to find"));
    FindInFilesOptions options;
    // Taken as it stands, even when it begins with dashes; options are looked for from index 2 on.
    options.text = arguments[1];
    bool haveRoot = false;
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // "--root DIR" or "--root=DIR"; the same for --types.
        const auto value = [&](QLatin1String name, QString& into) {
            if (argument == name) {
                if (i + 1 >= arguments.size())
                    return -1;
                // Moves the loop's own index past the value, so the value is not read as an option
                // next. The reference argument still names the option.
                into = arguments[++i];
                return 1;
            }
            // For "--root=/src" the name has 6 characters, so the value starts at 7: "/src". An
            // empty value counts as taken; for the root, the check after the loop refuses it.
            if (argument.startsWith(name + u'=')) {
                into = argument.mid(name.size() + 1);
                return 1;
            }
            return 0;
        };
        int taken = value(QLatin1String("--root"), options.root);
        if (taken == 1) {
            haveRoot = true;
            continue;
        }
        // Tried only if the argument was not --root; a missing root value (-1) goes on to the
        // error below.
        if (taken == 0)
            taken = value(QLatin1String("--types"), options.types);
        if (taken < 0)
            return BadArguments(err, argument + QStringLiteral(" needs a value"));
        if (taken == 1)
            continue;
        if (argument == QLatin1String("--subfolders"))
            options.subfolders = true;
        else if (argument == QLatin1String("--match-case"))
            options.matchCase = true;
        else if (argument == QLatin1String("--whole-word"))
            options.wholeWord = true;
        else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // Help ends the run at once, before the check for a root, but a bad argument ahead of
            // it is reported first.
            std::fputs(CommandLineUsage(), out);
            std::fflush(out);
            return 0;
        } else
            return BadArguments(err, QStringLiteral("unknown option ") + argument);
    }
    if (!haveRoot || options.root.isEmpty())
        return BadArguments(err, QStringLiteral("--root DIR is needed"));

    Writer writer(out);
    long long count = 0;
    FindInFilesEngine engine;
    // Named as they come, between the hits: they do not change the status.
    engine.OnUnreadable = [&](const QString& path, const QString& reason) {
        // Puts the hits found so far ahead of the message when both streams end in the same place.
        writer.Flush();
        const QByteArray message = "orvane: cannot read " + Printable(path) + ": "
            + reason.toLocal8Bit() + "\n";
        std::fputs(message.constData(), err);
        std::fflush(err);
    };
    const bool listed = engine.Run(options, [&](FileHits&& file) {
        const QByteArray path = Printable(file.path);
        for (const FindHit& hit : file.hits) {
            writer.Append(path.constData(), std::size_t(path.size()));
            writer.Append(':');
            writer.AppendNumber(hit.line);
            writer.Append(':');
            writer.AppendNumber(hit.column);
            writer.Append(": ");
            writer.Append(hit.lineText.constData(), std::size_t(hit.lineText.size()));
            writer.Append('\n');
        }
        // A file with many hits can arrive in several batches, so the sum is over hits handed
        // over, not files.
        count += (long long)file.hits.size();
    });
    // Run fails only when the root cannot be opened, before any hit is handed over, so no count
    // line is printed.
    if (!listed) {
        writer.Flush();
        const QByteArray message =
            "orvane: cannot list the folder " + Printable(options.root) + "\n";
        std::fputs(message.constData(), err);
        std::fflush(err);
        return 2;
    }
    writer.AppendNumber(count);
    writer.Append(" item(s) found.\n");
    writer.Flush();
    return count > 0 ? 0 : 1;
}
