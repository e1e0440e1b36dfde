/*
 * Checks the file dialogs from two sides. The first three tests cover the filter conversion and
 * the values the asking functions hand back, with a ScriptedPrompter giving the answers, so no
 * window opens. The last test opens the real Qt dialogs through QtPrompter and measures them from
 * a timer, because the call that shows a modal dialog returns only when the dialog closes. The
 * measuring helper must therefore be started before the dialog is asked for, and it also closes
 * the dialog.
 */
#include "app/FileDialogs.h"
#include "framework/QtPrompter.h"
#include "resources/StringTable.h"
#include "ScriptedPrompter.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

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
    // Several files come back as the folder followed by bare names, while the single file of the
    // next call stays one full path. A caller has to tell the two shapes apart by the length of
    // the list.
    EXPECT_EQ(names, (QStringList{"/w/d", "a.xml", "b.xml", "c.css"}));
    EXPECT_TRUE(readOnly);
    ASSERT_EQ(prompter.FileRequests().size(), 1u);
    EXPECT_TRUE(prompter.FileRequests()[0].readOnlyBox);
    EXPECT_EQ(prompter.FileRequests()[0].filterIndex, 6);

    prompter.ExpectOpenFiles({true, {"/w/d/one.xml"}, false, 6});
    names.clear();
    // With a null pointer for the read-only answer the box is not offered at all, as the second
    // request shows.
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
    // Only the last part of a path counts when an extension is looked for: the dot in /w/dir.x
    // does not keep report from getting .xml.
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
    // The preset value shows that a cancelled dialog leaves the caller's path alone instead of
    // clearing it.
    QString path = QStringLiteral("unchanged");
    EXPECT_FALSE(AskSaveFileName(nullptr, path, QString(), QString(), IDS_FILTER_FILES, 6,
                                 QStringLiteral("xml")));
    EXPECT_EQ(path, QStringLiteral("unchanged"));
}

namespace {

// What the timer found out about one dialog. While seen is false the listing was never measured,
// and the other two fields mean nothing.
struct ColumnFit
{
    bool seen = false;
    QStringList cut;  // "row/column: text" of every cell wider than its column
    bool onScreen = false;
};

// Waits for the shown file dialog to list the folder, measures it, closes it.
void MeasureFileDialogWhenShown(ColumnFit& fit, int attemptsLeft = 250)
{
    // Each try is a new single shot, so the dialog's event loop can fill the list in between. At
    // 20 ms a try, 250 retries take about five seconds; then the dialog is rejected and the
    // blocked test goes on with seen still false.
    QTimer::singleShot(20, [&fit, attemptsLeft] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* list = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        const QAbstractItemModel* model = list ? list->model() : nullptr;
        // The folder is read in the background; file sizes and types come last.
        const bool listed = model && model->rowCount(list->rootIndex()) >= 3
            && !model->index(0, 2, list->rootIndex()).data().toString().isEmpty();
        if (!listed) {
            if (attemptsLeft > 0)
                MeasureFileDialogWhenShown(fit, attemptsLeft - 1);
            else if (dialog)
                dialog->reject();
            return;
        }
        fit.seen = true;
        const QHeaderView* header = list->header();
        const QFontMetrics metrics(list->font());
        const int icon = list->iconSize().isValid() ? list->iconSize().width() : 16;
        int total = 0;
        for (int column = 0; column < header->count(); ++column) {
            total += header->sectionSize(column);
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
                const QString text = model->index(row, column, list->rootIndex()).data().toString();
                // The first column draws an icon beside its text, so a name needs that much more
                // room.
                const int needed = metrics.horizontalAdvance(text) + (column == 0 ? icon : 0);
                if (needed > header->sectionSize(column))
                    fit.cut.append(QStringLiteral("%1/%2: %3").arg(row).arg(column).arg(text));
            }
        }
        // Each column may fit its own text while all of them together run past the visible part of
        // the list.
        if (total > list->viewport()->width())
            fit.cut.append(QStringLiteral("columns %1 > list %2").arg(total).arg(
                list->viewport()->width()));
        // boundedTo keeps the smaller width and height, so this is true only if neither side of
        // the dialog exceeds the available screen. It says nothing about the position.
        fit.onScreen = dialog->screen()->availableGeometry().size().boundedTo(dialog->size())
            == dialog->size();
        dialog->reject();
    });
}

} // namespace

TEST(FileDialogs, OpenAndSaveDialogsShowEveryColumnWhole)
{
    QTemporaryDir folder;
    const char* names[] = {"iso_3166-2.xml", "stylesheet.css", "README.md", "query.sql"};
    for (const char* name : names) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(333 * 1024, 'x'));
    }
    QtPrompter dialogs;
    Prompter::FileRequest request;
    request.initialName = folder.filePath(QStringLiteral("query.sql"));
    request.filter = DialogFilter(Resources::LoadString(IDS_FILTER_FILES));
    request.filterIndex = 6;
    for (const bool save : {false, true}) {
        // The timer keeps a reference to this object, so it has to live until the blocking call
        // below has returned.
        ColumnFit fit;
        MeasureFileDialogWhenShown(fit);
        if (save)
            dialogs.AskSaveFileName(request);
        else
            dialogs.AskOpenFileNames(request);
        ASSERT_TRUE(fit.seen) << (save ? "save" : "open");
        EXPECT_TRUE(fit.cut.isEmpty()) << fit.cut.join(u'\n').toStdString();
        EXPECT_TRUE(fit.onScreen);
    }
}
