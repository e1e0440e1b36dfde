/*
 * Runs the Find in Files search through its runner and checks what ends up as rows in the output
 * bar. The fixture writes files into a temporary folder, starts the search either through a
 * scripted dialog or directly with options, and waits for the Finished signal. Only then are the
 * rows read back, because the search goes on after Start returns and the list is filled in
 * batches. Hits come first, then paths that could not be read, and the count row is last.
 */
#include "framework/MruComboBox.h"
#include "framework/SettingsStore.h"
#include "output/OutputBar.h"
#include "search/FindInFilesDlg.h"
#include "search/FindInFilesRunner.h"
#include "ScriptedPrompter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The order of the members matters: the bar is built on the store and the runner on the bar, and
// they are destroyed in the reverse order.
struct SearchFixture : ::testing::Test
{
    SearchFixture() { SetTheSettingsStore(&store); }
    // This body runs before the members are destroyed, so the global pointer is cleared while the
    // store still exists.
    ~SearchFixture() override { SetTheSettingsStore(nullptr); }

    // Parent folders are created as needed, so "sub/d.xml" works as a name. The file closes when
    // it goes out of scope, which puts the bytes on disk before a search starts. A failed ASSERT
    // only leaves this helper, not the test that called it.
    void Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Texts of the Find in Files rows as listed: "name:line:column" or the
    // count row.
    QStringList Rows() const
    {
        QStringList rows;
        // The model may still lag behind the bar's own row count, so this waits up to two seconds
        // for the two to agree. Reading earlier would give a shortened list.
        const QAbstractItemModel& list = *bar.ReportList()->model();
        // Rows are listed in batches.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return list.rowCount() == bar.RowCount(bar.ShownTab()); }, 2000));
        for (int i = 0; i < list.rowCount(); ++i) {
            const OutputRow* row = bar.ItemRow(i);
            // Count and error rows carry their whole message in text. In a hit row text is the
            // file's path, which is made relative here so that expected rows do not depend on the
            // temporary folder's name.
            if (row->image == ImageNone || row->image == ImageError)
                rows << row->text;
            else
                rows << QDir(dir.path()).relativeFilePath(row->text) + u':'
                            + QString::number(row->line) + u':' + QString::number(row->column)
                            + u' ' + row->lineText;
        }
        return rows;
    }

    // The count is checked first because wait() only reacts to a new signal. If Finished had
    // already come, waiting would use up the ten seconds and fail.
    bool WaitFinished(QSignalSpy& spy) { return spy.count() > 0 || spy.wait(10000); }

    SettingsStore store;
    QTemporaryDir dir;
    COutputBar bar{store, [] { return true; }};
    QWidget owner;
    // The runner does not place its Stop button itself but hands it to this callback, which puts
    // it in the bar's strip.
    FindInFilesRunner search{bar, &owner,
                              [this](QToolButton* stop) { bar.AddStripWidget(stop); }};
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(SearchFixture, TheDialogSearchesListsHitsInFileOrderAndRemembersItsFields)
{
    Write(QStringLiteral("b.xml"), "<Beta/>\nbeta beta\n");
    Write(QStringLiteral("a.xml"), "alpha beta\n");
    Write(QStringLiteral("c.txt"), "beta\n");
    Write(QStringLiteral("sub/d.xml"), "BETA");

    // The script plays the user, so it has to be registered before Run opens the dialog.
    prompter.ExpectDialog([&](QDialog& dialog) {
        auto& fif = static_cast<CFindInFilesDlg&>(dialog);
        // With an empty store the dialog offers its defaults: all files below the home folder.
        EXPECT_EQ(fif.FileTypesCombo()->currentText(), QStringLiteral("*.*"));
        EXPECT_EQ(fif.RootPathCombo()->currentText(), QDir::homePath());
        fif.SearchTextCombo()->setEditText(QStringLiteral("beta"));
        fif.FileTypesCombo()->setEditText(QStringLiteral("*.xml"));
        fif.RootPathCombo()->setEditText(dir.path());
        dialog.findChild<QCheckBox*>(QStringLiteral("subfolders"))->setChecked(true);
        dialog.findChild<QCheckBox*>(QStringLiteral("wholeWord"))->setChecked(true);
        dialog.accept();
        return int(QDialog::Accepted);
    });
    QSignalSpy finished(&search, &FindInFilesRunner::Finished);
    ASSERT_TRUE(search.Run());
    ASSERT_TRUE(WaitFinished(finished));
    EXPECT_EQ(bar.ShownTab(), int(TabFindInFiles));
    // Lines and columns count from one, so "beta" in "alpha beta" is at column 7. The pattern
    // leaves out c.txt, the file in the subfolder comes last, and "<Beta/>" counts as a whole word
    // because its neighbours are punctuation.
    EXPECT_EQ(Rows(), (QStringList{"a.xml:1:7 alpha beta", "b.xml:1:2 <Beta/>",
                                   "b.xml:2:1 beta beta", "b.xml:2:6 beta beta",
                                   "sub/d.xml:1:1 BETA", "5 item(s) found."}));
    EXPECT_EQ(bar.ItemRow(0)->length, 4);

    // The default of -1 tells a missing entry from a stored 0. MatchCase was never ticked, yet its
    // 0 must have been written.
    EXPECT_EQ(store.GetProfileInt(QStringLiteral("Find"), QStringLiteral("Subfolders"), -1), 1);
    EXPECT_EQ(store.GetProfileInt(QStringLiteral("Find"), QStringLiteral("WholeWord"), -1), 1);
    EXPECT_EQ(store.GetProfileInt(QStringLiteral("Find"), QStringLiteral("MatchCase"), -1), 0);
    EXPECT_EQ(store.GetProfileString(QStringLiteral("Find\\Search String"),
                                     QStringLiteral("Search String #1")),
              QStringLiteral("beta"));
    EXPECT_EQ(store.GetProfileString(QStringLiteral("Find\\Search Path"),
                                     QStringLiteral("Search Path #1")),
              dir.path());

    // The next time the dialog offers what was used, and Browse picks a folder.
    prompter.ExpectFolder(dir.filePath(QStringLiteral("sub")));
    prompter.ExpectDialog([&](QDialog& dialog) {
        auto& fif = static_cast<CFindInFilesDlg&>(dialog);
        EXPECT_EQ(fif.SearchTextCombo()->currentText(), QStringLiteral("beta"));
        EXPECT_EQ(fif.FileTypesCombo()->currentText(), QStringLiteral("*.xml"));
        EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("subfolders"))->isChecked());
        // The click takes the folder queued above and must put it in the path field while the
        // dialog is still open.
        dialog.findChild<QPushButton*>(QStringLiteral("browse"))->click();
        EXPECT_EQ(fif.RootPathCombo()->currentText(), dir.filePath(QStringLiteral("sub")));
        return int(QDialog::Rejected);
    });
    // Cancelling the dialog makes Run return false.
    EXPECT_FALSE(search.Run());
}

TEST_F(SearchFixture, AMissingRootGivesOnlyTheCountRowAndEmptyFieldsSearchNothing)
{
    FindInFilesOptions options;
    options.text = QStringLiteral("x");
    options.root = dir.filePath(QStringLiteral("nowhere"));
    QSignalSpy finished(&search, &FindInFilesRunner::Finished);
    // A root that does not exist is no reason for Start to refuse: the search runs, finishes and
    // lists a count of zero.
    ASSERT_TRUE(search.Start(options));
    ASSERT_TRUE(WaitFinished(finished));
    EXPECT_EQ(Rows(), QStringList{"0 item(s) found."});

    options.text.clear();
    // Without a text Start refuses, and the rows of the previous search stay as they were.
    EXPECT_FALSE(search.Start(options));
    EXPECT_EQ(Rows(), QStringList{"0 item(s) found."});
}

TEST_F(SearchFixture, ControlBytesInAHitLineAreShownAsSymbols)
{
    // The control bytes 1B, 7F and 01 must appear as their visible symbols. The é is written once
    // as the UTF-8 pair C3 A9 and once as the lone byte E9, which is not valid UTF-8, and both
    // must be shown as é.
    Write(QStringLiteral("log.txt"), "\x1b[1mneedle\x1b[0m\x7f caf\xc3\xa9 \xe9\x01!\n");
    FindInFilesOptions options;
    options.text = QStringLiteral("needle");
    options.root = dir.path();
    QSignalSpy finished(&search, &FindInFilesRunner::Finished);
    ASSERT_TRUE(search.Start(options));
    ASSERT_TRUE(WaitFinished(finished));
    // The column is 5 because the escape byte and "[1m" take up the first four.
    const QString shown =
        QString::fromUtf16(u"log.txt:1:5 \u241b[1mneedle\u241b[0m\u2421 café é\u2401!");
    EXPECT_EQ(Rows(), (QStringList{shown, "1 item(s) found."}));
}

TEST_F(SearchFixture, HitsBeyondOneListingSliceAreAllListedInOrder)
{
    QByteArray text;
    for (int i = 0; i < 30000; ++i)
        text += "a needle " + QByteArray::number(i) + "\n";
    Write(QStringLiteral("big.txt"), text);
    Write(QStringLiteral("small.txt"), "needle\n");
    FindInFilesOptions options;
    options.text = QStringLiteral("needle");
    options.root = dir.path();
    QSignalSpy finished(&search, &FindInFilesRunner::Finished);
    ASSERT_TRUE(search.Start(options));
    ASSERT_TRUE(WaitFinished(finished));
    // The signal's first argument is the number of hits, 30000 + 1. The list has one row more, for
    // the count.
    EXPECT_EQ(finished.front().front().toInt(), 30001);
    const QStringList rows = Rows();
    ASSERT_EQ(rows.size(), 30002);
    EXPECT_EQ(rows[0], "big.txt:1:3 a needle 0");
    EXPECT_EQ(rows[29999], "big.txt:30000:3 a needle 29999");
    EXPECT_EQ(rows[30000], "small.txt:1:1 needle");
    EXPECT_EQ(rows[30001], "30001 item(s) found.");
}

TEST_F(SearchFixture, HitsOnOneLineShareItsText)
{
    // A long line with many hits is held neither whole nor once per hit.
    Write(QStringLiteral("long.txt"), "  " + QByteArray(5000, 'x') + " ab ab ab\nab\n");
    FindInFilesOptions options;
    options.text = QStringLiteral("ab");
    options.root = dir.path();
    QSignalSpy finished(&search, &FindInFilesRunner::Finished);
    ASSERT_TRUE(search.Start(options));
    ASSERT_TRUE(WaitFinished(finished));
    // Three hits on the long line, one on the next and the count row.
    ASSERT_EQ(Rows().size(), 5);
    // The first hit is at offset 2 + 5000 + 1 = 5003 and the text starts 200 bytes before it. That
    // leaves 199 of the x and the space, with dots for what was cut.
    EXPECT_EQ(bar.ItemRow(0)->lineText, "..." + QString(199, u'x') + " ab ab ab");
    // Comparing the addresses rather than the texts shows that the rows share one string instead
    // of holding equal copies.
    EXPECT_EQ(bar.ItemRow(1)->lineText.constData(), bar.ItemRow(0)->lineText.constData());
    EXPECT_EQ(bar.ItemRow(2)->lineText.constData(), bar.ItemRow(0)->lineText.constData());
    EXPECT_EQ(bar.ItemRow(3)->lineText, "ab");
}

TEST_F(SearchFixture, WhatCannotBeReadIsListedAfterTheHits)
{
    Write(QStringLiteral("a.txt"), "needle\n");
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("b.txt")));
    // Opening a pipe for reading normally blocks until a writer comes, so a search that simply
    // opened it would never finish.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QByteArray link = QFile::encodeName(dir.filePath(QStringLiteral("c.txt")));
    // The target does not exist, so the link is listed in its folder but cannot be opened.
    ASSERT_EQ(::symlink("nowhere", link.constData()), 0);
    FindInFilesOptions options;
    options.text = QStringLiteral("needle");
    options.root = dir.path();
    QSignalSpy finished(&search, &FindInFilesRunner::Finished);
    ASSERT_TRUE(search.Start(options));
    ASSERT_TRUE(WaitFinished(finished));
    // Only hits are counted; the two error rows do not add to the number.
    EXPECT_EQ(finished.front().front().toInt(), 1);
    ASSERT_EQ(Rows(), (QStringList{"a.txt:1:1 needle", "Cannot read " + dir.filePath("b.txt")
                                       + ": Not a regular file",
                                   "Cannot read " + dir.filePath("c.txt")
                                       + ": No such file or directory",
                                   "1 item(s) found."}));
    EXPECT_EQ(bar.ItemRow(1)->image, ImageError);
    EXPECT_EQ(bar.ItemRow(2)->image, ImageError);
}

TEST_F(SearchFixture, StopEndsALongSearchKeepingWhatWasFound)
{
    // More files than the search hands over before the list catches up.
    QByteArray text;
    for (int i = 0; i < 20; ++i)
        text += "needle in a line of hay " + QByteArray::number(i) + "\n";
    for (int i = 0; i < 200; ++i)
        Write(QStringLiteral("f%1.txt").arg(i, 4, 10, QLatin1Char('0')), text);
    FindInFilesOptions options;
    options.text = QStringLiteral("needle");
    options.root = dir.path();
    // The bar has to be on screen and laid out, or the checks of the button's geometry would mean
    // nothing.
    bar.resize(500, 200);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy finished(&search, &FindInFilesRunner::Finished);
    ASSERT_TRUE(search.Start(options));
    EXPECT_TRUE(search.IsRunning());
    QToolButton& stop = *search.StopButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stop.isVisible(); }, 2000));
    // Whole, inside the window and beside the list rather than over it.
    QWidget& content = *stop.parentWidget();
    EXPECT_TRUE(content.rect().contains(stop.geometry()));
    EXPECT_GE(stop.height(), stop.sizeHint().height());
    EXPECT_GE(stop.width(), stop.sizeHint().width());
    EXPECT_FALSE(stop.geometry().intersects(bar.ReportList()->geometry()));
    // The click stops the search before it returns: the runner is idle and Finished has been
    // emitted once, with no further waiting.
    stop.click();
    EXPECT_FALSE(search.IsRunning());
    ASSERT_EQ(finished.count(), 1);
    const int found = finished.front().front().toInt();
    // The files hold 200 * 20 = 4000 hits, so a smaller number shows that the search ended early.
    EXPECT_LT(found, 200 * 20);
    // Every hit reported by the signal has its row, and the one extra row is the message about the
    // stop.
    EXPECT_EQ(bar.RowCount(TabFindInFiles), found + 1);
    EXPECT_TRUE(search.StopButton()->isHidden());
    const QStringList rows = Rows();
    ASSERT_EQ(rows.size(), found + 1);
    EXPECT_EQ(rows.back(), QStringLiteral("Search stopped. %1 item(s) found.").arg(found));
}
