/*
 * Holds the usage text in one constant and gives it out in two ways: as a pointer for a caller
 * that prints it itself, or behind an error message on a stream the caller chooses. PrintablePath
 * does the escaping of file names that the text describes, so the two have to change together.
 * Nothing here keeps state, and the calls need no order.
 */
#include "resources/CommandLineUsage.h"

#include <cstdio>

namespace {

// The adjacent literals join into one string. Defaults and exit statuses stand in it as plain
// words, so a change in the commands' behaviour has to be repeated here by hand.
const char kUsage[] =
    "Usage:\n"
    "  orvane [FILE...]        Start the editor, opening every FILE named: a file\n"
    "                          ending in .xpr as a project, any other as a\n"
    "                          document.\n"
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
    "  orvane --validate [--max-errors N] FILE...\n"
    "                          Validate each FILE as XML without a window: check\n"
    "                          that it is well-formed and valid against the DTD\n"
    "                          of its DOCTYPE or the schemas its root element\n"
    "                          names (xsi:schemaLocation,\n"
    "                          xsi:noNamespaceSchemaLocation). Print\n"
    "                          \"FILE: XML Validated.\" or one line per error,\n"
    "                          the first met first, PATH:LINE:COLUMN: REASON,\n"
    "                          where PATH is the file the error lies in (FILE, or\n"
    "                          its DTD or schema) and LINE and COLUMN are 0 when\n"
    "                          not known. An error about an element is at the '<'\n"
    "                          of its start tag. A document that is not\n"
    "                          well-formed has one error, where reading stopped.\n"
    "                          Nothing is fetched from the network.\n"
    "      --max-errors N      Print at most N errors per file (default 100),\n"
    "                          then \"FILE: N more error(s) not listed.\".\n"
    "  orvane --help           Print this text.\n"
    "In the output of both, a file name's line ends are written \\n (and \\r)\n"
    "and its backslashes \\\\, so that each hit or verdict stays on one line.\n"
    "Exit status of --find-in-files: 0 something found, 1 nothing found,\n"
    "2 bad arguments or a root folder that cannot be listed.\n"
    "Exit status of --validate: 0 every file valid, 1 any file not valid,\n"
    "2 bad arguments or a file that cannot be read.\n";

} // namespace

const char* CommandLineUsage()
{
    // The array lives as long as the program; the caller must not free it.
    return kUsage;
}

std::string PrintablePath(std::string_view name)
{
    std::string printable;
    // This is the least size needed, as each escape adds one byte: a name of 'a', a backslash, a
    // line feed and 'b' grows from 4 bytes to 6.
    printable.reserve(name.size());
    for (const char c : name) {
        switch (c) {
        // Doubling the backslash keeps the output unambiguous: a name holding a real backslash and
        // 'n' prints differently from one holding a line feed.
        case '\\': printable += "\\\\"; break;
        case '\n': printable += "\\n"; break;
        case '\r': printable += "\\r"; break;
        default: printable += c;
        }
    }
    return printable;
}

int ReportBadArguments(std::FILE* err, const char* message)
{
    std::fprintf(err, "orvane: %s\n\n", message);
    // Written with fputs and not as a format, so a percent sign added to the usage would print as
    // it is.
    std::fputs(kUsage, err);
    std::fflush(err);
    // The same 2 that the usage gives for bad arguments under both commands.
    return 2;
}
