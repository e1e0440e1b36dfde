/*
 * Tests a settings store that lives in a registry export file, mostly by writing through one
 * RegFileSettingsStore and opening a second on the same path, so that the file is judged and not
 * the writer's memory. Outside a Batch a write is committed at once, which the tests with two open
 * stores need when they take turns. A commit merges the store's own changes into what the file
 * holds by then. Other tests plant damaged or foreign files before a store opens, or block the
 * path so that commits fail. Values are compared as strings from Describe, which gtest can print.
 */
#include "framework/SettingsStore.h"

#include "FileBytes.h"
#include "RegFileText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <climits>
#include <map>
#include <string>

namespace {

using Value = SettingsStore::Value;
using Type = SettingsStore::Type;

// Fills just the field that belongs to the type; Describe and Write pick the field by type too, so
// the others don't matter.
Value IntValue(const QString& name, int number)
{
    Value value;
    value.name = name;
    value.type = Type::Int;
    value.number = number;
    return value;
}

// An empty name means the key's unnamed value, written as @= in the file.
Value StringValue(const QString& name, const QString& text)
{
    Value value;
    value.name = name;
    value.type = Type::String;
    value.text = text;
    return value;
}

Value BinaryValue(const QString& name, const QByteArray& bytes)
{
    Value value;
    value.name = name;
    value.type = Type::Binary;
    value.bytes = bytes;
    return value;
}

// Lets a table of mixed values go through the typed calls. With no batch open, each call is a
// commit of its own.
void Write(SettingsStore& store, const QString& section, const Value& value)
{
    switch (value.type) {
    case Type::Int:
        store.WriteProfileInt(section, value.name, value.number);
        break;
    case Type::String:
        store.WriteProfileString(section, value.name, value.text);
        break;
    case Type::Binary:
        store.WriteProfileBinary(section, value.name, value.bytes);
        break;
    }
}

// Readable in failure messages, and compares every field that matters.
std::string Describe(const Value& value)
{
    QString data;
    switch (value.type) {
    case Type::Int:
        data = QStringLiteral("int ") + QString::number(value.number);
        break;
    case Type::String:
        data = QStringLiteral("str \"") + value.text + u'"';
        break;
    case Type::Binary:
        data = QStringLiteral("bin ") + QString::fromLatin1(value.bytes.toHex());
        break;
    }
    // The quotes make blanks at either end of a name visible, as in " a b, c ".
    return QString(u'"' + value.name + QStringLiteral("\" = ") + data).toStdString();
}

// Keeps the order, so comparing two results checks the order of the values as well as their
// contents.
std::vector<std::string> DescribeAll(const std::vector<Value>& values)
{
    std::vector<std::string> out;
    for (const Value& value : values)
        out.push_back(Describe(value));
    return out;
}

std::vector<std::string> Names(const std::vector<QString>& sections)
{
    std::vector<std::string> out;
    for (const QString& section : sections)
        out.push_back(section.toStdString());
    return out;
}

class SettingsStoreTest : public ::testing::Test
{
protected:
    // Has to stand before m_path, whose initializer uses it: members are initialized in the order
    // of their declaration. The folder is deleted together with the fixture.
    QTemporaryDir m_dir;
    // The folder does not exist yet: the first commit has to create it.
    const QString m_path = m_dir.filePath(QStringLiteral("QX Software/Orvane Studio.reg"));
};

TEST_F(SettingsStoreTest, RoundTripKeepsAwkwardNamesDataTypesAndOrder)
{
    QByteArray longBytes;
    // The cast keeps the low eight bits: i = 36 gives 252 and i = 37 gives 3. As 7 is odd, 300
    // steps pass through all 256 byte values, and the data is long enough to need continuation
    // lines in the file.
    for (int i = 0; i < 300; ++i)
        longBytes.append(char(i * 7));
    // The NUL is put in as a character of its own, between two others, to show that it doesn't end
    // the value.
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // Names and data with quotes, backslashes, line ends, commas and brackets, which all mean
    // something in the file's own syntax, and the limits of int. An empty section name is the root
    // key itself; it is written last and must be listed last.
    const struct
    {
        QString section;
        Value value;
    } cases[] = {
        {QStringLiteral("Views"), StringValue({}, QStringLiteral("0sxb"))},
        {QStringLiteral("Views"), StringValue(QStringLiteral("xml,xsl"), QStringLiteral("1sx-"))},
        {QStringLiteral("Views"), StringValue(QStringLiteral(" a b, c "), QString())},
        {QStringLiteral("Views"),
         StringValue(QStringLiteral("say \"hi\""), QStringLiteral("\"quoted\" = \"x\""))},
        {QStringLiteral("Views"),
         StringValue(QStringLiteral("C:\\dir\\"), QStringLiteral("\\\\server\\share\\"))},
        {QStringLiteral("Find\\Search String"),
         StringValue(QStringLiteral("File1"), QStringLiteral("one\r\ntwo\nthree\r"))},
        {QStringLiteral("Find\\Search String"), StringValue(QStringLiteral("File2"), withNul)},
        {QStringLiteral("Find\\Search String"),
         StringValue(QStringLiteral("File3"), QStringLiteral("CR\ronly"))},
        {QStringLiteral("Find\\Search String"),
         StringValue(QStringLiteral("Grüße €"), QStringLiteral("tab\there; [not a key]"))},
        {QStringLiteral("Editor"), IntValue(QStringLiteral("min"), INT_MIN)},
        {QStringLiteral("Editor"), IntValue(QStringLiteral("max"), INT_MAX)},
        {QStringLiteral("Editor"), IntValue(QStringLiteral("minus one"), -1)},
        {QStringLiteral("Editor"), IntValue(QStringLiteral("zero"), 0)},
        {QStringLiteral("Workspace\\Main Window"), BinaryValue(QStringLiteral("empty"), {})},
        {QStringLiteral("Workspace\\Main Window"), BinaryValue(QStringLiteral("long"), longBytes)},
        {QString(), StringValue(QStringLiteral("at root"), QStringLiteral("x"))},
    };

    std::vector<QString> sectionOrder{QStringLiteral("Recent File List")};
    std::map<QString, std::vector<Value>> expected;
    RegFileSettingsStore writer(m_path, kRegRoot);
    // A section without values has to survive the round trip too, so it is expected first in the
    // order.
    writer.CreateSection(QStringLiteral("Recent File List"));
    for (const auto& c : cases) {
        Write(writer, c.section, c.value);
        // Asked before the next statement creates the map entry; after it, count would be 1 for
        // every section and none would be added to the order.
        if (!expected.count(c.section))
            sectionOrder.push_back(c.section);
        expected[c.section].push_back(c.value);
    }

    RegFileSettingsStore reader(m_path, kRegRoot);
    // What the writer holds in memory and what the reader got from the file must agree, in order
    // as well as in content.
    for (const SettingsStore* store : {static_cast<SettingsStore*>(&writer),
                                       static_cast<SettingsStore*>(&reader)}) {
        EXPECT_EQ(Names(store->Sections()), Names(sectionOrder));
        for (const QString& section : sectionOrder) {
            SCOPED_TRACE(section.toStdString());
            // For the section created without values, expected[section] makes an empty list here,
            // which is the right answer for it.
            EXPECT_EQ(DescribeAll(store->EnumValues(section)), DescribeAll(expected[section]));
        }
    }
    EXPECT_EQ(reader.GetProfileString(QStringLiteral("Find\\Search String"),
                                      QStringLiteral("File2")), withNul);
    EXPECT_EQ(reader.GetProfileBinary(QStringLiteral("Workspace\\Main Window"),
                                      QStringLiteral("long")), longBytes);
    // A .bad copy would mean that the reader had rejected the writer's own file.
    EXPECT_FALSE(QFile::exists(m_path + QStringLiteral(".bad")));
    // Editors may rewrite line ends; every CR of a value must be encoded.
    EXPECT_FALSE(ReadBytes<QByteArray>(m_path).contains('\r'));
}

TEST_F(SettingsStoreTest, FileTextIsARegistryExport)
{
    const QByteArray placement = QByteArray::fromHex(
            "2c0000000000000001000000ffffffffffffffffffffffffffffffff"
            "4e00000034000000ae04000050030000");
    // fromHex skips characters that are not hex digits, so a slip in the literal would change the
    // length without an error.
    ASSERT_EQ(placement.size(), 44);
    RegFileSettingsStore store(m_path, kRegRoot);
    {
        // One commit at the end of this block; the file is read after it.
        SettingsStore::Batch batch(store);
        store.WriteProfileInt(QString(), QStringLiteral("Version"), 1);
        store.WriteProfileString(QStringLiteral("Editor"), QStringLiteral("Font"),
                                 QStringLiteral("Courier New"));
        store.WriteProfileInt(QStringLiteral("Editor"), QStringLiteral("FontSize"), 10);
        // Negative numbers are stored as their 32 bits in two's complement, so -1 becomes
        // dword:ffffffff.
        store.WriteProfileInt(QStringLiteral("Editor\\Colors"), QStringLiteral("Background"), -1);
        store.WriteProfileString(QStringLiteral("Views"), QString(), QStringLiteral("0sxb"));
        store.WriteProfileString(QStringLiteral("Views"), QStringLiteral("xml,xsl"),
                                 QStringLiteral("1sx-"));
        store.WriteProfileString(QStringLiteral("Views"), QStringLiteral("C:\\dir \"x\""),
                                 QStringLiteral("back\\slash"));
        // A text with a line feed can't stay on one quoted line and is written as hex(1): nine
        // UTF-16LE characters and a closing zero, 20 bytes in all.
        store.WriteProfileString(QStringLiteral("Views"), QStringLiteral("Note"),
                                 QStringLiteral("two\nlines"));
        store.WriteProfileBinary(QStringLiteral("Workspace\\Main Window"),
                                 QStringLiteral("WindowPlacement"), placement);
        QByteArray bar;
        // Enough bytes for three lines, which break so as not to pass 80 columns. After the ten
        // characters of "Bar"=hex: there is room for 23 bytes (10 + 23 * 3 + 1 for the backslash =
        // 80); the next line, indented by two, takes 25 and ends at column 78, and 12 are left for
        // the third.
        for (int i = 0; i < 60; ++i)
            bar.append(char(i));
        store.WriteProfileBinary(QStringLiteral("Workspace\\Docking"), QStringLiteral("Bar"), bar);
    }
    const char* expected = R"reg(Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\QX Software\Orvane Studio]
"Version"=dword:00000001

[HKEY_CURRENT_USER\Software\QX Software\Orvane Studio\Editor]
"Font"="Courier New"
"FontSize"=dword:0000000a

[HKEY_CURRENT_USER\Software\QX Software\Orvane Studio\Editor\Colors]
"Background"=dword:ffffffff

[HKEY_CURRENT_USER\Software\QX Software\Orvane Studio\Views]
@="0sxb"
"xml,xsl"="1sx-"
"C:\\dir \"x\""="back\\slash"
"Note"=hex(1):74,00,77,00,6f,00,0a,00,6c,00,69,00,6e,00,65,00,73,00,00,00

[HKEY_CURRENT_USER\Software\QX Software\Orvane Studio\Workspace\Main Window]
"WindowPlacement"=hex:2c,00,00,00,00,00,00,00,01,00,00,00,ff,ff,ff,ff,ff,ff,ff,\
  ff,ff,ff,ff,ff,ff,ff,ff,ff,4e,00,00,00,34,00,00,00,ae,04,00,00,50,03,00,00

[HKEY_CURRENT_USER\Software\QX Software\Orvane Studio\Workspace\Docking]
"Bar"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\
  17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,2f,\
  30,31,32,33,34,35,36,37,38,39,3a,3b

)reg";
    // Compared byte for byte: LF line ends, no byte order mark, and a blank line after each
    // section, the last one included.
    EXPECT_EQ(ReadBytes(m_path), std::string(expected));
}

TEST_F(SettingsStoreTest, OverwriteKeepsPlaceAndWrongTypeReadsAsMissing)
{
    const QString s = QStringLiteral("General");
    {
        RegFileSettingsStore store(m_path, kRegRoot);
        store.WriteProfileInt(s, QStringLiteral("a"), 1);
        store.WriteProfileString(s, QStringLiteral("b"), QStringLiteral("text"));
        store.WriteProfileBinary(s, QStringLiteral("c"), QByteArray("\x01\x02", 2));
        // Replaces a string by a number under the same name. The value must stay between a and c
        // and not move to the end.
        store.WriteProfileInt(s, QStringLiteral("b"), 5);
    }
    RegFileSettingsStore store(m_path, kRegRoot);
    EXPECT_EQ(DescribeAll(store.EnumValues(s)),
              DescribeAll({IntValue(QStringLiteral("a"), 1), IntValue(QStringLiteral("b"), 5),
                        BinaryValue(QStringLiteral("c"), QByteArray("\x01\x02", 2))}));

    EXPECT_EQ(store.GetProfileInt(s, QStringLiteral("b"), 7), 5);
    // b is a number now, so asking for a string gives the default; neither "5" nor the old "text"
    // may come back.
    EXPECT_EQ(store.GetProfileString(s, QStringLiteral("b"), QStringLiteral("def")),
              QStringLiteral("def"));
    EXPECT_EQ(store.GetProfileInt(s, QStringLiteral("c"), 7), 7);
    // The binary getter takes no default and reports a missing value, or one of another type, as
    // nullopt.
    EXPECT_EQ(store.GetProfileBinary(s, QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(store.GetProfileInt(s, QStringLiteral("missing"), 7), 7);
    EXPECT_EQ(store.GetProfileInt(QStringLiteral("Missing"), QStringLiteral("a"), 7), 7);
}

TEST_F(SettingsStoreTest, DeleteSectionTakesSubsectionsButNotPrefixSiblings)
{
    {
        RegFileSettingsStore store(m_path, kRegRoot);
        // ViewsX and Views Extra share only their first letters with Views, and Other\Views has it
        // as its last part. The deletion has to compare whole parts of the path, from the start,
        // to spare these three and still take both levels below Views.
        for (const char* section :
             {"Views", "Views\\Sub", "ViewsX", "Views\\Sub\\Deep", "Views Extra", "Other\\Views"})
            store.WriteProfileInt(QString::fromLatin1(section), QStringLiteral("v"), 1);
        store.DeleteSection(QStringLiteral("Views"));
        // Asked of the store that did the deleting, before a fresh one reads the file.
        EXPECT_FALSE(store.HasSection(QStringLiteral("Views")));
    }
    RegFileSettingsStore store(m_path, kRegRoot);
    EXPECT_EQ(Names(store.Sections()),
              (std::vector<std::string>{"ViewsX", "Views Extra", "Other\\Views"}));
    EXPECT_EQ(store.GetProfileInt(QStringLiteral("ViewsX"), QStringLiteral("v"), 0), 1);
    // As with registry keys, a parent exists while a section below it does.
    EXPECT_TRUE(store.HasSection(QStringLiteral("Other")));
    EXPECT_FALSE(store.HasSection(QStringLiteral("Views")));
}

TEST_F(SettingsStoreTest, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty)
{
    const QByteArray section = "[" + kRegRoot.toUtf8() + "\\General]\n";
    // Each text breaks one rule: no header, a value before any key, an open quote, text after the
    // closing quote, a dword of nine digits, bytes that are not hex, a continuation with nothing
    // after it, a name without quotes, and invalid UTF-8. One such line makes the whole file
    // unreadable, even where the rest of it is fine.
    const QByteArray cases[] = {
        "not the header\n" + section + "\"a\"=dword:00000001\n",
        kRegHeader + "\"a\"=\"value before any key\"\n",
        kRegHeader + section + "\"a\"=\"unterminated\n",
        kRegHeader + section + "\"a\"=\"text\" and more\n",
        kRegHeader + section + "\"a\"=dword:123456789\n",
        kRegHeader + section + "\"a\"=hex:01,zz\n",
        kRegHeader + section + "\"a\"=hex:01,\\\n",
        kRegHeader + section + "a=1\n",
        kRegHeader + section + "\"a\"=\"bad UTF-8 \xff\"\n",
    };
    // The files are planted before any store has had a commit that would create the folder.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        // An earlier copy under this name must give way to the new one, or the second bad file
        // would have nowhere to go.
        WriteBytes(m_path + QStringLiteral(".bad"), "an older copy");
        WriteBytes(m_path, bytes);

        // Reading happens in the constructor, and so does moving the bad file aside: the checks
        // below follow without a write.
        RegFileSettingsStore store(m_path, kRegRoot);
        EXPECT_TRUE(store.Sections().empty());
        EXPECT_FALSE(QFile::exists(m_path));
        EXPECT_EQ(ReadBytes<QByteArray>(m_path + QStringLiteral(".bad")), bytes);

        // The next commit starts a new file, which holds this section alone.
        store.WriteProfileInt(QStringLiteral("General"), QStringLiteral("b"), 2);
        EXPECT_EQ(Names(RegFileSettingsStore(m_path, kRegRoot).Sections()),
                  std::vector<std::string>{"General"});
    }

    // A file that turns bad while a store is open is kept aside at its next commit.
    RegFileSettingsStore store(m_path, kRegRoot);
    const QByteArray broken = kRegHeader + section + "broken\n";
    WriteBytes(m_path, broken);
    store.WriteProfileInt(QStringLiteral("Editor"), QStringLiteral("FontSize"), 12);
    EXPECT_EQ(ReadBytes<QByteArray>(m_path + QStringLiteral(".bad")), broken);
    RegFileSettingsStore reread(m_path, kRegRoot);
    // The store had read General, left by the last round of the loop, but a commit writes just its
    // own changes onto what the file holds. The broken file offers nothing to merge with, so
    // General is gone from the file and from the store's memory.
    EXPECT_EQ(Names(reread.Sections()), std::vector<std::string>{"Editor"});
    EXPECT_EQ(Names(store.Sections()), std::vector<std::string>{"Editor"});
}

TEST_F(SettingsStoreTest, ReadsWhatRegeditAndPeopleWrite)
{
    // regedit's own exports are UTF-16LE with CRLF; people add comments and
    // blank lines; other keys may share the file.
    const QString text = QStringLiteral(
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "; settings\r\n"
            "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
            "\"a\"=dword:00000009\r\n\r\n"
            "[hkey_current_user\\software\\qx software\\orvane studio\\Editor]\r\n"
            "\"FontSize\"=DWORD:0000000A\r\n"
            "  \"Path\"=\"C:\\dir\"  \r\n"
            "\"Expand\"=hex(2):25,00,00,00\r\n"
            "\"Bytes\"=hex:01,02,\\\r\n"
            "  03 , 04\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\QX Software\\Orvane StudioX\\Editor]\r\n"
            "\"FontSize\"=dword:00000001\r\n");
    // The byte order mark goes in front, as the first thing a reader can tell the encoding by.
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    WriteBytes(m_path, QByteArray(encoder.encode(text)));

    RegFileSettingsStore store(m_path, kRegRoot);
    // The root key is matched without regard to case, but as a whole name: the key that has one
    // more X at its end is passed over, like the foreign one.
    EXPECT_EQ(Names(store.Sections()), std::vector<std::string>{"Editor"});
    // Expand is left out because hex(2) is none of the store's three types; it is skipped without
    // making the file unreadable. Bytes runs over two lines, and the blanks round its comma don't
    // count.
    EXPECT_EQ(DescribeAll(store.EnumValues(QStringLiteral("Editor"))),
              DescribeAll({IntValue(QStringLiteral("FontSize"), 10),
                        StringValue(QStringLiteral("Path"), QStringLiteral("C:\\dir")),
                        BinaryValue(QStringLiteral("Bytes"), QByteArray("\1\2\3\4"))}));
    EXPECT_FALSE(QFile::exists(m_path + QStringLiteral(".bad")));
}

TEST_F(SettingsStoreTest, TwoInstancesKeepEachOthersChanges)
{
    const QString general = QStringLiteral("General");
    // Both open before the file exists, so neither knows of the other's values except through
    // later commits.
    RegFileSettingsStore a(m_path, kRegRoot);
    RegFileSettingsStore b(m_path, kRegRoot);

    a.WriteProfileInt(general, QStringLiteral("clearOutput"), 0);
    b.WriteProfileInt(general, QStringLiteral("reloadFiles"), 0);
    a.WriteProfileInt(general, QStringLiteral("saveOnSwitch"), 5);
    // Both stores have set this value; the later commit wins, so 6 is stored and not 5.
    b.WriteProfileInt(general, QStringLiteral("saveOnSwitch"), 6);
    EXPECT_EQ(DescribeAll(RegFileSettingsStore(m_path, kRegRoot).EnumValues(general)),
              DescribeAll({IntValue(QStringLiteral("clearOutput"), 0),
                        IntValue(QStringLiteral("reloadFiles"), 0),
                        IntValue(QStringLiteral("saveOnSwitch"), 6)}));
    // b's commit merged what a had stored.
    EXPECT_EQ(b.GetProfileInt(general, QStringLiteral("clearOutput"), 1), 0);

    // b never saw a's "Views" values; deleting the section still removes them,
    // and a's later commits do not bring them back.
    a.WriteProfileString(QStringLiteral("Views"), QStringLiteral("xml"), QStringLiteral("1sxb"));
    a.WriteProfileString(QStringLiteral("Views\\Sub"), QString(), QStringLiteral("x"));
    b.DeleteSection(QStringLiteral("Views"));
    // a still has its Views values in memory at this point. Its commit takes over the state of the
    // file, where they are gone, as the last check of this test shows.
    a.WriteProfileInt(general, QStringLiteral("clearOutput"), 1);
    RegFileSettingsStore fresh(m_path, kRegRoot);
    EXPECT_EQ(Names(fresh.Sections()), std::vector<std::string>{"General"});
    EXPECT_EQ(fresh.GetProfileInt(general, QStringLiteral("clearOutput"), 0), 1);
    EXPECT_EQ(fresh.GetProfileInt(general, QStringLiteral("reloadFiles"), 1), 0);
    EXPECT_FALSE(a.HasSection(QStringLiteral("Views")));
}

// Each instance writes back every value it holds at its end, as the editor
// does; only what it changed since it read (or last wrote) a value may win.
TEST_F(SettingsStoreTest, AnInstanceWritingBackWhatItReadKeepsTheOthersChanges)
{
    const QString view = QStringLiteral("View");
    const QString numbers = QStringLiteral("LineNumbers");
    const QString highlight = QStringLiteral("Highlight");
    const QString fresh = QStringLiteral("NewSetting");
    const QString later = QStringLiteral("LaterSetting");
    {
        RegFileSettingsStore setup(m_path, kRegRoot);
        setup.WriteProfileInt(view, numbers, 0);
        setup.WriteProfileInt(view, highlight, 0);
    }
    RegFileSettingsStore a(m_path, kRegRoot);
    RegFileSettingsStore b(m_path, kRegRoot);
    // Reading a missing value matters as well: both stores are given 7 for NewSetting, and writing
    // that 7 back later must not count as a change.
    const auto readAll = [&](RegFileSettingsStore& store, int (&into)[4]) {
        into[0] = store.GetProfileInt(view, numbers, 0);
        into[1] = store.GetProfileInt(view, highlight, 0);
        into[2] = store.GetProfileInt(view, fresh, 7);
        into[3] = store.GetProfileInt(view, later, 0);
    };
    // The batch turns the four writes into one commit, like an editor that saves its settings when
    // it closes.
    const auto writeAll = [&](RegFileSettingsStore& store, const int (&values)[4]) {
        SettingsStore::Batch batch(store);
        store.WriteProfileInt(view, numbers, values[0]);
        store.WriteProfileInt(view, highlight, values[1]);
        store.WriteProfileInt(view, fresh, values[2]);
        store.WriteProfileInt(view, later, values[3]);
    };
    int inA[4], inB[4];
    readAll(a, inA);
    readAll(b, inB);
    inA[0] = 1;  // a turns line numbers on
    inA[2] = 8;  // and sets what neither found stored
    inB[1] = 1;  // b turns highlighting on
    inB[3] = 1;  // and sets another that neither found, after a wrote its default
    // a writes 1, 0, 8, 0 and then b writes 0, 1, 7, 1. The 0 and 7 of b are what it had read, so
    // the 1 and 8 of a stay; its two 1s are changes of its own and win. The file ends with 1, 1,
    // 8, 1.
    writeAll(a, inA);
    writeAll(b, inB);

    RegFileSettingsStore after(m_path, kRegRoot);
    // The default of -1 tells a missing value from a stored 0.
    EXPECT_EQ(after.GetProfileInt(view, numbers, -1), 1);
    EXPECT_EQ(after.GetProfileInt(view, highlight, -1), 1);
    EXPECT_EQ(after.GetProfileInt(view, fresh, -1), 8);
    EXPECT_EQ(after.GetProfileInt(view, later, -1), 1);

    // A change made after reading what the other stored still wins.
    EXPECT_EQ(b.GetProfileInt(view, numbers, -1), 1);
    // The same 0 had no effect when b wrote back what it had read. Now b has last read 1, so 0 is
    // a change.
    b.WriteProfileInt(view, numbers, 0);
    EXPECT_EQ(RegFileSettingsStore(m_path, kRegRoot).GetProfileInt(view, numbers, -1), 0);
    // And a value deleted with its section is written again.
    b.DeleteSection(view);
    // b's last write of this value was 0 too. Deleting the section has to forget that, or this
    // write would pass for no change and be dropped.
    b.WriteProfileInt(view, numbers, 0);
    EXPECT_EQ(RegFileSettingsStore(m_path, kRegRoot).GetProfileInt(view, numbers, -1), 0);
}

TEST_F(SettingsStoreTest, AFileRewrittenInPlaceRightAfterACommitIsStillMerged)
{
    RegFileSettingsStore store(m_path, kRegRoot);
    store.WriteProfileInt(QStringLiteral("A"), QStringLiteral("x"), 1);
    // Same inode, same size, most likely the same clock tick: only the bytes differ.
    QByteArray text = ReadBytes<QByteArray>(m_path);
    // If the text were not there, the replacement below would change nothing and the test would
    // prove nothing.
    ASSERT_TRUE(text.contains("\"x\"=dword:00000001"));
    WriteBytes(m_path, text.replace("\"x\"=dword:00000001", "\"y\"=dword:00000002"));
    // Inode, size and time may all look unchanged, so the commit has to go by the bytes to notice
    // the other content.
    store.WriteProfileInt(QStringLiteral("A"), QStringLiteral("z"), 3);
    // x is absent because it was committed earlier and is no longer a pending change: the file,
    // which has lost it, decides. z is the one change added to the y found there.
    EXPECT_EQ(DescribeAll(RegFileSettingsStore(m_path, kRegRoot).EnumValues(QStringLiteral("A"))),
              DescribeAll({IntValue(QStringLiteral("y"), 2), IntValue(QStringLiteral("z"), 3)}));
}

TEST_F(SettingsStoreTest, BatchDefersTheWriteUntilTheOutermostBatchEnds)
{
    RegFileSettingsStore store(m_path, kRegRoot);
    store.WriteProfileInt(QStringLiteral("A"), QStringLiteral("x"), 1);
    const QByteArray before = ReadBytes<QByteArray>(m_path);
    ASSERT_TRUE(before.contains("\"x\"=dword:00000001"));
    {
        SettingsStore::Batch outer(store);
        store.WriteProfileInt(QStringLiteral("A"), QStringLiteral("y"), 2);
        {
            SettingsStore::Batch inner(store);
            store.DeleteValue(QStringLiteral("A"), QStringLiteral("x"));
        }
        // The inner batch has ended, but the outer one still holds the write back.
        EXPECT_EQ(ReadBytes<QByteArray>(m_path), before);
        // Readers of the same store see a change at once, before it is in the file.
        EXPECT_EQ(store.GetProfileInt(QStringLiteral("A"), QStringLiteral("y"), 0), 2);
    }
    // The new y and the removal of x arrive in one commit.
    EXPECT_EQ(DescribeAll(RegFileSettingsStore(m_path, kRegRoot).EnumValues(QStringLiteral("A"))),
              DescribeAll({IntValue(QStringLiteral("y"), 2)}));
}

TEST_F(SettingsStoreTest, FailedCommitLeavesTheFileAndRetriesLater)
{
    // Runs as root too, so permissions cannot make the commit fail: a regular
    // file where the folder should be, or a name too long for the lock file.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    WriteBytes(blocker, "not a folder");
    RegFileSettingsStore store(blocker + QStringLiteral("/settings.reg"), kRegRoot);
    store.WriteProfileInt(QStringLiteral("A"), QStringLiteral("x"), 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(ReadBytes<QByteArray>(blocker), QByteArray("not a folder"));
    // The failed commit loses nothing: the value stays readable and pending, and the second Flush
    // below writes it without another call to set it.
    EXPECT_EQ(store.GetProfileInt(QStringLiteral("A"), QStringLiteral("x"), 0), 1);

    ASSERT_TRUE(QFile::remove(blocker));
    // With the blocker out of the way, the commit can create the folder and the file.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(RegFileSettingsStore(store.FilePath(), kRegRoot)
                      .GetProfileInt(QStringLiteral("A"), QStringLiteral("x"), 0),
              1);

    // 251 characters and ".reg" make 255, the longest file name that common Linux file systems
    // take. The settings file itself can be made, but a longer name beside it can't.
    const QString longName = m_dir.filePath(QString(251, u'n') + QStringLiteral(".reg"));
    const QByteArray old = kRegHeader + "[" + kRegRoot.toUtf8() + "\\A]\n\"x\"=dword:00000001\n\n";
    WriteBytes(longName, old);
    RegFileSettingsStore locked(longName, kRegRoot);
    locked.WriteProfileInt(QStringLiteral("A"), QStringLiteral("x"), 2);
    EXPECT_FALSE(locked.Flush());
    // Without its lock the store must not write at all, so the old 1 is still there.
    EXPECT_EQ(ReadBytes<QByteArray>(longName), old);
}

TEST_F(SettingsStoreTest, CommitKeepsPermissionsAndNewFilesArePrivate)
{
    RegFileSettingsStore store(m_path, kRegRoot);
    store.WriteProfileInt(QStringLiteral("A"), QStringLiteral("x"), 1);
    // The mask leaves out 0x0700, the bits for the user running the test, which repeat what that
    // user may do. Owner, group and others remain, and only the owner may have access.
    EXPECT_EQ(QFile::permissions(m_path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);

    const auto shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(m_path, shared));
    // The commit must carry the group's read permission over and not fall back to the private
    // setting of a new file.
    store.WriteProfileInt(QStringLiteral("A"), QStringLiteral("x"), 2);
    EXPECT_EQ(QFile::permissions(m_path) & 0x7077, shared);
}

TEST(SettingsStoreDefaultPath, FollowsXdgConfigHome)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // qgetenv returns an empty array both for an unset and for an empty variable, so this has to
    // be asked separately to restore the right state.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");

    qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
    EXPECT_EQ(RegFileSettingsStore::DefaultPath(),
              QStringLiteral("/tmp/xdg-test/QX Software/Orvane Studio.reg"));
    const QString fallback =
            QDir::homePath() + QStringLiteral("/.config/QX Software/Orvane Studio.reg");
    // A variable that is set but empty counts as unset and leads to the same fallback below the
    // home folder.
    qputenv("XDG_CONFIG_HOME", "");
    EXPECT_EQ(RegFileSettingsStore::DefaultPath(), fallback);
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(RegFileSettingsStore::DefaultPath(), fallback);

    // If it was not set before, the qunsetenv above has already restored that. The checks are
    // EXPECT, not ASSERT, so a failed one doesn't leave the test before this point.
    if (wasSet)
        qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
