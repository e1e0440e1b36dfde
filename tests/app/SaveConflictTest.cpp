// Another program changes an open file: Save asks before replacing its work.

#include "EditorFixture.h"
#include "FileBytes.h"

#include "resources/commands.h"
#include "files/SaveFileHooks.h"

#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

namespace {

// The tests compare the whole text, so a change to the program's wording has to be made here as
// well.
QString ChangedQuestion(const QString& path)
{
    return QStringLiteral("The file %1 has been changed by another program since it was "
                          "opened. Save and replace it?")
        .arg(path);
}

} // namespace

TEST_F(EditorFixture, SaveAsksBeforeReplacingAFileAnotherProgramChanged)
{
    struct Case
    {
        const char* name;
        QByteArray theirs;
        // Makes the outside change and returns false if that didn't work, so a failed setup stops
        // the test instead of passing for a missing question.
        std::function<bool(const QString& path, const QByteArray& theirs)> change;
    };
    const Case cases[] = {
        {"renamed-over.txt", "theirs",
         [](const QString& path, const QByteArray& theirs) {
             // Renaming a second file over the first leaves the path leading to a different file,
             // not to the old one with new contents.
             const QString next = path + QStringLiteral(".new");
             return WriteBytes(next, theirs)
                    && ::rename(QFile::encodeName(next).constData(),
                                QFile::encodeName(path).constData())
                           == 0;
         }},
        {"rewritten-longer.txt", "their longer text",
         [](const QString& path, const QByteArray& theirs) { return WriteBytes(path, theirs); }},
        // Same file, same size: only the time tells, by one nanosecond.
        {"same-size.txt", "two",
         [](const QString& path, const QByteArray& theirs) {
             // Read before the write, so the old times can be put back afterwards with a single
             // nanosecond of difference. The size can't give the change away, as "one" and "two"
             // are both three bytes.
             struct stat st {};
             const QByteArray name = QFile::encodeName(path);
             if (::stat(name.constData(), &st) != 0 || !WriteBytes(path, theirs))
                 return false;
             timespec times[2] = {st.st_atim, st.st_mtim};
             // The remainder keeps the value in the range utimensat accepts: 999999999 becomes 0,
             // which still differs from the old time.
             times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
             return ::utimensat(AT_FDCWD, name.constData(), times, 0) == 0;
         }},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up over the cases, so each one counts from where the last ended.
        const size_t asked = prompter.Messages().size();
        const QString path = Write(QString::fromLatin1(c.name), "one");
        theApp.OpenDocumentFile(path);
        Settle();
        // Typed at the start of the text, giving "Xone". The edit comes before the outside change,
        // so both sides have work to lose.
        QTest::keyClicks(View(), "X");
        ASSERT_TRUE(c.change(path, c.theirs));

        // No: nothing is written and the work stays unsaved.
        prompter.ExpectMessage(Prompter::IdNo);
        // Run tells that the command was carried out, not that the file was saved, so it is true
        // after a No as well.
        ASSERT_TRUE(Run(ID_FILE_SAVE));
        ASSERT_EQ(prompter.Messages().size(), asked + 1);
        EXPECT_EQ(prompter.Messages().back().text, ChangedQuestion(path));
        EXPECT_EQ(prompter.Messages().back().buttons, Prompter::YesNo);
        EXPECT_EQ(Read(path), c.theirs);
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_TRUE(Frame()->windowTitle().endsWith(QStringLiteral(" *")));

        // Yes: the file is replaced.
        prompter.ExpectMessage(Prompter::IdYes);
        // The No didn't make the changed file the known one, so the same question comes a second
        // time.
        ASSERT_TRUE(Run(ID_FILE_SAVE));
        EXPECT_EQ(prompter.Messages().size(), asked + 2);
        EXPECT_EQ(Read(path), QByteArray("Xone"));
        EXPECT_FALSE(Doc()->IsModified());

        // The editor's own save is no outside change.
        QTest::keyClicks(View(), "Y");
        // No answer is queued here, and the count below stays at two for this case.
        ASSERT_TRUE(Run(ID_FILE_SAVE));
        EXPECT_EQ(Read(path), QByteArray("XYone"));
        EXPECT_EQ(prompter.Messages().size(), asked + 2);
        ASSERT_TRUE(Run(ID_FILE_CLOSE));
        Settle();
    }
}

TEST_F(EditorFixture, OnlySavingOverTheDocumentsOwnChangedFileAsks)
{
    const QString path = Write(QStringLiteral("mine.txt"), "one");
    const QString other = Write(QStringLiteral("other.txt"), "other");
    Start({path});
    QTest::keyClicks(View(), "X");
    ASSERT_TRUE(WriteBytes(path, "changed elsewhere"));

    // Save As onto the document's own file asks; No writes nothing.
    prompter.ExpectSaveFile({true, {path}});
    // Save As needs two answers here, first the path from the file dialog and then the No to the
    // question.
    prompter.ExpectMessage(Prompter::IdNo);
    ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages().back().text, ChangedQuestion(path));
    EXPECT_EQ(Read(path), QByteArray("changed elsewhere"));

    // Another file is written without the question, and becomes the one known.
    prompter.ExpectSaveFile({true, {other}});
    // other.txt already holds text, but it isn't the file this document was read from, so there is
    // no earlier state it could differ from.
    ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
    EXPECT_EQ(Read(other), QByteArray("Xone"));
    EXPECT_EQ(Doc()->GetPathName(), other);
    QTest::keyClicks(View(), "Y");
    // A plain Save now goes to other.txt, and the state noted by the Save As matches what is on
    // disk.
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_EQ(Read(other), QByteArray("XYone"));

    // A file that is gone has nothing to lose.
    QTest::keyClicks(View(), "Z");
    ASSERT_TRUE(QFile::remove(other));
    prompter.ExpectSaveFile({true, {other}});
    ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
    EXPECT_EQ(Read(other), QByteArray("XYZone"));
    // The one message is still the question about mine.txt, so none of the three saves to
    // other.txt asked anything.
    EXPECT_EQ(prompter.Messages().size(), 1u);
}

// Another program replaces the file while the text is being written: the
// check at the start saw nothing, so the save looks again before replacing.
TEST_F(EditorFixture, AFileReplacedDuringTheSaveIsAskedAboutBeforeItIsReplaced)
{
    Start();
    const QString path = Write(QStringLiteral("raced.txt"), "one");
    theApp.OpenDocumentFile(path);
    Settle();
    QTest::keyClicks(View(), "X");
    const QString question = QStringLiteral("The file %1 was changed by another program while "
                                            "it was being saved. Replace it?")
                                     .arg(path);
    // Lets the swap happen once, however often the hook is called, until it is cleared for the
    // second save.
    bool raced = false;
    // Runs inside the save, after its first check of the file, which is the only moment at which
    // this change can slip in between.
    TheSaveFileHooks().beforeFirstWrite = [&](const QByteArray&, int) {
        if (raced)
            return;
        raced = true;
        const QString next = path + QStringLiteral(".new");
        WriteBytes(next, QByteArray("theirs"));
        ::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData());
    };
    const size_t asked = prompter.Messages().size();

    prompter.ExpectMessage(Prompter::IdNo);
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    ASSERT_EQ(prompter.Messages().size(), asked + 1);
    EXPECT_EQ(prompter.Messages().back().text, question);
    EXPECT_EQ(Read(path), QByteArray("theirs"));
    EXPECT_TRUE(Doc()->IsModified());
    // Only raced.txt may be left: the .new file was renamed away, and a refused save must not
    // leave a file of its own behind. Hidden files are listed too, so a dotted name would be
    // noticed.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1)
            << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();

    // Asked again at the next save, as the file differs from the one read.
    raced = false;
    // The first Yes answers the check at the start, which finds "theirs" where "one" was read. The
    // second answers the check before replacing, as the hook swaps the file again.
    prompter.ExpectMessage(Prompter::IdYes);
    prompter.ExpectMessage(Prompter::IdYes);
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_EQ(prompter.Messages().back().text, question);
    EXPECT_EQ(Read(path), QByteArray("Xone"));
    EXPECT_FALSE(Doc()->IsModified());
    // The hook refers to locals of this test and would outlive them if it stayed set.
    TheSaveFileHooks().beforeFirstWrite = nullptr;
}
