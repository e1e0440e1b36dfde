#include "app/FileDialogs.h"
#include "resources/StringTable.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

TEST(FileDialogs, TableFiltersBecomeDialogFilters)
{
    const QStringList files = DialogFilter(Resources::LoadString(IDS_FILTER_FILES)).split(";;");
    ASSERT_EQ(files.size(), 6);
    EXPECT_EQ(files[0], QStringLiteral("XML Files (*.xml *.xsl *.xsd *.xhtm)"));
    EXPECT_EQ(files[3], QStringLiteral("C++ Files (*.cpp *.c *.h *.hpp *.cxx)"));
    EXPECT_EQ(files[5], QStringLiteral("All Files (*.*)"));
    EXPECT_EQ(DialogFilter(Resources::LoadString(IDS_FILTER_PROJECTS)),
              QStringLiteral("Orvane Projects (*.xpr);;All Files (*.*)"));
}

TEST(FileDialogs, SeveralChosenFilesComeAsTheirFolderAndNames)
{
    ScriptedPrompter prompter;
    prompter.ExpectOpenFiles({true, {"/w/d/a.xml", "/w/d/b.xml", "/w/d/c.css"}, true, 6});
    QStringList names;
    bool readOnly = false;
    ASSERT_TRUE(AskOpenFileNames(nullptr, names, true, QString(), QString(), IDS_FILTER_FILES, 6,
                                 QStringLiteral("xml"), &readOnly));
    EXPECT_EQ(names, (QStringList{"/w/d", "a.xml", "b.xml", "c.css"}));
    EXPECT_TRUE(readOnly);
    ASSERT_EQ(prompter.FileRequests().size(), 1u);
    EXPECT_TRUE(prompter.FileRequests()[0].readOnlyBox);
    EXPECT_EQ(prompter.FileRequests()[0].filterIndex, 6);

    prompter.ExpectOpenFiles({true, {"/w/d/one.xml"}, false, 6});
    names.clear();
    ASSERT_TRUE(AskOpenFileNames(nullptr, names, true, QString(), QString(), IDS_FILTER_FILES, 6,
                                 QString(), nullptr));
    EXPECT_EQ(names, QStringList{"/w/d/one.xml"});
    EXPECT_FALSE(prompter.FileRequests()[1].readOnlyBox);

    prompter.ExpectOpenFiles({false, {}, false, 1});
    EXPECT_FALSE(AskOpenFileNames(nullptr, names, false, QString(), QString(),
                                  IDS_FILTER_PROJECTS, 1, QStringLiteral("xpr"), nullptr));
}

TEST(FileDialogs, SavedNamesWithoutExtensionGetTheDefaultOne)
{
    const struct
    {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"/w/report", "/w/report.xml"},
        {"/w/report.txt", "/w/report.txt"},
        {"/w/dir.x/report", "/w/dir.x/report.xml"},
    };
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        prompter.ExpectSaveFile({true, {QString::fromLatin1(c.typed)}, false, 6});
        QString path;
        ASSERT_TRUE(AskSaveFileName(nullptr, path, QString(), QString(), IDS_FILTER_FILES, 6,
                                    QStringLiteral("xml")));
        EXPECT_EQ(path, QString::fromLatin1(c.saved));
    }
    ScriptedPrompter prompter;
    prompter.ExpectSaveFile({false, {}, false, 6});
    QString path = QStringLiteral("unchanged");
    EXPECT_FALSE(AskSaveFileName(nullptr, path, QString(), QString(), IDS_FILTER_FILES, 6,
                                 QStringLiteral("xml")));
    EXPECT_EQ(path, QStringLiteral("unchanged"));
}
