// `orvane --validate` against xmllint, warm cache: the 10 MiB document that
// is valid against its internal DTD (xmllint --valid), the 100 MiB corpus
// document that refers to no DTD (well-formedness only), and the memory the
// editor takes for the latter.
//
//   validate_bench [CORPUS_DIR]
//
// First every command runs once untimed and must give the expected verdict:
// both programs accept the valid documents, and both put the planted error
// of dtd-invalid.xml on its line. Then the editor and xmllint take turns on
// each document for a few rounds, output to /dev/null, and the ratios
// compare medians. The memory figure is the editor's peak resident memory
// on the 100 MiB document minus its peak on a tiny one (the program as
// started, before it reads anything of size), per byte of the document.
//
// Then, once each as xmllint takes minutes on it, a generated document of
// two million IDs, each referred to (about 150 MB), against xmllint --valid;
// and the time to list every error of the 10 MiB document with an
// undeclared attribute planted on every tenth item (--max-errors 1000000),
// which must print one line per planted error.

#include "BenchSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr int kRounds = 5;
constexpr unsigned kTimeoutSeconds = 600;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int ExitStatus(const ProcessRun& run)
{
    return run.started && WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
}

struct Checked
{
    bool ok = false;
    ProcessRun run;
};

// Runs once with the output kept; `expect` tells whether the output (stdout
// and stderr together) is what it must be.
template <typename Expect>
Checked Check(const char* label, const std::vector<std::string>& argv,
              const std::vector<std::string>& env, const std::string& scratch, Expect expect)
{
    const std::string out = scratch + "/check.out";
    const std::string err = scratch + "/check.err";
    Checked checked;
    checked.run = RunProcess(argv, out, err, &env, kTimeoutSeconds);
    const std::string text = ReadText(out) + ReadText(err);
    checked.ok = checked.run.started && expect(ExitStatus(checked.run), text);
    if (!checked.ok) {
        std::fprintf(stderr, "validate_bench: %s: %s, output:\n%.2000s\n", label,
                     DescribeRun(checked.run).c_str(), text.c_str());
    } else {
        std::printf("check %-32s %s, %.3f s\n", label, DescribeRun(checked.run).c_str(),
                    checked.run.seconds);
    }
    return checked;
}

struct Pair
{
    const char* figure;
    std::vector<std::string> ours, other;
    std::vector<double> oursSeconds, otherSeconds;
    long oursPeakKb = 0;
};

bool TimePair(Pair& pair, const std::vector<std::string>& env)
{
    for (int round = -1; round < kRounds; ++round) {
        // Round -1 warms both up and is not counted.
        const bool swap = round % 2 != 0;
        ProcessRun runs[2];
        for (int i = 0; i < 2; ++i) {
            const bool ours = (i == 0) != swap;
            runs[ours ? 0 : 1] =
                RunProcess(ours ? pair.ours : pair.other, "/dev/null", "/dev/null", &env,
                           kTimeoutSeconds);
        }
        if (!runs[0].started || !runs[1].started) {
            std::fprintf(stderr, "validate_bench: %s: a run did not start\n", pair.figure);
            return false;
        }
        if (round < 0)
            continue;
        pair.oursSeconds.push_back(runs[0].seconds);
        pair.otherSeconds.push_back(runs[1].seconds);
        pair.oursPeakKb = std::max(pair.oursPeakKb, runs[0].peakRssKb);
    }
    const double ours = Median(pair.oursSeconds), other = Median(pair.otherSeconds);
    std::printf("%-30s orvane %.3f s [%s], xmllint %.3f s [%s]\n", pair.figure, ours,
                JoinValues(pair.oursSeconds).c_str(), other,
                JoinValues(pair.otherSeconds).c_str());
    if (other > 0)
        SetFigure(pair.figure, ours / other);
    return true;
}

int Measure(const std::string& program, const std::string& scratch)
{
    const std::vector<std::string> env = EnvironmentWith({"LC_ALL=C"});
    const std::string valid = CorpusPath("dtd-valid.xml");
    const std::string invalid = CorpusPath("dtd-invalid.xml");
    const std::string big = CorpusPath("big.xml");
    long plantedLine = 0;
    {
        std::ifstream in(CorpusPath("dtd-invalid.line"));
        std::string key;
        in >> key >> plantedLine;
    }
    if (plantedLine <= 0) {
        std::fprintf(stderr, "validate_bench: no line in %s\n",
                     CorpusPath("dtd-invalid.line").c_str());
        return 1;
    }
    const std::string at = invalid + ":" + std::to_string(plantedLine) + ":";
    const auto hasLine = [&](const std::string& text) {
        return text.find(at) != std::string::npos;
    };
    const auto accepted = [](int status, const std::string&) { return status == 0; };
    const std::vector<std::string> xmllintValid = {"xmllint", "--nonet", "--noout", "--valid"};
    const std::vector<std::string> xmllintWellFormed = {"xmllint", "--nonet", "--noout"};
    const auto with = [](std::vector<std::string> argv, const std::string& file) {
        argv.push_back(file);
        return argv;
    };

    if (!Check("orvane, dtd-valid.xml", {program, "--validate", valid}, env, scratch,
               [&](int status, const std::string& text) {
                   return status == 0 && text == valid + ": XML Validated.\n";
               }).ok
        || !Check("orvane, dtd-invalid.xml", {program, "--validate", invalid}, env, scratch,
                  [&](int status, const std::string& text) {
                      return status == 1 && text.rfind(at, 0) == 0;
                  }).ok
        || !Check("xmllint --valid, dtd-valid.xml", with(xmllintValid, valid), env, scratch,
                  accepted).ok
        || !Check("xmllint --valid, dtd-invalid.xml", with(xmllintValid, invalid), env, scratch,
                  [&](int status, const std::string& text) {
                      return status != 0 && hasLine(text);
                  }).ok
        || !Check("orvane, big.xml", {program, "--validate", big}, env, scratch, accepted).ok
        || !Check("xmllint, big.xml", with(xmllintWellFormed, big), env, scratch, accepted).ok)
        return 1;

    Pair dtd{"validate_10mb_dtd_vs_xmllint", {program, "--validate", valid},
             with(xmllintValid, valid), {}, {}, 0};
    Pair wellFormed{"validate_100mb_vs_xmllint", {program, "--validate", big},
                    with(xmllintWellFormed, big), {}, {}, 0};
    if (!TimePair(dtd, env) || !TimePair(wellFormed, env))
        return 1;

    const std::string tiny = scratch + "/tiny.xml";
    std::ofstream(tiny) << "<a/>\n";
    long basePeakKb = 0;
    for (int i = 0; i < 3; ++i) {
        const ProcessRun run =
            RunProcess({program, "--validate", tiny}, "/dev/null", "/dev/null", &env,
                       kTimeoutSeconds);
        if (ExitStatus(run) != 0) {
            std::fprintf(stderr, "validate_bench: tiny document: %s\n", DescribeRun(run).c_str());
            return 1;
        }
        basePeakKb = std::max(basePeakKb, run.peakRssKb);
    }
    const double size = double(std::filesystem::file_size(big));
    const double grown = double(wellFormed.oursPeakKb - basePeakKb) * 1024.0;
    std::printf("peak resident memory: %.1f MB on big.xml, %.1f MB on a tiny document: "
                "%.4f per byte\n", double(wellFormed.oursPeakKb) / 1024.0,
                double(basePeakKb) / 1024.0, std::max(0.0, grown) / size);
    SetFigure("validate_100mb_rss_per_byte", std::max(0.0, grown) / size);
    return 0;
}

// A document of two million IDs and as many references, about 150 MB.
bool WriteIdDocument(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ELEMENT r (e*)>\n"
           "<!ELEMENT e (#PCDATA)>\n<!ATTLIST e id ID #REQUIRED ref IDREF #IMPLIED>\n]>\n<r>\n";
    constexpr int kIds = 2000000;
    for (int i = 0; i < kIds; ++i) {
        // Each refers to the one before it, the first to the last.
        out << "<e id=\"n" << i << "\" ref=\"n" << (i == 0 ? kIds - 1 : i - 1)
            << "\">text of the element, to give it some body</e>\n";
    }
    out << "</r>\n";
    return bool(out);
}

// The 10 MiB document with an undeclared attribute on every tenth item:
// how many errors that makes.
long WriteEveryTenthInvalid(const std::string& from, const std::string& path)
{
    const std::string text = ReadText(from);
    std::string out;
    out.reserve(text.size() + text.size() / 50);
    long items = 0, planted = 0;
    std::size_t at = 0;
    for (;;) {
        const std::size_t next = text.find("<item ", at);
        if (next == std::string::npos)
            break;
        out.append(text, at, next + 6 - at);
        if (++items % 10 == 0) {
            out += "bad=\"1\" ";
            ++planted;
        }
        at = next + 6;
    }
    out.append(text, at, std::string::npos);
    std::ofstream(path, std::ios::binary) << out;
    return planted;
}

int MeasureIdsAndErrors(const std::string& program, const std::string& scratch)
{
    const std::vector<std::string> env = EnvironmentWith({"LC_ALL=C"});
    const std::string ids = scratch + "/ids.xml";
    if (!WriteIdDocument(ids)) {
        std::fprintf(stderr, "validate_bench: cannot write %s\n", ids.c_str());
        return 1;
    }
    const auto valid = [&](int status, const std::string& text) {
        return status == 0 && text.find("error") == std::string::npos;
    };
    // One round each, as xmllint takes minutes on it.
    const Checked ours = Check("orvane ids.xml", {program, "--validate", ids}, env, scratch, valid);
    const Checked other = Check("xmllint ids.xml",
                                {"xmllint", "--nonet", "--noout", "--valid", ids}, env, scratch,
                                [](int status, const std::string&) { return status == 0; });
    if (!ours.ok || !other.ok)
        return 1;
    std::printf("2 million IDs, %.0f MB: orvane %.3f s, %.0f MB; xmllint %.3f s, %.0f MB\n",
                double(std::filesystem::file_size(ids)) / 1e6, ours.run.seconds,
                double(ours.run.peakRssKb) / 1024.0, other.run.seconds,
                double(other.run.peakRssKb) / 1024.0);
    SetFigure("validate_ids_150mb_vs_xmllint", ours.run.seconds / other.run.seconds);
    std::filesystem::remove(ids);

    const std::string errors = scratch + "/every-tenth.xml";
    const long planted = WriteEveryTenthInvalid(CorpusPath("dtd-valid.xml"), errors);
    const std::string out = scratch + "/errors.out";
    std::vector<double> seconds;
    for (int round = 0; round < kRounds; ++round) {
        const ProcessRun run = RunProcess({program, "--validate", "--max-errors", "1000000", errors},
                                          out, "/dev/null", &env, kTimeoutSeconds);
        if (!run.started || ExitStatus(run) != 1) {
            std::fprintf(stderr, "validate_bench: every-tenth.xml: %s\n", DescribeRun(run).c_str());
            return 1;
        }
        seconds.push_back(run.seconds);
    }
    const std::string listed = ReadText(out);
    const long lines = long(std::count(listed.begin(), listed.end(), '\n'));
    if (lines != planted) {
        std::fprintf(stderr, "validate_bench: %ld errors planted, %ld lines printed\n", planted,
                     lines);
        return 1;
    }
    std::printf("every error of every-tenth.xml (%ld): %s s\n", planted,
                JoinValues(seconds).c_str());
    SetFigure("validate_all_errors_10mb_s", Median(seconds));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!TakeCorpusArgument(argc, argv,
                            {"big.xml", "dtd-valid.xml", "dtd-invalid.xml", "dtd-invalid.line"}))
        return 2;
    const std::string program = EditorPath(argv[0], "validate_bench");
    if (program.empty())
        return 2;
    const ScratchDir scratch("orvane-validate-bench", "validate_bench");
    if (scratch.Path().empty())
        return 1;
    DeclareFigures({
        {"validate_10mb_dtd_vs_xmllint", "ratio", "<= 1.1", {}},
        {"validate_100mb_vs_xmllint", "ratio", "<= 0.5", {}},
        {"validate_100mb_rss_per_byte", "ratio", "<= 0.3", {}},
        {"validate_ids_150mb_vs_xmllint", "ratio", "<= 1.1", {}},
        {"validate_all_errors_10mb_s", "s", "< 2", {}},
    });
    if (const int result = Measure(program, scratch.Path()); result != 0)
        return result;
    if (const int result = MeasureIdsAndErrors(program, scratch.Path()); result != 0)
        return result;
    PrintFigures();
    return 0;
}
