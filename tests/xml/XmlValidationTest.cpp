// Validation as libxml2 does it for the editor and the command line: where
// the first error is reported, which DTD or schema is used, and that a
// hostile document neither runs away nor reaches the network.

#include "xml/XmlValidation.h"

#include "CaseName.h"
#include "FileBytes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace std::string_literals;

// Next to XmlError, where gtest looks for it.
static std::ostream& operator<<(std::ostream& out, const XmlError& error)
{
    return out << error.url.toStdString() << ':' << error.line << ':' << error.column << ": "
               << error.reason.toStdString();
}

namespace {

class XmlValidationTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString Write(const QString& name, const std::string& bytes)
    {
        WriteBytes(Path(name), QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        return Path(name);
    }
    // Validates the text as if it were the named file's.
    XmlValidationResult Validate(const std::string& text, const QString& name = "doc.xml")
    {
        return ValidateXml(text, Path(name));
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
    int column;
};

class ErrorLineTest : public ::testing::TestWithParam<LineCase>
{
};
using CaseNaming::PrintTo;

// The mismatched end tag "</a>" is the error; its line must count every
// CR LF, lone CR and lone LF before it.
TEST_P(ErrorLineTest, IsTheXmlLineOfTheError)
{
    const LineCase& c = GetParam();
    const XmlValidationResult result = ValidateXml(c.text, QString());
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
    const XmlValidationResult result = Validate("<a>\n<b x='1' x='2'/></a>\n");
    ASSERT_FALSE(result.valid);
    EXPECT_EQ(result.error.url, Path("doc.xml"));
    EXPECT_EQ(result.error.line, 2) << result.error;
    EXPECT_TRUE(result.error.reason.contains("redefined")) << result.error;
}

TEST_F(XmlValidationTest, AnEmptyDocumentIsAnError)
{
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
    Write("good.dtd", "<!ELEMENT a (b)>\n<!ELEMENT b EMPTY>\n");
    Write("bad.dtd", "<!ELEMENT a (b)>\n<!ELEMENT b (#PCDATA>\n");
    const XmlValidationResult good = Validate("<!DOCTYPE a SYSTEM \"good.dtd\">\n<a><b/></a>\n");
    EXPECT_TRUE(good.valid) << good.error;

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

TEST_F(XmlValidationTest, AMissingDtdIsAnErrorNamingIt)
{
    const XmlValidationResult result =
        Validate("<!DOCTYPE a SYSTEM \"missing.dtd\">\n<a/>\n");
    ASSERT_FALSE(result.valid);
    EXPECT_TRUE(result.error.reason.contains("missing.dtd")) << result.error;
    EXPECT_EQ(result.error.line, 1) << result.error;
}

}  // namespace
