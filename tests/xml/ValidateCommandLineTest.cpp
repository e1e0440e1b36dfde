// `orvane --validate` run as a program: its lines, its standard error and
// its exit status.

#include "FileBytes.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct CommandRun
{
    // Stays -1 for a run that did not exit normally. The tests expect 0, 1 or 2, so a crash can't
    // pass for a result.
    int status = -1;
    std::string out;
    std::string err;
};

class ValidateCommandLineTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without its folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        WriteBytes(m_dir.filePath(name), bytes);
        return name;
    }
    // Runs the program in the temporary folder.
    CommandRun Validate(const QStringList& arguments, const QString& catalogs = {})
    {
        QProcess process;
        // Files can then be named by bare relative names, which the program's output repeats as
        // given.
        process.setWorkingDirectory(m_dir.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set on every run, so the value in the environment of whoever runs the tests never
        // reaches the program.
        environment.insert(QStringLiteral("XML_CATALOG_FILES"), catalogs);
        process.setProcessEnvironment(environment);
        // The arguments go to the program as a list, with no shell between, so names with line
        // ends or backslashes arrive unchanged.
        process.start(QStringLiteral(ORVANE_PROGRAM), QStringList{"--validate"} + arguments);
        // Also false when the program could not be started; the error string tells the two apart.
        EXPECT_TRUE(process.waitForFinished(60000)) << process.errorString().toStdString();
        CommandRun run;
        // The exit code means something only after a normal exit.
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput().toStdString();
        run.err = process.readAllStandardError().toStdString();
        return run;
    }

    QTemporaryDir m_dir;
};

TEST_F(ValidateCommandLineTest, ValidFilesAreStatusZero)
{
    Write("a.xml", "<a/>\n");
    // Line ends of two characters and a DTD inside the document, next to the plain file above.
    Write("b.xml", "<!DOCTYPE b [<!ELEMENT b EMPTY>]>\r\n<b/>\r\n");
    const CommandRun run = Validate({"a.xml", "b.xml"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "a.xml: XML Validated.\nb.xml: XML Validated.\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(ValidateCommandLineTest, TheFirstErrorOfEachFileIsOneLineAndStatusOne)
{
    Write("ok.xml", "<a/>\n");
    Write("bad.xml", "<a>\r<b>\r</a>\r");
    // The "|" or ")*" is missing where the ">" stands, at column 21. The error is listed under
    // c.dtd, though only c.xml was named in the arguments.
    Write("c.dtd", "<!ELEMENT c (#PCDATA>\n");
    Write("c.xml", "<!DOCTYPE c SYSTEM \"c.dtd\">\n<c/>\n");
    QByteArray wide = "<r>\n <e";
    for (int i = 0; i < 10001; ++i)
        wide += " a" + QByteArray::number(i) + "=''";
    Write("wide.xml", wide + "/>\n</r>\n");
    const CommandRun run = Validate({"bad.xml", "ok.xml", "c.xml", "wide.xml"});
    // One bad file is enough for status 1, and the valid file among them still gets its own line.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "bad.xml:3:5: Opening and ending tag mismatch: b line 2 and a\n"
                       "ok.xml: XML Validated.\n"
                       "c.dtd:1:21: MixedContentDecl : '|' or ')*' expected\n"
                       "wide.xml:2:2: This start tag holds more than 10000 attributes, the most "
                       "the editor reads in one element.\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(ValidateCommandLineTest, EveryErrorIsALineUpToTheMostAskedFor)
{
    Write("three.xml", "<!DOCTYPE r [<!ELEMENT r (e*)><!ELEMENT e EMPTY>\n"
                       "<!ATTLIST e ref IDREF #IMPLIED>]>\n"
                       "<r>\n  <e bad='1'/>\n  <e ref='nowhere'/>\n  <e/>\n</r>\n");
    const CommandRun all = Validate({"three.xml"});
    EXPECT_EQ(all.status, 1);
    EXPECT_EQ(all.out, "three.xml:4:3: No declaration for attribute bad of element e\n"
                       "three.xml:5:3: IDREF attribute ref references an unknown ID \"nowhere\"\n");
    // The limit cuts the list, not the count: of 2 errors 1 is printed and the last line gives the
    // other 1. The status stays 1.
    const CommandRun one = Validate({"--max-errors", "1", "three.xml"});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.out, "three.xml:4:3: No declaration for attribute bad of element e\n"
                       "three.xml: 1 more error(s) not listed.\n");
    // Zero, a word and a missing value. The file itself is there, so the status of 2 comes from
    // the option alone.
    for (const QStringList& bad : {QStringList{"--max-errors", "0", "three.xml"},
                                   QStringList{"--max-errors", "x", "three.xml"},
                                   QStringList{"three.xml", "--max-errors"}}) {
        const CommandRun run = Validate(bad);
        EXPECT_EQ(run.status, 2) << bad.join(' ').toStdString();
        EXPECT_NE(run.err.find("--max-errors"), std::string::npos) << run.err;
    }
}

TEST_F(ValidateCommandLineTest, NamesWithLineEndsOrBackslashesStayOnOneLine)
{
    // The name holds a real line end, which is printed as a backslash and an n. A backslash is
    // doubled in turn, so a name that really contains a backslash and an n prints differently.
    Write("a\nb.xml", "<a/>\n");
    Write("c\\d.xml", "<c>\n");
    const CommandRun run = Validate({"a\nb.xml", "c\\d.xml"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "a\\nb.xml: XML Validated.\n"
                       "c\\\\d.xml:2:1: Premature end of data in tag c line 1\n");
}

TEST_F(ValidateCommandLineTest, BytesTheDeclaredEncodingCannotConvertAreOneErrorLine)
{
    // 0xBC opens a two-byte character in EUC-JP, but a line end follows it. Conversion stops
    // there, so the parser sees the text end after "<a>", at column 4, and the message lists the
    // four bytes from that point.
    Write("e.xml", "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<a>\xbc\n\xff\xff</a>\n");
    const CommandRun run = Validate({"e.xml"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "e.xml:2:4: Premature end of data in tag a line 2 (input conversion "
                       "failed due to input error, bytes 0xBC 0x0A 0xFF 0xFF)\n");
    EXPECT_EQ(run.err, "");
}

// Nobody ever writes to these FIFOs: a read that waited would wait forever.
TEST_F(ValidateCommandLineTest, AFifoNamedAnywhereIsRefusedWithoutWaiting)
{
    const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
    // Opening a FIFO for reading normally blocks until a writer comes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Write("dtd.xml", "<!DOCTYPE a SYSTEM \"fifo\">\n<a/>\n");
    Write("xsd.xml", "<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                     "   xsi:noNamespaceSchemaLocation=\"fifo\"/>\n");
    Write("ent.xml", "<!DOCTYPE a [<!ENTITY e SYSTEM \"fifo\">]>\n<a>&e;</a>\n");
    const auto started = std::chrono::steady_clock::now();
    const CommandRun named = Validate({"fifo"});
    // A FIFO named as an argument is a file that can't be read, status 2. One that a document
    // refers to, as DTD, schema or entity, is an error in that document, status 1.
    EXPECT_EQ(named.status, 2);
    EXPECT_EQ(named.err, "orvane: cannot read fifo: It is not a regular file\n");
    for (const char* file : {"dtd.xml", "xsd.xml", "ent.xml"}) {
        const CommandRun run = Validate({QString::fromLatin1(file)});
        EXPECT_EQ(run.status, 1) << file;
        EXPECT_NE(run.out.find("It is not a regular file"), std::string::npos)
                << file << ": " << run.out;
    }
    // The bound covers all four runs and is shorter than the 60 seconds Validate gives a single
    // one, so one run that hangs is enough to fail it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

// A listener on this machine stands in for the network.
class Listener
{
public:
    Listener()
    {
        // Non-blocking, so that Connected can ask without waiting. Close-on-exec keeps the socket
        // out of the program under test.
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // The port stays 0, which lets the kernel choose a free one; getsockname then reads back
        // which it was.
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) != 0
            || ::listen(m_fd, 16) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        // Reached only if every step worked. Otherwise the port stays 0, which the test checks
        // before it relies on the listener.
        m_port = ntohs(address.sin_port);
    }
    ~Listener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Port() const { return m_port; }
    // Whether anyone connected so far.
    bool Connected() const
    {
        // The kernel completes connections into the listen queue by itself, so one made during a
        // run is still found after the program has ended. Each call takes one connection off the
        // queue.
        const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return false;
        ::close(client);
        return true;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Catalogs can name the network three ways; a catalog is never fetched.
TEST_F(ValidateCommandLineTest, CatalogsOnTheNetworkAreNeverFetched)
{
    const Listener listener;
    ASSERT_NE(listener.Port(), 0);
    const QString server = QStringLiteral("http://127.0.0.1:%1/").arg(listener.Port());
    // The public ID is looked up in the catalogs, as its file is not there.
    Write("pi.xml", ("<?xml version=\"1.0\"?>\n<?oasis-xml-catalog catalog=\"" + server
                     + "doc-catalog.xml\"?>\n<!DOCTYPE a PUBLIC \"-//X//DTD A//EN\" "
                       "\"missing.dtd\">\n<a/>\n")
                        .toUtf8());
    Write("local-catalog.xml",
          ("<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n<nextCatalog "
           "catalog=\"" + server + "next-catalog.xml\"/>\n</catalog>\n")
              .toUtf8());
    // The document's own processing instruction is there in all three runs. The second run adds a
    // network catalog named by the environment, the third a local catalog that passes on to one.
    const QString catalogs[] = {QString(), server + QStringLiteral("env-catalog.xml"),
                                m_dir.filePath(QStringLiteral("local-catalog.xml"))};
    for (const QString& catalog : catalogs) {
        const CommandRun run = Validate({"pi.xml"}, catalog);
        EXPECT_EQ(run.status, 1) << catalog.toStdString();
        // Shows that the DTD was really looked for and not found. Without a lookup, the lack of a
        // connection would prove nothing.
        EXPECT_NE(run.out.find("missing.dtd"), std::string::npos) << run.out;
        EXPECT_FALSE(listener.Connected()) << catalog.toStdString();
    }
}

TEST_F(ValidateCommandLineTest, BadArgumentsAndUnreadableFilesAreStatusTwo)
{
    // No arguments at all, and an option that does not exist. Both put the usage on standard error
    // and nothing on standard output.
    for (const QStringList& arguments : {QStringList{}, QStringList{"--bogus", "a.xml"}}) {
        const CommandRun run = Validate(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("--validate"), std::string::npos) << run.err;
    }
    Write("bad.xml", "<a>");
    // The bad file stands between a missing one and a folder: it is still validated and listed,
    // and the 2 for unreadable files outranks the 1 for its error.
    const CommandRun run = Validate({"missing.xml", "bad.xml", "."});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "bad.xml:1:4: Premature end of data in tag a line 1\n");
    EXPECT_EQ(run.err, "orvane: cannot read missing.xml: No such file or directory\n"
                       "orvane: cannot read .: Is a directory\n");
}

TEST_F(ValidateCommandLineTest, PublicIdentifiersResolveThroughTheCatalogs)
{
    Write("local.dtd", "<!ELEMENT doc EMPTY>\n");
    Write("catalog.xml",
          "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n"
          "  <public publicId=\"-//Orvane//DTD Test//EN\" uri=\"local.dtd\"/>\n"
          "</catalog>\n");
    // The system identifier points at the network, so status 0 is possible only if the public
    // identifier led to local.dtd through the catalog.
    Write("doc.xml", "<!DOCTYPE doc PUBLIC \"-//Orvane//DTD Test//EN\"\n"
                     "  \"http://127.0.0.1:9/test.dtd\">\n<doc/>\n");
    const CommandRun offline = Validate({"doc.xml"}, m_dir.filePath("catalog.xml"));
    EXPECT_EQ(offline.status, 0);
    EXPECT_EQ(offline.out, "doc.xml: XML Validated.\n");
    EXPECT_EQ(offline.err, "");

    // Without the entry the DTD would have to come from the network.
    const CommandRun unknown = Validate({"doc.xml"}, m_dir.filePath("none.xml"));
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.out.find("doc.xml:2:"), std::string::npos) << unknown.out;
    EXPECT_NE(unknown.out.find("network"), std::string::npos) << unknown.out;
}

}  // namespace
