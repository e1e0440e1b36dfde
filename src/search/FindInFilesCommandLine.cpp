#include "search/FindInFilesCommandLine.h"

#include "search/FindInFilesEngine.h"

#include <QFile>

#include <charconv>
#include <string>

namespace {

const char kUsage[] =
    "Usage:\n"
    "  orvane [FILE]           Start the editor, opening FILE when one is given.\n"
    "  orvane --find-in-files TEXT --root DIR [--types LIST] [--subfolders]\n"
    "         [--match-case] [--whole-word]\n"
    "                          Find in Files without a window: print\n"
    "                          PATH:LINE:COLUMN: LINE for every occurrence, then\n"
    "                          the count line \"N item(s) found.\". A long line\n"
    "                          is shown only around the hit, with \"...\" where it\n"
    "                          is cut. Files and folders that cannot be read are\n"
    "                          named on standard error.\n"
    "      TEXT                Find what: the text to look for.\n"
    "      --root DIR          Root path: the folder whose files are searched.\n"
    "      --types LIST        File types: file name patterns separated by ';' or\n"
    "                          ',', such as \"*.xml;*.xsl\" (default: every file).\n"
    "      --subfolders        Search subfolders: the root's sub-folders too.\n"
    "      --match-case        Match case (otherwise ASCII letters match in\n"
    "                          either case).\n"
    "      --whole-word        Match whole word only.\n"
    "  orvane --validate FILE...\n"
    "                          Validate each FILE as XML without a window: check\n"
    "                          that it is well-formed and valid against the DTD\n"
    "                          of its DOCTYPE or the schemas its root element\n"
    "                          names (xsi:schemaLocation,\n"
    "                          xsi:noNamespaceSchemaLocation). Print\n"
    "                          \"FILE: XML Validated.\" or, for the first error,\n"
    "                          PATH:LINE:COLUMN: REASON, where PATH is the file\n"
    "                          the error lies in (FILE, or its DTD or schema) and\n"
    "                          LINE and COLUMN are 0 when not known. Nothing is\n"
    "                          fetched from the network.\n"
    "  orvane --help           Print this text.\n"
    "Exit status of --find-in-files: 0 something found, 1 nothing found,\n"
    "2 bad arguments or a root folder that cannot be listed.\n"
    "Exit status of --validate: 0 every file valid, 1 any file not valid,\n"
    "2 bad arguments or a file that cannot be read.\n";

// Collects output and writes it in large blocks.
class Writer
{
public:
    explicit Writer(std::FILE* file) : m_file(file) { m_buffer.reserve(kFlushAt + 4096); }
    ~Writer() { Flush(); }

    void Append(const char* data, std::size_t size)
    {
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
    const QByteArray text = "orvane: " + message.toLocal8Bit() + "\n\n";
    std::fputs(text.constData(), err);
    std::fputs(kUsage, err);
    std::fflush(err);
    return 2;
}

}  // namespace

bool IsFindInFilesCommand(const QStringList& arguments)
{
    return !arguments.isEmpty() && arguments.first() == QLatin1String("--find-in-files");
}

const char* CommandLineUsage()
{
    return kUsage;
}

int RunFindInFilesCommand(const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    if (!IsFindInFilesCommand(arguments))
        return BadArguments(err, QStringLiteral("the first argument must be --find-in-files"));
    if (arguments.size() < 2)
        return BadArguments(err, QStringLiteral("--find-in-files needs the text to find"));
    FindInFilesOptions options;
    options.text = arguments[1];
    bool haveRoot = false;
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // "--root DIR" or "--root=DIR"; the same for --types.
        const auto value = [&](QLatin1String name, QString& into) {
            if (argument == name) {
                if (i + 1 >= arguments.size())
                    return -1;
                into = arguments[++i];
                return 1;
            }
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
            std::fputs(kUsage, out);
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
        writer.Flush();
        const QByteArray message = "orvane: cannot read " + QFile::encodeName(path) + ": "
            + reason.toLocal8Bit() + "\n";
        std::fputs(message.constData(), err);
        std::fflush(err);
    };
    const bool listed = engine.Run(options, [&](FileHits&& file) {
        const QByteArray path = QFile::encodeName(file.path);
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
        count += (long long)file.hits.size();
    });
    if (!listed) {
        writer.Flush();
        const QByteArray message =
            "orvane: cannot list the folder " + QFile::encodeName(options.root) + "\n";
        std::fputs(message.constData(), err);
        std::fflush(err);
        return 2;
    }
    writer.AppendNumber(count);
    writer.Append(" item(s) found.\n");
    writer.Flush();
    return count > 0 ? 0 : 1;
}
