// Validation as libxml2 does it for the editor and the command line: where
// the first error is reported, which DTD or schema is used, and that a
// hostile document neither runs away nor reaches the network.

#include "xml/XmlLibrary.h"
#include "xml/XmlNodeIndexBuilder.h"
#include "xml/XmlSourceValidation.h"
#include "xml/XmlValidation.h"

#include "CaseName.h"
#include "FileBytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

using namespace std::string_literals;

// Next to XmlError, where gtest looks for it.
static std::ostream& operator<<(std::ostream& out, const XmlError& error)
{
    // An error in a document without a path has an empty url, so its line then begins with the
    // colon.
    return out << error.url.toStdString() << ':' << error.line << ':' << error.column << ": "
               << error.reason.toStdString();
}

namespace {

// Gives each test a folder of its own, which QTemporaryDir removes with the fixture. The document
// itself is not written there: Validate hands over its text together with a path in the folder,
// and that path is what relative DTD and schema names are resolved against and what errors in the
// document must name. Only the DTDs, schemas and catalogs go to disk, through Write.
class XmlValidationTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test's body, so no test runs with paths into a
    // folder that was not made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // Returns the full path, though most tests need only the side effect: a later Validate finds
    // the file by its name relative to doc.xml.
    QString Write(const QString& name, const std::string& bytes)
    {
        // The length comes from the string and not from a terminator, so the bytes reach
        // WriteBytes with their line ends and any zero bytes as the test spelled them.
        WriteBytes(Path(name), QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        return Path(name);
    }
    // Validates the text as if it were the named file's.
    XmlValidationResult Validate(const std::string& text, const QString& name = "doc.xml",
                                 int maxErrors = 0)
    {
        // No cancel flag is passed, so tests of cancelling call ValidateXml or ValidateXmlSource
        // themselves. Tests that go through result.errors ask for 10 errors; those that leave
        // maxErrors at 0 look at result.error alone.
        return ValidateXml(text, Path(name), nullptr, maxErrors);
    }

    QTemporaryDir m_dir;
};

// ---------------------------------------------------------------------------
// Well-formedness, and the line of the error whatever the line ends

struct LineCase
{
    const char* name;
    std::string text;
    int line;
    // Counted from 1, and for a mismatched end tag it lies just after the '>': "</a>" fills
    // columns 1 to 4 of its line, so 5 is expected.
    int column;
};

// Needs no folder, since the texts name no other file; hence a plain parameterised test and not
// one built on XmlValidationTest.
class ErrorLineTest : public ::testing::TestWithParam<LineCase>
{
};
using CaseNaming::PrintTo;

// The mismatched end tag "</a>" is the error; its line must count every
// CR LF, lone CR and lone LF before it.
TEST_P(ErrorLineTest, IsTheXmlLineOfTheError)
{
    const LineCase& c = GetParam();
    // The empty path stands for a document that has no file, which is why the url expected below
    // is empty too.
    const XmlValidationResult result = ValidateXml(c.text, QString());
    // Fatal, because the position and reason checked next mean something only for a refused
    // document.
    ASSERT_FALSE(result.valid);
    EXPECT_EQ(result.error.line, c.line) << result.error;
    EXPECT_EQ(result.error.column, c.column) << result.error;
    EXPECT_TRUE(result.error.reason.contains("mismatch")) << result.error;
    EXPECT_EQ(result.error.url, QString());
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, ErrorLineTest,
    ::testing::Values(
        LineCase{"LF", "<?xml version=\"1.0\"?>\n<a>\n<b>\n\n</a>\n", 5, 5},
        LineCase{"CRLF", "<?xml version=\"1.0\"?>\r\n<a>\r\n<b>\r\n\r\n</a>\r\n", 5, 5},
        LineCase{"CR", "<?xml version=\"1.0\"?>\r<a>\r<b>\r\r</a>\r", 5, 5},
        LineCase{"Mixed", "<?xml version=\"1.0\"?>\r\n<a>\r<b>\n\r</a>\n", 5, 5},
        // Reads in blocks of any size but a multiple of three split some
        // CR LF pair.
        LineCase{"ManyCrLf", "<a><!--" + [] {
                     std::string lines;
                     for (int i = 0; i < 10000; ++i)
                         lines += "x\r\n";
                     return lines;
                 }() + "--><b>\r\n</a>", 10002, 5},
        LineCase{"NoLineEnd", "<a><b></a>", 1, 11}),
    CaseName<LineCase>);

TEST_F(XmlValidationTest, WellFormedWithoutDtdOrSchemaIsValid)
{
    // Even with namespaces, a comment and an entity xmllint --valid would
    // refuse for want of a DTD.
    const XmlValidationResult result =
        Validate("<?xml version=\"1.0\"?>\n<!-- c -->\n<x:a xmlns:x=\"urn:x\">&amp;<b/></x:a>\n");
    EXPECT_TRUE(result.valid) << result.error;
    EXPECT_FALSE(result.cancelled);
}

TEST_F(XmlValidationTest, ErrorsInTheDocumentNameItsPath)
{
    // The repeated attribute is a well-formedness error, so it is found with no DTD or schema in
    // play.
    const XmlValidationResult result = Validate("<a>\n<b x='1' x='2'/></a>\n");
    ASSERT_FALSE(result.valid);
    EXPECT_EQ(result.error.url, Path("doc.xml"));
    EXPECT_EQ(result.error.line, 2) << result.error;
    EXPECT_TRUE(result.error.reason.contains("redefined")) << result.error;
}

TEST_F(XmlValidationTest, AnEmptyDocumentIsAnError)
{
    // There is no element or line to point to, so only the presence of a reason is checked;
    // without one the user would see a failure with nothing said.
    const XmlValidationResult result = Validate("");
    EXPECT_FALSE(result.valid);
    EXPECT_FALSE(result.error.reason.isEmpty());
}

// ---------------------------------------------------------------------------
// DTDs

TEST_F(XmlValidationTest, InternalSubsetValidAndInvalid)
{
    const std::string dtd = "<!DOCTYPE a [\n<!ELEMENT a (b)>\n<!ELEMENT b EMPTY>\n]>\n";
    const XmlValidationResult valid = Validate(dtd + "<a><b/></a>\n");
    EXPECT_TRUE(valid.valid) << valid.error;

    const XmlValidationResult invalid = Validate(dtd + "<a>\n<c/>\n</a>\n");
    ASSERT_FALSE(invalid.valid);
    EXPECT_EQ(invalid.error.line, 6) << invalid.error;
    EXPECT_EQ(invalid.error.url, Path("doc.xml"));
    EXPECT_TRUE(invalid.error.reason.contains("c")) << invalid.error;
}

TEST_F(XmlValidationTest, ExternalDtdBesideTheFile)
{
    // The two files differ in their second line, where bad.dtd leaves the parenthesis open; that
    // is the line the last part of the test expects.
    Write("good.dtd", "<!ELEMENT a (b)>\n<!ELEMENT b EMPTY>\n");
    Write("bad.dtd", "<!ELEMENT a (b)>\n<!ELEMENT b (#PCDATA>\n");
    const XmlValidationResult good = Validate("<!DOCTYPE a SYSTEM \"good.dtd\">\n<a><b/></a>\n");
    EXPECT_TRUE(good.valid) << good.error;

    // The DTD is read without trouble here and the document breaks it, by leaving out b. The error
    // therefore belongs to the document's path and line, not to good.dtd.
    const XmlValidationResult invalid = Validate("<!DOCTYPE a SYSTEM \"good.dtd\">\n<a/>\n");
    ASSERT_FALSE(invalid.valid);
    EXPECT_EQ(invalid.error.url, Path("doc.xml"));
    EXPECT_EQ(invalid.error.line, 2) << invalid.error;

    // An error inside the DTD lies in the DTD's file, at its line there.
    const XmlValidationResult broken = Validate("<!DOCTYPE a SYSTEM \"bad.dtd\">\n<a><b/></a>\n");
    ASSERT_FALSE(broken.valid);
    EXPECT_EQ(broken.error.url, Path("bad.dtd"));
    EXPECT_EQ(broken.error.line, 2) << broken.error;
}

TEST_F(XmlValidationTest, FolderNamesThatAreNotPlainUrls)
{
    // Each part of the name breaks a different shortcut: a space is not allowed in a URL as it
    // stands, "%20" would turn into a space if decoded once too often, and '#' would cut off the
    // rest as a fragment.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("a b%20c#d"));
    Write("a b%20c#d/e.dtd", "<!ELEMENT e EMPTY>\n<!ELEMENT f (#PCDATA>\n");
    const XmlValidationResult result =
        Validate("<!DOCTYPE e SYSTEM \"e.dtd\">\n<e/>\n", "a b%20c#d/doc.xml");
    ASSERT_FALSE(result.valid);
    // The path must come back exactly as it went in, so whatever escaping was done to hand it to
    // the parser has to be undone once, and only once.
    EXPECT_EQ(result.error.url, Path("a b%20c#d/e.dtd")) << result.error;
    EXPECT_EQ(result.error.line, 2) << result.error;

    // The same round trip for the document's own path, with an error of well-formedness and no DTD
    // involved.
    const XmlValidationResult inDocument = Validate("<e>\n</f>\n", "a b%20c#d/doc.xml");
    EXPECT_EQ(inDocument.error.url, Path("a b%20c#d/doc.xml")) << inDocument.error;
}

TEST_F(XmlValidationTest, AMissingDtdIsAnErrorNamingIt)
{
    const XmlValidationResult result =
        Validate("<!DOCTYPE a SYSTEM \"missing.dtd\">\n<a/>\n");
    ASSERT_FALSE(result.valid);
    EXPECT_TRUE(result.error.reason.contains("missing.dtd")) << result.error;
    // The file does not exist, so there is no place inside it to report; the error is at the
    // DOCTYPE that asks for it.
    EXPECT_EQ(result.error.line, 1) << result.error;
}

// ---------------------------------------------------------------------------
// Schemas

const char kSchema[] =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
    "  <xs:element name=\"a\">\n"
    "    <xs:complexType><xs:sequence>\n"
    "      <xs:element name=\"n\" type=\"xs:int\" maxOccurs=\"unbounded\"/>\n"
    "    </xs:sequence></xs:complexType>\n"
    "  </xs:element>\n"
    "</xs:schema>\n";

std::string NoNamespaceDocument(const std::string& schema, const std::string& body)
{
    return "<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
           "   xsi:noNamespaceSchemaLocation=\"" + schema + "\">\n" + body + "</a>\n";
}

TEST_F(XmlValidationTest, NoNamespaceSchemaValidAndInvalid)
{
    Write("s.xsd", kSchema);
    const XmlValidationResult valid = Validate(NoNamespaceDocument("s.xsd", "<n>1</n><n>2</n>\n"));
    EXPECT_TRUE(valid.valid) << valid.error;

    const XmlValidationResult invalid =
        Validate(NoNamespaceDocument("s.xsd", "<n>1</n>\n<n>two</n>\n"));
    ASSERT_FALSE(invalid.valid);
    EXPECT_EQ(invalid.error.url, Path("doc.xml"));
    EXPECT_EQ(invalid.error.line, 4) << invalid.error;
    EXPECT_TRUE(invalid.error.reason.contains("two")) << invalid.error;
}

TEST_F(XmlValidationTest, SchemaWithTheEntitiesOfADoctype)
{
    Write("s.xsd", kSchema);
    // One line, and it declares entities but no elements. If such a DOCTYPE were taken as a
    // grammar, the valid document below would be refused, because a and n are not declared in it.
    const std::string entities = "<!DOCTYPE a [<!ENTITY one \"1\"><!ENTITY x \"x\">]>\n";
    // The schema must see the replacement text: "&one;" becomes 1, a proper xs:int.
    const XmlValidationResult valid =
        Validate(entities + NoNamespaceDocument("s.xsd", "<n>&one;</n>\n"));
    EXPECT_TRUE(valid.valid) << valid.error;
    const XmlValidationResult invalid =
        Validate(entities + NoNamespaceDocument("s.xsd", "<n>&one;</n>\n<n>&x;</n>\n"));
    ASSERT_FALSE(invalid.valid);
    EXPECT_EQ(invalid.error.line, 5) << invalid.error;

    // A DOCTYPE that declares elements is validated against too.
    const XmlValidationResult both = Validate(
        "<!DOCTYPE a [<!ELEMENT a (m)>]>\n" + NoNamespaceDocument("s.xsd", "<n>1</n>\n"));
    // The schema alone would accept this document, so the refusal can come only from the DTD,
    // whose content model wants m where n stands.
    ASSERT_FALSE(both.valid);
    EXPECT_TRUE(both.error.reason.contains("DTD") || both.error.reason.contains("declar"))
        << both.error;
}

TEST_F(XmlValidationTest, SchemasOfSeveralNamespaces)
{
    // The wildcard is strict, so the q element inside p must have a declaration, and that is in
    // q.xsd alone. Both schemas therefore have to be in force together; loading just the root's
    // own would refuse the valid document.
    Write("p.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                   "targetNamespace=\"urn:p\" elementFormDefault=\"qualified\">\n"
                   "<xs:element name=\"p\"><xs:complexType><xs:sequence>"
                   "<xs:any namespace=\"urn:q\" processContents=\"strict\"/>"
                   "</xs:sequence></xs:complexType></xs:element></xs:schema>\n");
    Write("q.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                   "targetNamespace=\"urn:q\"><xs:element name=\"q\" type=\"xs:int\"/>"
                   "</xs:schema>\n");
    // The same p without a target namespace, for the document that names one schema by each of the
    // two attributes.
    Write("n.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                   "<xs:element name=\"p\"><xs:complexType><xs:sequence>"
                   "<xs:any namespace=\"urn:q\" processContents=\"strict\"/>"
                   "</xs:sequence></xs:complexType></xs:element></xs:schema>\n");
    // Two namespaces; a namespace and no namespace.
    for (const std::string& head : {
             "<p xmlns=\"urn:p\" xmlns:q=\"urn:q\" "
             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
             " xsi:schemaLocation=\"urn:p p.xsd  urn:q q.xsd\">\n"s,
             "<p xmlns:q=\"urn:q\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
             " xsi:noNamespaceSchemaLocation=\"n.xsd\" xsi:schemaLocation=\"urn:q q.xsd\">\n"s,
         }) {
        const XmlValidationResult valid = Validate(head + "<q:q>7</q:q></p>\n");
        EXPECT_TRUE(valid.valid) << valid.error;
        // Refused for its value, which shows that q's type is really checked and that the wildcard
        // did not merely let the element pass.
        const XmlValidationResult invalid = Validate(head + "<q:q>x</q:q></p>\n");
        ASSERT_FALSE(invalid.valid);
        EXPECT_EQ(invalid.error.line, 3) << invalid.error;
    }
}

TEST_F(XmlValidationTest, SchemasThatCannotBeUsedAreErrorsNamingThem)
{
    Write("broken.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                        "<xs:element name=\"a\" type=\"nothing\"/>\n</xs:schema>\n");
    Write("notxml.xsd", "<xs:schema\n");
    Write("q.xsd", kSchema);
    struct Case
    {
        std::string document;
        // Must appear in the reason or at the end of the error's url. Both are allowed because a
        // fault inside a schema may be placed in that schema's file, while a schema that cannot be
        // opened can only be named in the text.
        const char* named;
    };
    for (const Case& c : {
             Case{NoNamespaceDocument("missing.xsd", ""), "missing.xsd"},
             Case{NoNamespaceDocument("broken.xsd", ""), "broken.xsd"},
             Case{NoNamespaceDocument("notxml.xsd", ""), "notxml.xsd"},
             Case{NoNamespaceDocument("http://example.com/a.xsd", ""), "http://example.com/a.xsd"},
             // One of two missing: not skipped as libxml2 skips imports.
             Case{"<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                  "xsi:schemaLocation=\"urn:q q.xsd urn:r r.xsd\"/>",
                  "r.xsd"},
         }) {
        const XmlValidationResult result = Validate(c.document);
        ASSERT_FALSE(result.valid) << c.named;
        EXPECT_TRUE(result.error.reason.contains(c.named)
                    || result.error.url.endsWith(c.named))
            << result.error;
        EXPECT_GT(result.error.line, 0) << result.error;
    }
}

// ---------------------------------------------------------------------------
// Untitled documents, long documents

TEST_F(XmlValidationTest, UntitledDocumentsResolveAgainstTheCurrentFolder)
{
    Write("u.dtd", "<!ELEMENT a EMPTY>\n");
    // The current folder belongs to the whole process, so it is put back before the first check on
    // the results; ASSERT_FALSE below leaves the function when it fails and would otherwise leave
    // later tests in this folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    // The empty path leaves nothing to resolve "u.dtd" against but the current folder, where the
    // file was just written.
    const XmlValidationResult valid = ValidateXml("<!DOCTYPE a SYSTEM \"u.dtd\">\n<a/>\n", {});
    const XmlValidationResult invalid =
        ValidateXml("<!DOCTYPE a SYSTEM \"u.dtd\">\n<a>\n<b/></a>\n", {});
    QDir::setCurrent(before);
    EXPECT_TRUE(valid.valid) << valid.error;
    ASSERT_FALSE(invalid.valid);
    // Resolving against the current folder must not lend the document a name: its own errors keep
    // the empty url.
    EXPECT_EQ(invalid.error.url, QString()) << invalid.error;
    EXPECT_EQ(invalid.error.line, 3) << invalid.error;
}

TEST_F(XmlValidationTest, LinesPast65535)
{
    std::string lines;
    // libxml2 keeps a node's line in 16 bits, so a line taken from the node stops being right past
    // 65535. With 70000 elements, one on each line, the errors below lie beyond that.
    for (int i = 0; i < 70000; ++i)
        lines += "<n/>\r\n";
    const XmlValidationResult wellFormed = Validate("<a>\r\n" + lines + "</b>\r\n");
    ASSERT_FALSE(wellFormed.valid);
    EXPECT_EQ(wellFormed.error.line, 70002) << wellFormed.error;

    const XmlValidationResult valid = Validate(
        "<!DOCTYPE a [<!ELEMENT a (n|m)*><!ELEMENT n EMPTY>]>\n<a>\n" + lines + "<m/></a>\n");
    ASSERT_FALSE(valid.valid);
    EXPECT_EQ(valid.error.line, 70003) << valid.error;
}

// ---------------------------------------------------------------------------
// Hostile documents

// Expansion is bounded however the entities are built and wherever the
// reference stands; the refusal is at the reference.
TEST_F(XmlValidationTest, EntityBombsAreRefusedAtTheReference)
{
    std::string laughs = "<!ENTITY l0 \"lol\">\n";
    // Each of l1 to l9 refers ten times to the one before, so l9 stands for 10 to the 9th copies
    // of "lol", or 3 billion bytes, from ten short lines of declarations.
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">\n";
    }
    Write("laughs.dtd", "<!ELEMENT a (#PCDATA)>\n<!ATTLIST a v CDATA #IMPLIED>\n" + laughs);
    const std::string internal =
        "<!DOCTYPE a [\n<!ELEMENT a (#PCDATA)>\n<!ATTLIST a v CDATA #IMPLIED>\n" + laughs + "]>\n";
    const std::string external = "<!DOCTYPE a SYSTEM 'laughs.dtd'>\n";
    // Each reference is small; there are many.
    const std::string linear = "<!DOCTYPE a [\n<!ELEMENT a (#PCDATA)>\n<!ENTITY k '"
        + std::string(4000, 'k') + "'>\n]>\n";
    // 120000 bytes of references to a text of 4000 bytes, or 160 MB expanded. No single reference
    // is suspicious, so the bound has to be on the sum.
    std::string many;
    for (int i = 0; i < 40000; ++i)
        many += "&k;";
    const struct
    {
        const char* name;
        std::string text;
        int line;
        // 0 where the test does not fix which of many references is the one refused.
        int column;
    } cases[] = {
        {"in text", internal + "<a>\n  &l9;</a>\n", 16, 3},
        {"in a value", internal + "<a\n v='x&l9;'/>\n", 16, 6},
        {"declared outside", external + "<a>&l9;</a>\n", 2, 4},
        {"many small", linear + "<a>\n" + many + "</a>\n", 6, 0},
    };
    for (const auto& c : cases) {
        const XmlValidationResult result = Validate(c.text);
        ASSERT_FALSE(result.valid) << c.name;
        EXPECT_TRUE(result.error.reason.contains("expand")) << c.name << ' ' << result.error;
        EXPECT_EQ(result.error.line, c.line) << c.name << ' ' << result.error;
        if (c.column) {
            EXPECT_EQ(result.error.column, c.column) << c.name << ' ' << result.error;
        } else {
            // Somewhere in the run, at a reference's '&'.
            EXPECT_LT(result.error.column, int(many.size())) << result.error;
            // Each "&k;" is three characters and the run starts at column 1, so the ampersands are
            // at columns 1, 4, 7 and so on, all one more than a multiple of three.
            EXPECT_EQ((result.error.column - 1) % 3, 0) << result.error;
        }
    }
}

// Texts past libxml2's own limit of 10 MB are legal XML, with a DTD or without.
TEST_F(XmlValidationTest, TextsPastTenMegabytesAreRead)
{
    // 11 times 2 to the 20th, or 11534336 bytes: past 10 MB whether a megabyte is counted in tens
    // or in twos.
    const std::string large(11 << 20, 'x');
    const std::string dtd = "<!DOCTYPE r [\n<!ELEMENT r (#PCDATA)>\n<!ATTLIST r v CDATA #IMPLIED>\n"
                            "<!ENTITY e 'entity'>\n]>\n";
    // The cases carry the same length as character data, CDATA and an attribute value, since a
    // limit on one need not be the limit on another. The one with a DTD also has an entity, a
    // character reference and "&amp;" around the long text.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"text, with a DTD", dtd + "<r>&e;" + large + "&#65;&amp;</r>\n"},
        {"text, without", "<r>" + large + "</r>\n"},
        {"CDATA, without", "<r><![CDATA[" + large + "]]></r>\n"},
        {"a value, without", "<r v='" + large + "'/>\n"},
    };
    for (const auto& c : cases) {
        const XmlValidationResult result = Validate(c.text);
        EXPECT_TRUE(result.valid) << c.name << ' ' << result.error;
    }
}

// An error met inside an entity's text is placed at the reference, where
// the user edits, not on the entity's own first line.
TEST_F(XmlValidationTest, ErrorsInsideAnEntityAreAtTheReference)
{
    // Two ways to fail inside an entity: e1 and e2 contain each other, so expanding never ends, or
    // e1 opens a <b> that its text does not close. The first takes two lines and the second one,
    // which the expected line allows for.
    const std::string loop = "<!ENTITY e1 \"&e2;\">\n<!ENTITY e2 \"&e1;\">\n";
    const std::string unclosed = "<!ENTITY e1 \"<b>unclosed\">\n";
    // Without the ELEMENT declaration the DOCTYPE only declares entities; with it the document is
    // validated against the DTD as well. The position must not depend on which of the two happens.
    for (const std::string& grammar : {std::string(), std::string("<!ELEMENT a ANY>\n")}) {
        for (const std::string& entities : {loop, unclosed}) {
            const XmlValidationResult result =
                Validate("<!DOCTYPE a [\n" + grammar + entities + "]>\n<a>\n\n  &e1;\n</a>\n",
                         "doc.xml", 10);
            ASSERT_FALSE(result.valid) << grammar << entities;
            const int reference = grammar.empty() ? 6 : 7;
            // Up to ten errors were asked for, because one bad entity can lead to several
            // messages; a later one must not slip back to a place inside the entity either.
            for (const XmlError& error : result.errors) {
                EXPECT_EQ(error.url, Path("doc.xml")) << error;
                EXPECT_EQ(error.line, reference + (entities == loop ? 1 : 0)) << error;
            }
        }
    }
}

TEST_F(XmlValidationTest, AByteOrderMarkMustAgreeWithTheDeclaredEncoding)
{
    const auto utf8 = [](const std::string& encoding) {
        return "\xEF\xBB\xBF<?xml version='1.0' encoding='" + encoding + "'?>\n<a/>\n";
    };
    // Little-endian UTF-16 of ASCII text, after its mark.
    const auto utf16 = [](const std::string& encoding) {
        std::string text = "\xFF\xFE";
        // The whole sum is one std::string, kept alive for the loop, so no terminating zero is
        // visited as it would be with a bare literal.
        for (const char c : "<?xml version='1.0' encoding='" + encoding + "'?><a/>") {
            text += c;
            // The high byte, zero for ASCII and second in little-endian order.
            text += '\0';
        }
        return text;
    };
    struct Case
    {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {
        {"UTF-8 mark, UTF-8 declared", utf8("UTF-8"), true},
        {"UTF-8 mark, Latin-1 declared", utf8("iso-8859-1"), false},
        {"UTF-8 mark, nothing declared", "\xEF\xBB\xBF<a/>\n", true},
        {"UTF-16 mark, UTF-16 declared", utf16("UTF-16"), true},
        {"UTF-16 mark, UTF-8 declared", utf16("utf-8"), false},
        {"no mark, Latin-1 declared", utf8("ISO-8859-1").substr(3), true},
    };
    // The last case cuts the three bytes of the mark off the Latin-1 text, which shows that the
    // declaration is fine by itself and only the disagreement is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlValidationResult result = Validate(c.text);
        EXPECT_EQ(result.valid, c.valid) << result.error;
        if (!c.valid) {
            EXPECT_TRUE(result.error.reason.contains(QStringLiteral("byte order mark")))
                << result.error;
            EXPECT_EQ(result.error.line, 1);
            // The node index is built from the same text and must refuse it too, or it would hold
            // nodes for a document that validation calls unreadable.
            EXPECT_FALSE(BuildXmlNodeIndex(c.text, QString()).index);
        }
    }
}

// standalone="yes" promises that the external DTD changes nothing in the
// document: no default, no normalised value, no white space it makes
// ignorable.
TEST_F(XmlValidationTest, AStandaloneDocumentMustNotDependOnItsExternalDtd)
{
    // Gives the DTD three ways to affect a document: t is an NMTOKEN, so spaces around its value
    // are dropped; d has a default; and r holds only elements, so white space directly in it is
    // ignorable.
    Write("ext.dtd", "<!ELEMENT r (e*)>\n<!ELEMENT e (#PCDATA)>\n"
                     "<!ATTLIST e t NMTOKEN #IMPLIED d CDATA \"x\">\n");
    const std::string head =
        "<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE r SYSTEM \"ext.dtd\">\n";
    // The first body writes d out, has no spare spaces in t and no white space directly in r. Each
    // of the others undoes just one of these, so the reason must name that one.
    struct Case
    {
        const char* name;
        std::string body;
        const char* reason;  // empty: valid
    } cases[] = {
        {"depends on nothing", "<r><e t='a' d='y'>1</e></r>\n", ""},
        {"a value the DTD normalises", "<r><e t=' a ' d='y'>1</e></r>\n", "normalized"},
        {"a default from the DTD", "<r><e t='a'>1</e></r>\n", "defaulted"},
        {"white space the DTD makes ignorable", "<r>\n  <e t='a' d='y'>1</e>\n</r>\n",
         "white space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlValidationResult result = Validate(head + c.body);
        EXPECT_EQ(result.valid, *c.reason == 0) << result.error;
        if (*c.reason)
            EXPECT_TRUE(result.error.reason.contains(QString::fromUtf8(c.reason))) << result.error;
    }
    // Without the promise, the same document is valid.
    EXPECT_TRUE(Validate("<!DOCTYPE r SYSTEM \"ext.dtd\">\n<r><e t=' a '>1</e></r>\n").valid);
}

TEST_F(XmlValidationTest, NetworkEntitiesAreNotFetched)
{
    // A DTD and an entity on the network; nothing listens there, so a
    // fetch would fail too, but with another message.
    const std::pair<std::string, int> cases[] = {
        {"<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/a.dtd\">\n<a/>\n", 1},
        {"<!DOCTYPE a [<!ELEMENT a ANY><!ENTITY e SYSTEM \"http://127.0.0.1:9/e\">]>\n"
         "<a>\n&e;</a>\n", 3},
    };
    for (const auto& [document, line] : cases) {
        const XmlValidationResult result = Validate(document);
        ASSERT_FALSE(result.valid);
        // Where the reference is, in the document.
        EXPECT_EQ(result.error.url, Path("doc.xml")) << result.error;
        EXPECT_EQ(result.error.line, line) << result.error;
        EXPECT_TRUE(result.error.reason.contains("http://127.0.0.1:9/")) << result.error;
        // This word tells a refusal to fetch from a connection that was tried and failed.
        EXPECT_TRUE(result.error.reason.contains("network")) << result.error;
    }
}

// ---------------------------------------------------------------------------
// Jobs

TEST_F(XmlValidationTest, JobsOnTwoThreadsKeepTheirOwnErrors)
{
    Write("t.dtd", "<!ELEMENT a (b)*>\n<!ELEMENT b EMPTY>\n");
    const std::string first = "<!DOCTYPE a SYSTEM \"t.dtd\">\n<a><b/>\n<c/></a>\n";
    const std::string second = "<a>\n\n\n<b></a>\n";
    // Each thread writes to a string of its own, which the test reads only after both joins, so no
    // lock is needed. A run ends at its first failure and keeps that message.
    const auto run = [&](const std::string& text, QString& failure) {
        for (int i = 0; i < 200 && failure.isEmpty(); ++i) {
            const XmlValidationResult r = ValidateXml(text, Path("doc.xml"));
            // Only the second text may report a mismatch. For the first, finding the word is the
            // failure; for the second, missing it is. The last comparison covers both.
            if (r.valid || r.error.line != (text == first ? 3 : 4)
                || r.error.reason.contains("mismatch") == (text == first))
                failure = QStringLiteral("%1: %2").arg(r.error.line).arg(r.error.reason);
        }
    };
    QString firstFailure, secondFailure;
    std::thread a([&] { run(first, firstFailure); });
    std::thread b([&] { run(second, secondFailure); });
    a.join();
    b.join();
    EXPECT_EQ(firstFailure, QString());
    EXPECT_EQ(secondFailure, QString());
}

// Raises the cancel flag once the job has read past a point, as closing the
// document would in the middle of a validation.
class CancellingSource : public MemoryTextSource
{
public:
    // The threshold is in bytes read; SIZE_MAX is never reached in practice and gives a source
    // that does not cancel.
    CancellingSource(std::string_view text, std::size_t cancelAt)
        : MemoryTextSource(text), m_cancelAt(cancelAt)
    {
    }
    // Public because the test hands its address to ValidateXmlSource as the job's cancel flag.
    std::atomic<bool> cancel{false};
    // Shows the test afterwards how far the job went before it stopped.
    std::size_t read = 0;

protected:
    long ReadRaw(char* into, std::size_t size) override
    {
        const long got = MemoryTextSource::ReadRaw(into, size);
        // A negative result counts as nothing; converted to std::size_t it would become a huge
        // number and spoil the count.
        read += std::size_t(std::max(got, 0L));
        if (read >= m_cancelAt)
            cancel = true;
        // The block is handed over as usual even when it raised the flag, so the source does not
        // end the job by failing or running dry; the validation has to notice the flag.
        return got;
    }

private:
    std::size_t m_cancelAt;
};

TEST_F(XmlValidationTest, ACancelledJobStopsAndSaysSo)
{
    // Raised before the job starts. The document is well-formed, so valid must be false because of
    // the cancelling alone: a job that did not finish has not found the document valid.
    const std::atomic<bool> cancelled{true};
    const XmlValidationResult before = ValidateXml("<a>\n<b/>\n</a>", Path("doc.xml"), &cancelled);
    EXPECT_TRUE(before.cancelled);
    EXPECT_FALSE(before.valid);

    std::string items;
    // 12 bytes for each item, so 1.2 MB in all, long enough for stopping early to differ clearly
    // from reading to the end.
    for (int i = 0; i < 100000; ++i)
        items += "<b>text</b>\n";
    // Once without a DTD and once with one, since both ways of reading have to look at the flag.
    for (const std::string& document :
         {"<a>\n" + items + "</a>\n", "<!DOCTYPE a [<!ELEMENT a (b*)><!ELEMENT b (#PCDATA)>]>\n<a>\n"
                                         + items + "</a>\n"}) {
        // Valid when not cancelled.
        CancellingSource whole(document, SIZE_MAX);
        EXPECT_TRUE(ValidateXmlSource(whole, Path("doc.xml"), &whole.cancel).valid);

        // Cancels after about 300 KB and allows up to about 600 KB below. The margin leaves room
        // for input read in blocks ahead of the parser.
        CancellingSource source(document, document.size() / 4);
        const XmlValidationResult result = ValidateXmlSource(source, Path("doc.xml"),
                                                             &source.cancel);
        EXPECT_TRUE(result.cancelled);
        EXPECT_FALSE(result.valid);
        // Stopped soon after, not at the end.
        EXPECT_LT(source.read, document.size() / 2);
    }
}

// The reader drops each element once read; IDs and references are still
// checked across the whole document, however many there are.
TEST_F(XmlValidationTest, IdsAndReferencesAreCheckedAcrossTheWholeDocument)
{
    const std::string doctype =
        "<!DOCTYPE r [<!ELEMENT r (e*)><!ELEMENT e EMPTY>"
        "<!ATTLIST e id ID #IMPLIED ref IDREF #IMPLIED refs IDREFS #IMPLIED>]>\n<r>\n";
    // Many IDs, so a repeat lies in another of the batches they are taken in.
    const auto many = [](int count) {
        std::string elements;
        for (int i = 0; i < count; ++i)
            elements += "<e id='i" + std::to_string(i) + "'/>\n";
        return elements;
    };
    struct Case
    {
        const char* name;
        std::string body;
        int line;  // 0: valid
        const char* reason;
    } cases[] = {
        {"forward and backward references", "<e ref='b'/>\n<e id='b' refs='b  b'/>\n<e ref='b'/>\n",
         0, ""},
        {"a reference to no ID", "<e id='a'/>\n<e ref='a'/>\n<e ref='zz'/>\n", 5,
         "IDREF attribute ref references an unknown ID \"zz\""},
        {"one name of IDREFS to no ID", "<e id='a' refs='a nope a'/>\n", 3, "unknown ID \"nope\""},
        {"the first of several, by line", "<e ref='x2'/>\n<e ref='x1'/>\n" + many(10000), 3,
         "unknown ID \"x2\""},
        {"an ID twice, far apart", many(10000) + "<e id='i3'/>\n", 10003, "ID i3 already defined"},
        {"an ID twice, close", "<e id='a'/>\n<e id='a'/>\n", 4, "already defined"},
        {"a colon in an ID", "<e id='a:b'/>\n", 3, "colon"},
        {"a colon in a reference", "<e id='a' ref='a:b'/>\n", 3, "colon"},
        {"many IDs, all referred to", many(10000) + "<e refs='i0 i9999 i5000'/>\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlValidationResult result = Validate(doctype + c.body + "</r>\n");
        EXPECT_EQ(result.valid, c.line == 0) << result.error;
        if (c.line != 0) {
            EXPECT_EQ(result.error.line, c.line) << result.error;
            EXPECT_TRUE(result.error.reason.contains(QString::fromUtf8(c.reason))) << result.error;
            EXPECT_EQ(result.error.url, Path("doc.xml"));
        }
    }
}

// A schema's xs:ID and xs:IDREF(S), derived types included: every error,
// each at the element's start tag.
TEST_F(XmlValidationTest, SchemaIdsAndReferencesAreChecked)
{
    // The type named key restricts xs:ID without adding anything, so a check that looked only for
    // the built-in type by name would miss the id attribute. The note attribute is a plain string
    // whose values must not be taken for references.
    Write("ids.xsd",
          "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>\n"
          "<xs:simpleType name='key'><xs:restriction base='xs:ID'/></xs:simpleType>\n"
          "<xs:element name='r'><xs:complexType><xs:sequence>\n"
          "<xs:element name='e' maxOccurs='unbounded'><xs:complexType>\n"
          "<xs:attribute name='id' type='key'/><xs:attribute name='ref' type='xs:IDREF'/>\n"
          "<xs:attribute name='refs' type='xs:IDREFS'/><xs:attribute name='note' type='xs:string'/>\n"
          "</xs:complexType></xs:element></xs:sequence></xs:complexType></xs:element>\n"
          "</xs:schema>\n");
    const std::string root = "<r xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
                             "xsi:noNamespaceSchemaLocation='ids.xsd'>\n";
    struct Expected
    {
        int line;
        int column;
        const char* reason;
    };
    const struct
    {
        const char* name;
        std::string body;
        std::vector<Expected> errors;  // none: valid
    } cases[] = {
        {"references both ways", "<e ref='b'/>\n<e id='b' refs='b b'/>\n<e note='zz'/>\n", {}},
        {"an ID twice", "<e id='a'/>\n<e id='b'/>\n  <e\n id='a'/>\n",
         {{4, 3, "ID a already defined"}}},
        {"references to no ID", "<e id='a'/>\n<e ref='zz'/>\n<e note='x' refs='a nope'/>\n",
         {{3, 1, "IDREF attribute ref references an unknown ID \"zz\""},
          {4, 1, "IDREF attribute refs references an unknown ID \"nope\""}}},
        {"not an ID at all, said once", "<e id='1a'/>\n", {{2, 1, "'1a' is not a valid value"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlValidationResult result = Validate(root + c.body + "</r>\n", "doc.xml", 10);
        EXPECT_EQ(result.valid, c.errors.empty()) << result.error;
        // For a refused document the number must match exactly. The value '1a' is why: the type
        // check already refuses it, and the ID check must not report it a second time.
        ASSERT_EQ(result.errors.size(), result.valid ? 0u : c.errors.size());
        for (std::size_t i = 0; i < c.errors.size(); ++i) {
            EXPECT_EQ(result.errors[i].line, c.errors[i].line) << result.errors[i];
            EXPECT_EQ(result.errors[i].column, c.errors[i].column) << result.errors[i];
            EXPECT_TRUE(result.errors[i].reason.contains(QString::fromUtf8(c.errors[i].reason)))
                << result.errors[i];
        }
    }
}

// Legal documents nest deeper than libxml2's own limit of 256.
TEST_F(XmlValidationTest, DeepNestingIsReadUpToItsOwnBound)
{
    // Gives depth open elements, one in the other, all on one line and all closed again, so depth
    // is the only thing that can be wrong.
    const auto nested = [](unsigned depth) {
        std::string text;
        for (unsigned i = 0; i < depth; ++i)
            text += "<a>";
        for (unsigned i = 0; i < depth; ++i)
            text += "</a>";
        return text + "\n";
    };
    // Without a DTD and with one, as the bound has to be the same for both.
    for (const std::string& prefix : {std::string(), std::string("<!DOCTYPE a [<!ELEMENT a ANY>]>\n")}) {
        EXPECT_TRUE(Validate(prefix + nested(300)).valid) << prefix;
        // Stays ten below the bound, and the refusal is tried five above it, so the test does not
        // fix on which side the exact limit falls.
        EXPECT_TRUE(Validate(prefix + nested(kMaxXmlDepth - 10)).valid) << prefix;
        const XmlValidationResult deeper = Validate(prefix + nested(kMaxXmlDepth + 5));
        EXPECT_FALSE(deeper.valid);
        // The number is written out and not taken from kMaxXmlDepth, so a change of that constant
        // has to be matched here.
        EXPECT_TRUE(deeper.error.reason.contains(QStringLiteral("nest more than 10000")))
            << deeper.error;
    }
}

// An error about an element is where the user edits it: the '<' of its
// start tag, however the tag is spread over lines and whatever follows.
TEST_F(XmlValidationTest, ErrorsAboutAnElementAreAtItsStartTag)
{
    const std::string dtd =
        "<!DOCTYPE r [\n<!ELEMENT r (e*)>\n<!ELEMENT e (#PCDATA)>\n"
        "<!ATTLIST e id ID #IMPLIED ref IDREF #IMPLIED kind (a|b) #IMPLIED>\n"
        "<!ATTLIST r must CDATA #REQUIRED>\n]>\n";  // 6 lines
    Write("s.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                   "<xs:element name=\"r\"><xs:complexType><xs:sequence>\n"
                   "<xs:element name=\"n\" type=\"xs:int\" maxOccurs=\"unbounded\"/>\n"
                   "</xs:sequence></xs:complexType></xs:element>\n</xs:schema>\n");
    const std::string schema =
        "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
        "   xsi:noNamespaceSchemaLocation=\"s.xsd\">\n";  // 2 lines
    // In the case of three on one line, the root's tag is 11 characters and each e is 17, so they
    // start at columns 12, 29 and 46. In the case after two accented letters, <x/> is at column 3,
    // counted in characters; in bytes it would be 5. The last case is not about an element's
    // validity, so its place is just after the wrong end tag: ten characters, then column 11.
    struct Case
    {
        const char* name;
        std::string text;
        int line, column;
    } cases[] = {
        {"element not allowed", dtd + "<r must=''>\n  <e>one</e>\n  <x>\n  text\n  </x>\n</r>\n", 9,
         3},
        {"required attribute missing", dtd + "<r\n>\n  <e/></r>\n", 7, 1},
        {"undeclared attribute", dtd + "<r must=''>\n  <e\n   zz='1'>one\n  </e>\n</r>\n", 8, 3},
        {"value not in the enumeration", dtd + "<r must=''><e>x</e> <e kind='c'>x\n</e></r>\n", 7, 21},
        {"the third of three on one line",
         dtd + "<r must=''><e kind='a'>x</e><e kind='b'>x</e><e kind='z'>x</e></r>\n", 7, 46},
        {"reference to no ID", dtd + "<r must=''>\n  <e\n    ref='nope'>x</e>\n</r>\n", 8, 3},
        {"ID twice", dtd + "<r must=''>\n<e id='a'/>\n  <e\n   id='a'/>\n</r>\n", 9, 3},
        {"a character wide before", dtd + "<r must=''>\n\xC3\xA9\xC3\xA9<x/>\n</r>\n", 8, 3},
        {"schema type", schema + "  <n>1</n>\n  <n>x</n>\n</r>\n", 4, 3},
        {"schema element not expected", schema + "  <n>1</n>\n  <q\n   >2</q>\n</r>\n", 4, 3},
        {"not well-formed, with a schema", schema + "  <n>1</n>\n  <n>2</x>\n</r>\n", 4, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlValidationResult result = Validate(c.text);
        ASSERT_FALSE(result.valid);
        EXPECT_EQ(result.error.url, Path("doc.xml")) << result.error;
        EXPECT_EQ(result.error.line, c.line) << result.error;
        EXPECT_EQ(result.error.column, c.column) << result.error;
    }
}

TEST_F(XmlValidationTest, AStartTagOfTooManyAttributesIsAnErrorAtTheTag)
{
    std::string text = "<!DOCTYPE r [<!ELEMENT r ANY>]>\n<r>\n  <r";
    // The names a0 to a19999 all differ, so the tag is not refused for a repeated attribute.
    for (int i = 0; i < 20000; ++i)
        text += " a" + std::to_string(i) + "='v'";
    text += "/>\n</r>\n";
    const XmlValidationResult result = ValidateXml(text, Path("doc.xml"));
    EXPECT_FALSE(result.valid);
    // Giving up on the tag must look like an error and not like a cancelled job, for which the
    // user would be shown no reason.
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.error.url, Path("doc.xml"));
    EXPECT_EQ(result.error.line, 3);
    EXPECT_EQ(result.error.column, 3);
    EXPECT_TRUE(result.error.reason.contains(QStringLiteral("attributes"))) << result.error;
}

}  // namespace

TEST_F(XmlValidationTest, ACatalogEntryAddedWhileRunningIsFoundByTheNextValidation)
{
    // This process's catalogs, put back afterwards for the other tests.
    const QByteArray before = qgetenv("XML_CATALOG_FILES");
    // qgetenv gives an empty value both for an unset variable and for one set to nothing, so this
    // is kept to restore the right one of the two.
    const bool hadBefore = qEnvironmentVariableIsSet("XML_CATALOG_FILES");
    const QString catalog = Path("catalog.xml");
    // Starts as a catalog with no entries, so the first validation has a catalog to load but finds
    // nothing for the public identifier.
    Write("catalog.xml", "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\"/>\n");
    qputenv("XML_CATALOG_FILES", catalog.toLocal8Bit());
    Write("local.dtd", "<!ELEMENT doc EMPTY>\n");
    const std::string doc = "<!DOCTYPE doc PUBLIC \"-//Orvane//DTD Late//EN\"\n"
                            "  \"http://127.0.0.1:9/late.dtd\">\n<doc/>\n";
    // With no catalog entry only the system identifier is left, and that is on the network, so it
    // is refused.
    const XmlValidationResult unknown = Validate(doc);
    EXPECT_FALSE(unknown.valid);
    EXPECT_TRUE(unknown.error.reason.contains(QStringLiteral("network"))) << unknown.error;

    // As a package installing a DTD would: the catalog is rewritten.
    Write("catalog.xml",
          "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n"
          "  <public publicId=\"-//Orvane//DTD Late//EN\" uri=\"local.dtd\"/>\n"
          "</catalog>\n");
    // The rewrite may come so soon after the first that both get the same modification time.
    // Moving it five seconds ahead makes the change visible to a check that compares times. Qt
    // sets the time only on an open file.
    QFile file(catalog);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                 QFileDevice::FileModificationTime));
    file.close();
    // The same text again, with no call in between to reload anything: the validation itself has
    // to notice the new catalog. The entry's "local.dtd" is relative to the catalog, so it leads
    // to the file written above.
    const XmlValidationResult found = Validate(doc);
    EXPECT_TRUE(found.valid) << found.error;

    if (hadBefore)
        qputenv("XML_CATALOG_FILES", before);
    else
        qunsetenv("XML_CATALOG_FILES");
    // Restoring the variable does not by itself change what was loaded from the test's catalog,
    // which is about to be deleted with the folder.
    RefreshXmlCatalogsIfChanged();
}
