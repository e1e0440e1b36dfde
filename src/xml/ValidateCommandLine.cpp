/*
 * Runs the validation command from its arguments to its exit status. The arguments are read in
 * full before a file is opened, so a bad option stops the run with nothing validated. The files
 * are then checked in the order given, findings going to out and unreadable files to err, and one
 * failing file does not keep the later ones from being checked.
 */
#include "xml/ValidateCommandLine.h"

#include "resources/CommandLineUsage.h"
#include "xml/XmlSourceValidation.h"

#include <QFile>

namespace {

constexpr int kDefaultMaxErrors = 100;

int BadArguments(std::FILE* err, const QString& message)
{
    return ReportBadArguments(err, message.toLocal8Bit().constData());
}

QByteArray Printable(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return QByteArray::fromStdString(PrintablePath({name.constData(), std::size_t(name.size())}));
}

// Line breaks in the reason become blanks so that an error stays on one line for scripts, as in
// "a.xml:3:7: reason". An error without a url is taken to lie in the file itself.
QByteArray ErrorLine(const QString& file, const XmlError& error)
{
    const QString path = error.url.isEmpty() ? file : error.url;
    QString reason = error.reason;
    reason.replace(u'\n', u' ');
    return Printable(path) + ':' + QByteArray::number(error.line) + ':'
        + QByteArray::number(error.column) + ": " + reason.toLocal8Bit() + '\n';
}

}  // namespace

bool IsValidateCommand(const QStringList& arguments)
{
    return !arguments.isEmpty() && arguments.first() == QLatin1String("--validate");
}

int RunValidateCommand(const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    if (!IsValidateCommand(arguments))
        return BadArguments(err, QStringLiteral("the first argument must be --validate"));
    QStringList files;
    bool optionsEnd = false;
    int maxErrors = kDefaultMaxErrors;
    // Starts at 1 to pass over --validate itself. After "--" the rest are file names, even those
    // that begin with a dash.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnd && argument == QLatin1String("--")) {
            optionsEnd = true;
        } else if (!optionsEnd && argument == QLatin1String("--max-errors")) {
            bool number = false;
            // The value is consumed here by ++i, so the loop does not take it for a file. With no
            // value left, number stays false and the option is refused, as it is for "abc" or "0".
            maxErrors = i + 1 < arguments.size() ? arguments[++i].toInt(&number) : 0;
            if (!number || maxErrors < 1)
                return BadArguments(err, QStringLiteral("--max-errors needs a number of 1 or more"));
        } else if (!optionsEnd
                   && (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            std::fputs(CommandLineUsage(), out);
            std::fflush(out);
            // A lone "-" is not an option; it falls through to the file names.
            return 0;
        } else if (!optionsEnd && argument.startsWith(u'-') && argument.size() > 1) {
            return BadArguments(err, QStringLiteral("unknown option ") + argument);
        } else {
            files.append(argument);
        }
    }
    if (files.isEmpty())
        return BadArguments(err, QStringLiteral("--validate needs at least one FILE"));

    int status = 0;
    for (const QString& file : files) {
        FileTextSource source;
        XmlValidationResult result;
        // The read error is looked at after validation, because reading can also fail partway
        // through a file that opened.
        if (source.Open(file))
            result = ValidateXmlSource(source, file, nullptr, maxErrors);
        // A read error placed in the text is the document's, not the file's.
        if (!source.ReadError().isEmpty() && source.ReadErrorLine() == 0) {
            const QByteArray message = "orvane: cannot read " + Printable(file) + ": "
                + source.ReadError().toLocal8Bit() + "\n";
            // out is flushed before err is written, so the messages keep the order of the files
            // when both streams lead to the same place.
            std::fflush(out);
            std::fputs(message.constData(), err);
            std::fflush(err);
            status = 2;
            continue;
        }
        if (result.valid) {
            std::fputs(QByteArray(Printable(file) + ": XML Validated.\n").constData(), out);
        } else {
            for (const XmlError& error : result.errors)
                std::fputs(ErrorLine(file, error).constData(), out);
            if (result.moreErrors > 0)
                std::fputs(QByteArray(Printable(file) + ": " + QByteArray::number(result.moreErrors)
                                      + " more error(s) not listed.\n")
                               .constData(),
                           out);
        }
        // Rises only from 0, so an unreadable file's 2 outlasts an invalid file found before or
        // after it.
        if (!result.valid && status == 0)
            status = 1;
    }
    std::fflush(out);
    return status;
}
