// Another program changes a file that is open: the editor reloads it, or
// asks first, and never loses the text in the window.

#include "EditorFixture.h"
#include "WaitUntil.h"

#include "output/OutputBar.h"
#include "resources/commands.h"
#include "watcher/FileWatcher.h"

#include <QProcess>

#include <string>

namespace {

// Puts a newline between lines and none after the last one. A text that ends in a newline
// therefore has an empty last line in the buffer and still comes back with its newline.
std::string TextOf(const COrvaneDoc* document)
{
    std::string text;
    const CTextBuffer& buffer = document->TextBuffer();
    for (int i = 0; i < buffer.LineCount(); ++i) {
        if (i > 0)
            text += '\n';
        text += buffer.Line(i);
    }
    return text;
}

// Changes the file from a second process, as a build or another editor would.
void ChangeOutside(const QString& script, const QString& path)
{
    // The path travels as $1 instead of being pasted into the script, so spaces or quotes in it
    // need no escaping; the second "sh" only fills $0. The call waits for the process, so the
    // change is on disk afterwards.
    const int code = QProcess::execute(QStringLiteral("sh"),
                                       {QStringLiteral("-c"), script, QStringLiteral("sh"), path});
    // A failure here leaves only this helper; the test that called it carries on.
    ASSERT_EQ(code, 0) << script.toStdString();
}

void Rewrite(const QString& path, const char* text)
{
    // The text becomes printf's format inside single quotes, so it must hold no percent sign,
    // backslash or single quote. No newline is added.
    ChangeOutside(QStringLiteral("printf '%1' > \"$1\"").arg(QLatin1String(text)), path);
}

// Tests compare the whole message with this, so a change to the editor's wording has to be made
// here too.
QString ReloadQuestion(const QString& path)
{
    return path
           + QStringLiteral("\n\nThis file has been modified outside. Do you want to reload it "
                            "and possibly lose the changes you made?");
}

class FileWatchTest : public EditorFixture
{
protected:
    // Returns the active document, which is the new one only if opening brought it to the front;
    // the path check catches an open that failed and left another document active. It is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    COrvaneDoc* Open(const QString& name, const QByteArray& text)
    {
        const QString path = Write(name, text);
        theApp.OpenDocumentFile(path);
        Settle();
        COrvaneDoc* document = Doc();
        EXPECT_TRUE(document && document->GetPathName() == path);
        return document;
    }

    // The reload comes some time after the write, so the text is polled for rather than compared
    // once.
    static bool Reloaded(const COrvaneDoc* document, const std::string& text)
    {
        return WaitUntil([&] { return TextOf(document) == text; });
    }
};

} // namespace

TEST_F(FileWatchTest, EveryKindOfOutsideChangeReloadsAnUnchangedDocument)
{
    struct Case
    {
        const char* name;
        const char* script;
        const char* text;
    };
    // The scripts reach the file in different ways. With 1<> the file is opened without being cut,
    // so ONE replaces only the first three bytes; mv and sed -i put a new file under the old name,
    // which a watch on the old file itself would miss.
    const Case cases[] = {
        {"in place", "printf 'ONE' 1<> \"$1\"", "ONE line\nsecond"},
        {"truncate and rewrite", ": > \"$1\"; printf 'rewritten' >> \"$1\"", "rewritten"},
        {"rename over", "printf 'renamed\\n' > \"$1.new\" && mv \"$1.new\" \"$1\"", "renamed\n"},
        {"sed -i", "sed -i 's/second/by sed/' \"$1\"", "one line\nby sed"},
    };
    Start();
    int name = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a file of its own, f1.txt to f4.txt, so no earlier change can be taken
        // for the one being tested.
        COrvaneDoc* document = Open(QStringLiteral("f%1.txt").arg(++name), "one line\nsecond");
        ASSERT_TRUE(document && document->IsWatching());
        ChangeOutside(QString::fromLatin1(c.script), document->GetPathName());
        EXPECT_TRUE(Reloaded(document, c.text)) << TextOf(document);
        EXPECT_FALSE(document->IsModified());
    }
    // The default setting reloads without a question.
    EXPECT_TRUE(prompter.Messages().empty());
}

TEST_F(FileWatchTest, AsksWhenReloadingIsOffOrTheTextHasChanges)
{
    Start();
    // Zero turns silent reloading off, so even a text without edits brings up the question.
    theApp.reloadFiles = 0;
    COrvaneDoc* document = Open(QStringLiteral("a.txt"), "mine");
    const QString path = document->GetPathName();

    // No keeps the window's text.
    prompter.ExpectMessage(Prompter::IdNo);
    Rewrite(path, "theirs");
    ASSERT_TRUE(WaitUntil([&] { return prompter.Messages().size() == 1; }));
    EXPECT_EQ(prompter.Messages()[0].text, ReloadQuestion(path));
    EXPECT_EQ(prompter.Messages()[0].buttons, Prompter::YesNo);
    EXPECT_EQ(prompter.Messages()[0].icon, Prompter::IconQuestion);
    // Gives a reload that ignored the No time to happen before the text is compared.
    Settle();
    EXPECT_EQ(TextOf(document), "mine");

    // Yes reloads.
    prompter.ExpectMessage(Prompter::IdYes);
    Rewrite(path, "theirs again");
    EXPECT_TRUE(Reloaded(document, "theirs again"));

    // With reloading on, unsaved edits are still not thrown away unasked.
    theApp.reloadFiles = 1;
    QTest::keyClicks(View(), "X");
    ASSERT_TRUE(document->IsModified());
    prompter.ExpectMessage(Prompter::IdNo);
    Rewrite(path, "third");
    // The list of messages grows through the whole test: the first No, the Yes and this No make
    // three.
    ASSERT_TRUE(WaitUntil([&] { return prompter.Messages().size() == 3; }));
    Settle();
    EXPECT_EQ(TextOf(document), "Xtheirs again");
    EXPECT_TRUE(document->IsModified());

    prompter.ExpectMessage(Prompter::IdYes);
    Rewrite(path, "fourth");
    EXPECT_TRUE(Reloaded(document, "fourth"));
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(Frame()->windowTitle().endsWith(QStringLiteral(" *")));
}

TEST_F(FileWatchTest, ChangesWhileTheQuestionIsOpenAskNoSecondTime)
{
    Start();
    // The marker is never edited, so it reloads without a question. Its reload tells the test that
    // notices of earlier writes have been worked through.
    COrvaneDoc* marker = Open(QStringLiteral("marker.txt"), "0");
    COrvaneDoc* document = Open(QStringLiteral("a.txt"), "mine");
    QTest::keyClicks(View(), "X");
    const QString path = document->GetPathName();

    // The lambda runs while the question is open. By the time the Yes takes effect the file holds
    // the second change, and that is the text the reload must bring.
    prompter.ExpectMessage(Prompter::IdYes, [&] {
        Rewrite(path, "second change");
        // The marker beside it reloads after the second change was seen.
        Rewrite(marker->GetPathName(), "1");
        EXPECT_TRUE(Reloaded(marker, "1"));
    });
    Rewrite(path, "first change");
    EXPECT_TRUE(Reloaded(document, "second change"));
    // Another round through the marker gives a late second question time to appear before the
    // messages are counted.
    Rewrite(marker->GetPathName(), "2");
    EXPECT_TRUE(Reloaded(marker, "2"));
    EXPECT_EQ(prompter.Messages().size(), 1u);
}

TEST_F(FileWatchTest, SavesByTheEditorItselfAreNotOutsideChanges)
{
    Start();
    theApp.reloadFiles = 0;  // a change noticed would ask
    COrvaneDoc* marker = Open(QStringLiteral("marker.txt"), "0");
    COrvaneDoc* document = Open(QStringLiteral("a.txt"), "text");
    QTest::keyClicks(View(), "X");
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_EQ(Read(document->GetPathName()), QByteArray("Xtext"));

    // A new file saved under a name is watched under it.
    ASSERT_TRUE(Run(ID_FILE_NEW));
    // The same document object is checked after the save, when it has a path and must have started
    // watching it.
    COrvaneDoc* created = Doc();
    QTest::keyClicks(View(), "new");
    const QString newPath = dir.filePath(QStringLiteral("new.txt"));
    prompter.ExpectSaveFile({true, {newPath}});
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    ASSERT_EQ(created->GetPathName(), newPath);
    EXPECT_TRUE(created->IsWatching());

    // Outside changes arrive in order: once the marker asked, any notice of
    // the saves would have come before it.
    prompter.ExpectMessage(Prompter::IdYes);
    Rewrite(marker->GetPathName(), "1");
    EXPECT_TRUE(Reloaded(marker, "1"));
    // A single message, and it names the marker, so neither save led to a question.
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].text, ReloadQuestion(marker->GetPathName()));
    // A reload would have dropped the history.
    EXPECT_TRUE(document->TextBuffer().CanUndo());

    prompter.ExpectMessage(Prompter::IdYes);
    Rewrite(newPath, "changed");
    EXPECT_TRUE(Reloaded(created, "changed"));
}

TEST_F(FileWatchTest, DocumentsInOneFolderShareAWatchUntilTheLastCloses)
{
    Start();
    FileWatcher& watcher = TheFileWatcher();
    // The starting counts are kept because the watcher may already hold watches; everything below
    // is compared with them.
    const int watches = watcher.WatchCount();
    const int folders = watcher.DirectoryCount();
    Open(QStringLiteral("a.txt"), "a");
    CChildFrame* firstWindow = Frame();
    COrvaneDoc* second = Open(QStringLiteral("b.txt"), "b");
    CChildFrame* secondWindow = Frame();
    EXPECT_EQ(watcher.WatchCount(), watches + 2);
    EXPECT_EQ(watcher.DirectoryCount(), folders + 1);
    EXPECT_TRUE(watcher.IsRunning());

    firstWindow->close();
    Settle();
    EXPECT_EQ(watcher.WatchCount(), watches + 1);
    // The folder is still needed by the second document, so closing the first must not stop its
    // changes from arriving.
    Rewrite(second->GetPathName(), "b2");
    EXPECT_TRUE(Reloaded(second, "b2"));

    secondWindow->close();
    Settle();
    EXPECT_EQ(watcher.WatchCount(), watches);
    // The worker stops with the last watch, so this can be checked only if nothing was watched at
    // the start.
    if (watches == 0) {
        EXPECT_FALSE(watcher.IsRunning());
    }

    // Closing the main window ends the worker even with files still open.
    Open(QStringLiteral("c.txt"), "c");
    EXPECT_TRUE(watcher.IsRunning());
    EXPECT_TRUE(TheMainFrame()->close());
    EXPECT_FALSE(watcher.IsRunning());
}

TEST_F(FileWatchTest, AReloadThatFailsKeepsTheTextAndAReloadKeepsTheCaret)
{
    Start();
    theApp.clearOutput = 0;
    COrvaneDoc* document = Open(QStringLiteral("a.txt"), "line one\nline two\nline three");
    const QString path = document->GetPathName();
    View()->SetCursorPos({6, 2});

    // Gone: the text stays, marked as changed, and the output says why.
    ASSERT_TRUE(QFile::remove(path));
    // Called directly instead of waiting for the watcher, so the failure happens at a known point.
    document->ReloadFromDisk();
    EXPECT_EQ(TextOf(document), "line one\nline two\nline three");
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(Frame()->windowTitle().endsWith(QStringLiteral(" *")));
    COutputBar* output = TheMainFrame()->OutputWindow();
    ASSERT_GT(output->RowCount(TabApplication), 0);
    const QString row = output->ItemRow(output->RowCount(TabApplication) - 1)->text;
    EXPECT_TRUE(row.startsWith(QStringLiteral("Cannot reload \"%1\"").arg(path)))
        << row.toStdString();

    // Back and shorter: it loads, and the caret keeps its place within the text.
    Write(QStringLiteral("a.txt"), "line one\nline");
    document->ReloadFromDisk();
    EXPECT_EQ(TextOf(document), "line one\nline");
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(View()->CursorPos(), (TextPoint{4, 1}));

    Write(QStringLiteral("a.txt"), "one\ntwo\nthree\nfour");
    View()->SetCursorPos({1, 2});
    document->ReloadFromDisk();
    EXPECT_EQ(View()->CursorPos(), (TextPoint{1, 2}));
}

TEST_F(FileWatchTest, AFileDeletedOrMovedAwayMarksTheTextChangedUntilItIsBack)
{
    Start();
    theApp.clearOutput = 0;
    COutputBar* output = TheMainFrame()->OutputWindow();
    // The newest row of the tab comes first.
    const auto lastRow = [output] {
        return output->RowCount(TabApplication) > 0 ? output->ItemRow(0)->text : QString();
    };
    const struct
    {
        const char* name;
        const char* away;  // sends the file away; $1 is its path
        bool edited;
    } cases[] = {
        {"moved to another folder, edited", "mkdir -p \"$1.d\" && mv \"$1\" \"$1.d/x\"", true},
        {"deleted, unedited", "rm \"$1\"", false},
    };
    int name = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        COrvaneDoc* document = Open(QStringLiteral("g%1.txt").arg(++name), "the only copy");
        ASSERT_TRUE(document && document->IsWatching());
        const QString path = document->GetPathName();
        // Messages are not cleared between cases. Closing adds one to this count, a reload
        // question makes it two, and a silent reload leaves it at one.
        const std::size_t asked = prompter.Messages().size();
        if (c.edited)
            QTest::keyClicks(View(), "my ");
        ChangeOutside(QString::fromLatin1(c.away), path);
        ASSERT_TRUE(WaitUntil([&] {
            return lastRow()
                   == QStringLiteral("The file %1 was deleted or moved by another program.")
                          .arg(path);
        })) << lastRow().toStdString();
        // This holds for the unedited text too, since the window now has the only copy and closing
        // must ask.
        EXPECT_TRUE(document->IsModified());
        EXPECT_TRUE(Frame()->windowTitle().endsWith(QStringLiteral(" *")));
        // Closing asks; Cancel keeps the window and its text.
        prompter.ExpectMessage(Prompter::IdCancel);
        EXPECT_TRUE(Run(ID_FILE_CLOSE));
        // Windows of earlier cases stay open, so after a Cancel their number equals the case
        // number: 1, then 2.
        ASSERT_EQ(OpenWindows(), name);
        EXPECT_FALSE(QFile::exists(path));

        // Back again: an unedited text reloads silently; edits are asked about.
        if (c.edited)
            prompter.ExpectMessage(Prompter::IdNo);
        ChangeOutside(QStringLiteral("printf 'back' > \"$1\""), path);
        if (c.edited) {
            ASSERT_TRUE(WaitUntil([&] { return prompter.Messages().size() == asked + 2; }));
            EXPECT_EQ(prompter.Messages().back().text, ReloadQuestion(path));
            Settle();
            EXPECT_EQ(TextOf(document), "my the only copy");
            EXPECT_TRUE(document->IsModified());
        } else {
            // The modified mark came only from the missing file here, so it must not be taken for
            // real edits, which would bring up the question.
            EXPECT_TRUE(Reloaded(document, "back"));
            EXPECT_FALSE(document->IsModified());
            EXPECT_EQ(prompter.Messages().size(), asked + 1);
        }
    }
}
