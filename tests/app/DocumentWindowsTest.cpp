#include "EditorFixture.h"

#include "textengine/SplitterWnd.h"
#include "document/ViewFactory.h"
#include "resources/commands.h"
#include "syntax/Colouring.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace {

// Stands in for the tree view, which is built separately: a second view
// kind to switch to, counting its rebuilds.
class TreeStandIn : public QWidget, public CView
{
public:
    explicit TreeStandIn(QWidget* parent) : QWidget(parent) {}
    QString ViewClassName() const override { return QStringLiteral("CXMLTreeView"); }
    QWidget* ViewWidget() override { return this; }
    void RebuildFromDocument() override { ++rebuilds; }
    static inline int rebuilds = 0;
};

class BrowserStandIn : public QWidget, public CView
{
public:
    explicit BrowserStandIn(QWidget* parent) : QWidget(parent) {}
    QString ViewClassName() const override { return QStringLiteral("CBrowserView"); }
    QWidget* ViewWidget() override { return this; }
};

// Makes the tree and browser kinds available, or not, as the test needs.
void OfferStandIns(bool tree, bool browser)
{
    RegisterViewClass(QStringLiteral("CXMLTreeView"),
                      tree ? ViewMaker([](QWidget* parent) -> CView* {
                          return new TreeStandIn(parent);
                      })
                           : ViewMaker());
    RegisterViewClass(QStringLiteral("CBrowserView"),
                      browser ? ViewMaker([](QWidget* parent) -> CView* {
                          return new BrowserStandIn(parent);
                      })
                              : ViewMaker());
}

// Clicks the middle of a view tab, found through the strip's own hit test.
bool ClickTab(CTabBar* tabs, int index)
{
    tabs->repaint();  // hit-testing uses the widths of the last paint
    for (int x = 0; x < tabs->width(); ++x) {
        if (tabs->HitTest(x) != index)
            continue;
        int end = x;
        while (end + 1 < tabs->width() && tabs->HitTest(end + 1) == index)
            ++end;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint((x + end) / 2, tabs->height() / 2));
        return true;
    }
    return false;
}

QString PaneText(int id)
{
    TheMainFrame()->UpdateStatusPanes();
    return TheMainFrame()->StatusPane(id)->text();
}

} // namespace

TEST_F(EditorFixture, CommandLineFileIsShownColouredEditedSavedAndUndone)
{
    const QString path = Write(QStringLiteral("a.xml"), "<a>\r\n</a>\r\n");
    Start({path});
    ASSERT_EQ(OpenWindows(), 1);
    CChildFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("a.xml"));
    EXPECT_EQ(TheMainFrame()->windowTitle(), QStringLiteral("Orvane Studio - a.xml"));
    EXPECT_EQ(TheMainFrame()->ShownMenu(), IDR_DOCUMENT);
    EXPECT_EQ(Doc()->Colouring(), ColouringFunctionFor(1));
    // The starter table offers every view.
    EXPECT_EQ(Tabs(frame), QStringList({"Source", "XML Tree", "Browser"}));
    CSourceView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->TextFont().family(), QStringLiteral("Courier New"));

    QTest::keyClicks(view, "<b/>");
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("a.xml *"));
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_EQ(Read(path), QByteArray("<b/><a>\r\n</a>\r\n"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("a.xml"));

    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->Line(0), "<a>");
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("a.xml *"));
    // Saving an unchanged document writes nothing.
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("a.xml"));
    QFile::remove(path);
    Write(QStringLiteral("a.xml"), "elsewhere");
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_EQ(Read(path), QByteArray("elsewhere"));
}

TEST_F(EditorFixture, NewDocumentsAreUntitledAndSaveUnderAChosenNameWithXmlAdded)
{
    Start();
    OfferStandIns(true, true);
    ASSERT_TRUE(Run(ID_FILE_NEW));
    Settle();
    ASSERT_EQ(OpenWindows(), 1);
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(Doc()->Colouring(), nullptr);
    QTest::keyClicks(View(), "hello");
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Untitled *"));

    prompter.ExpectSaveFile({true, {dir.filePath(QStringLiteral("notes"))}});
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    const Prompter::FileRequest& request = prompter.FileRequests().back();
    EXPECT_EQ(request.initialName, QStringLiteral("Untitled"));
    EXPECT_EQ(request.filterIndex, 6);
    EXPECT_EQ(request.defaultExtension, QStringLiteral("xml"));
    EXPECT_TRUE(request.title.isEmpty());
    const QString saved = dir.filePath(QStringLiteral("notes.xml"));
    EXPECT_EQ(Read(saved), QByteArray("hello"));
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("notes.xml"));
    EXPECT_EQ(Doc()->GetPathName(), saved);
    // The new name decides colouring and tabs.
    EXPECT_EQ(Doc()->Colouring(), ColouringFunctionFor(1));
    EXPECT_EQ(Tabs(Frame()).size(), 3);
    OfferStandIns(false, false);

    ASSERT_TRUE(Run(ID_FILE_NEW));
    ASSERT_TRUE(Run(ID_FILE_NEW));
    Settle();
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Untitled3"));
}

TEST_F(EditorFixture, SaveAsProposesTheTitleCutAtItsFirstSeparator)
{
    Start();
    ASSERT_TRUE(Run(ID_FILE_NEW));
    Settle();
    const struct
    {
        const char* title;
        const char* proposed;
    } cases[] = {{"Untitled", "Untitled"}, {"my notes", "my"}, {"a#b", "a"}, {"50%off", "50"},
                 {"x;y", "x"},            {"dir/file", "dir"}, {"back\\slash", "back"}};
    for (const auto& c : cases) {
        Doc()->SetTitle(QString::fromUtf8(c.title));
        prompter.ExpectSaveFile({});
        EXPECT_TRUE(Run(ID_FILE_SAVE_AS));
        EXPECT_EQ(prompter.FileRequests().back().initialName, QString::fromUtf8(c.proposed))
            << c.title;
    }
}

TEST_F(EditorFixture, SaveFailuresAreReportedAndNeverCostAFile)
{
    QDir(dir.path()).mkdir(QStringLiteral("folder.xml"));
    Start();
    ASSERT_TRUE(Run(ID_FILE_NEW));
    Settle();
    QTest::keyClicks(View(), "draft");

    // A name that cannot take a file: the user hears of it, the text stays
    // unsaved, and closing with Yes keeps the window.
    prompter.ExpectSaveFile({true, {dir.filePath(QStringLiteral("folder.xml"))}});
    prompter.ExpectMessage(Prompter::IdOK);
    EXPECT_TRUE(Run(ID_FILE_SAVE));
    ASSERT_FALSE(prompter.Messages().empty());
    EXPECT_TRUE(prompter.Messages().back().text.startsWith(QStringLiteral("Cannot save the file")));
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Untitled *"));
    prompter.ExpectMessage(Prompter::IdYes);
    prompter.ExpectSaveFile({true, {dir.filePath(QStringLiteral("folder.xml"))}});
    prompter.ExpectMessage(Prompter::IdOK);
    EXPECT_TRUE(Run(ID_FILE_CLOSE));
    Settle();
    EXPECT_EQ(OpenWindows(), 1);

    // Read-only text is written under another name, never over its own file.
    const QString own = Write(QStringLiteral("own.txt"), "own");
    theApp.OpenDocumentFile(own);
    Settle();
    QTest::keyClicks(View(), "edited ");
    ASSERT_TRUE(Run(ID_EDIT_READ_ONLY));
    prompter.ExpectSaveFile({true, {own}});
    prompter.ExpectMessage(Prompter::IdOK);
    EXPECT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_TRUE(prompter.Messages().back().text.contains(QStringLiteral("is read-only")));
    EXPECT_EQ(Read(own), QByteArray("own"));
    const QString copy = dir.filePath(QStringLiteral("copy.txt"));
    prompter.ExpectSaveFile({true, {copy}});
    EXPECT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_EQ(Read(copy), QByteArray("edited own"));
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("copy.txt (Read Only)"));

    // Saving onto a file another window holds would let them overwrite each other.
    QTest::keyClick(View(), Qt::Key_End);
    ASSERT_TRUE(Run(ID_EDIT_READ_ONLY));
    QTest::keyClicks(View(), "!");
    theApp.OpenDocumentFile(own);
    Settle();
    prompter.ExpectSaveFile({true, {copy}});
    prompter.ExpectMessage(Prompter::IdOK);
    EXPECT_TRUE(Run(ID_FILE_SAVE_AS));
    EXPECT_TRUE(prompter.Messages().back().text.contains(QStringLiteral("open in another window")));
    EXPECT_EQ(Read(copy), QByteArray("edited own"));

    // A file deleted behind the editor's back: Save asks for a name.
    const QString path = Write(QStringLiteral("gone.txt"), "x");
    theApp.OpenDocumentFile(path);
    Settle();
    QTest::keyClicks(View(), "y");
    QFile::remove(path);
    prompter.ExpectSaveFile({true, {path}});
    EXPECT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_EQ(Read(path), QByteArray("yx"));
}

TEST_F(EditorFixture, ClosingModifiedWorkAsksAndFollowsTheAnswer)
{
    const QString path = Write(QStringLiteral("q.txt"), "one");
    Start({path});
    QTest::keyClicks(View(), "X");

    prompter.ExpectMessage(Prompter::IdCancel);
    EXPECT_TRUE(Run(ID_FILE_CLOSE));
    Settle();
    EXPECT_EQ(OpenWindows(), 1);
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].text, QStringLiteral("Save changes to %1?").arg(path));
    EXPECT_EQ(prompter.Messages()[0].buttons, Prompter::YesNoCancel);

    // The window's own close box asks the same; No drops the change.
    prompter.ExpectMessage(Prompter::IdNo);
    Frame()->close();
    Settle();
    EXPECT_EQ(OpenWindows(), 0);
    EXPECT_EQ(Read(path), QByteArray("one"));
    EXPECT_EQ(TheMainFrame()->ShownMenu(), IDR_MAINFRAME);
    EXPECT_EQ(TheMainFrame()->windowTitle(), QStringLiteral("Orvane Studio"));

    theApp.OpenDocumentFile(path);
    Settle();
    QTest::keyClicks(View(), "Y");
    prompter.ExpectMessage(Prompter::IdYes);
    EXPECT_TRUE(Run(ID_FILE_CLOSE));
    Settle();
    EXPECT_EQ(OpenWindows(), 0);
    EXPECT_EQ(Read(path), QByteArray("Yone"));

    // Closing the main window asks too, and Cancel keeps everything.
    theApp.OpenDocumentFile(path);
    Settle();
    QTest::keyClicks(View(), "Z");
    prompter.ExpectMessage(Prompter::IdCancel);
    EXPECT_FALSE(TheMainFrame()->close());
    EXPECT_TRUE(TheMainFrame()->isVisible());
    EXPECT_EQ(OpenWindows(), 1);
}

TEST_F(EditorFixture, OpeningAnOpenFileAgainActivatesItsWindow)
{
    const QString a = Write(QStringLiteral("a.xml"), "<a/>");
    const QString b = Write(QStringLiteral("b.xml"), "<b/>");
    Start({a});
    CDocument* first = Doc();
    ASSERT_NE(theApp.OpenDocumentFile(b), nullptr);
    Settle();
    EXPECT_NE(Doc(), first);
    EXPECT_EQ(theApp.OpenDocumentFile(dir.path() + QStringLiteral("/./a.xml")), first);
    Settle();
    EXPECT_EQ(Doc(), first);
    EXPECT_EQ(OpenWindows(), 2);
    EXPECT_EQ(theApp.DocTemplate()->Documents().size(), 2u);

    // A file that cannot be read opens nothing and says why.
    prompter.ExpectMessage(Prompter::IdOK);
    EXPECT_EQ(theApp.OpenDocumentFile(dir.filePath(QStringLiteral("missing.xml"))), nullptr);
    Settle();
    EXPECT_EQ(OpenWindows(), 2);
}

TEST_F(EditorFixture, TheFileTypeTableDecidesTabsColouringAndReadOnly)
{
    auto store = std::make_unique<SettingsStore>();
    const QString views = QStringLiteral("Views");
    store->CreateSection(views);
    store->WriteProfileString(views, QString(), QStringLiteral("0sxb"));
    store->WriteProfileString(views, QStringLiteral("xml,xsl"), QStringLiteral("1sx-"));
    store->WriteProfileString(views, QStringLiteral("prev"), QStringLiteral("0--b"));
    Start({}, std::move(store));
    OfferStandIns(true, true);

    const QStringList all{"Source", "XML Tree", "Browser"};
    const struct
    {
        const char* name;
        QStringList tabs;
        ColouringFunction colouring;
    } cases[] = {
        {"a.xml", {"Source", "XML Tree"}, ColouringFunctionFor(1)},
        {"b.XML", all, nullptr},
        {"README", all, nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_NE(theApp.OpenDocumentFile(Write(QString::fromUtf8(c.name), "<x/>")), nullptr);
        Settle();
        EXPECT_EQ(Tabs(Frame()), c.tabs) << c.name;
        EXPECT_EQ(Doc()->Colouring(), c.colouring) << c.name;
        EXPECT_FALSE(Doc()->TextBuffer().IsReadOnly()) << c.name;
    }

    // Without the source view the text is loaded read-only and still shown.
    ASSERT_NE(theApp.OpenDocumentFile(Write(QStringLiteral("x.prev"), "<p/>")), nullptr);
    Settle();
    EXPECT_EQ(Tabs(Frame()), QStringList{"Browser"});
    EXPECT_TRUE(Doc()->TextBuffer().IsReadOnly());
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("x.prev (Read Only)"));
    EXPECT_EQ(Frame()->GetActiveView()->ViewClassName(), QStringLiteral("CBrowserView"));
    CTextView* text = Frame()->Splitter()->GetPane(0, 0);
    ASSERT_NE(text, nullptr);
    QTest::keyClicks(text, "typed");
    EXPECT_EQ(text->Line(0), "<p/>");
    OfferStandIns(false, false);
}

// A kind whose view the program does not have gets no tab; when none of the
// offered kinds can be shown, the text is, under its own tab.
TEST_F(EditorFixture, ViewTabsListOnlyKindsWithAView)
{
    auto store = std::make_unique<SettingsStore>();
    const QString views = QStringLiteral("Views");
    store->CreateSection(views);
    store->WriteProfileString(views, QString(), QStringLiteral("0sxb"));
    store->WriteProfileString(views, QStringLiteral("xml"), QStringLiteral("1sx-"));
    store->WriteProfileString(views, QStringLiteral("prev"), QStringLiteral("0--b"));
    Start({}, std::move(store));

    const struct
    {
        bool tree, browser;
        const char* name;
        QStringList tabs;
    } cases[] = {
        {false, false, "a.xml", {"Source"}},
        {false, false, "a.txt", {"Source"}},
        {false, false, "a.prev", {"Source"}},
        {true, false, "b.xml", {"Source", "XML Tree"}},
        {true, false, "b.txt", {"Source", "XML Tree"}},
        {true, false, "b.prev", {"Source"}},
        {false, true, "c.xml", {"Source"}},
        {false, true, "c.txt", {"Source", "Browser"}},
        {false, true, "c.prev", {"Browser"}},
    };
    for (const auto& c : cases) {
        OfferStandIns(c.tree, c.browser);
        ASSERT_NE(theApp.OpenDocumentFile(Write(QString::fromUtf8(c.name), "<x/>")), nullptr)
            << c.name;
        Settle();
        EXPECT_EQ(Tabs(Frame()), c.tabs) << c.name;
        ASSERT_NE(Frame()->GetActiveView(), nullptr) << c.name;
        EXPECT_EQ(Frame()->ViewTabs()->GetTabText(Frame()->ViewTabs()->GetCurSel()),
                  c.tabs.front())
            << c.name;
    }
    OfferStandIns(false, false);
}

TEST_F(EditorFixture, ViewTabsSwitchKindsCollapseSplitsAndRebuildOnlyAfterEdits)
{
    TreeStandIn::rebuilds = 0;
    const QString path = Write(QStringLiteral("t.xml"), "<t/>");
    Start({path});
    // Stand-ins replace the program's own views, which it registers as it starts.
    OfferStandIns(true, false);
    // A browser that fails to be made.
    RegisterViewClass(QStringLiteral("CBrowserView"), [](QWidget*) -> CView* { return nullptr; });
    Doc()->OfferViews();
    CChildFrame* frame = Frame();
    CTabBar* tabs = frame->ViewTabs();
    CSplitterWnd* panes = frame->Splitter();
    ASSERT_TRUE(panes->SplitRow(80));
    ASSERT_TRUE(panes->SplitColumn(120));
    EXPECT_EQ(panes->Panes().size(), 4u);

    // The selected tab changes nothing.
    ASSERT_TRUE(ClickTab(tabs, 0));
    EXPECT_EQ(panes->Panes().size(), 4u);

    ASSERT_TRUE(ClickTab(tabs, 1));
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_EQ(frame->GetActiveView()->ViewClassName(), QStringLiteral("CXMLTreeView"));
    EXPECT_TRUE(panes->isHidden());
    EXPECT_EQ(TreeStandIn::rebuilds, 1);
    EXPECT_EQ(PaneText(ID_INDICATOR_POSITION), QStringLiteral(" "));

    ASSERT_TRUE(ClickTab(tabs, 0));
    EXPECT_FALSE(panes->isHidden());
    EXPECT_EQ(panes->GetRowCount(), 1);
    EXPECT_EQ(panes->GetColumnCount(), 1);
    EXPECT_EQ(frame->GetActiveView(), panes->GetPane(0, 0));

    ASSERT_TRUE(ClickTab(tabs, 1));
    EXPECT_EQ(TreeStandIn::rebuilds, 1);  // nothing changed meanwhile
    ASSERT_TRUE(ClickTab(tabs, 0));
    QTest::keyClicks(View(), "<u/>");
    // Switching rebuilds from the text; the file is left as it was.
    ASSERT_TRUE(ClickTab(tabs, 1));
    EXPECT_EQ(TreeStandIn::rebuilds, 2);
    EXPECT_EQ(Read(path), QByteArray("<t/>"));

    // A view that fails to be made leaves the strip where it was.
    ASSERT_TRUE(ClickTab(tabs, 0));
    ASSERT_TRUE(ClickTab(tabs, 2));
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_EQ(frame->GetActiveView()->ViewClassName(), QStringLiteral("CSourceView"));
    OfferStandIns(false, false);
}

TEST_F(EditorFixture, SwitchingViewsSavesFirstUnlessReadOnlyAndAskedNamesDecideTheTabs)
{
    Start();
    // A profile that turned saving before a switch on.
    theApp.saveOnSwitch = 1;
    OfferStandIns(true, false);
    ASSERT_TRUE(Run(ID_FILE_NEW));
    Settle();
    CTabBar* tabs = Frame()->ViewTabs();
    auto shown = [] { return Frame()->GetActiveView()->ViewClassName(); };

    // Untitled text asks for a name at every switch; a cancel still switches.
    prompter.ExpectSaveFile({false, {}});
    ASSERT_TRUE(ClickTab(tabs, 1));
    EXPECT_EQ(shown(), QStringLiteral("CXMLTreeView"));
    prompter.ExpectSaveFile({false, {}});
    ASSERT_TRUE(ClickTab(tabs, 0));
    EXPECT_EQ(shown(), QStringLiteral("CSourceView"));
    EXPECT_EQ(prompter.FileRequests().size(), 2u);

    // Read-only text is not saved, so nothing is asked.
    ASSERT_TRUE(Run(ID_EDIT_READ_ONLY));
    ASSERT_TRUE(ClickTab(tabs, 1));
    ASSERT_TRUE(ClickTab(tabs, 0));
    EXPECT_EQ(prompter.FileRequests().size(), 2u);
    ASSERT_TRUE(Run(ID_EDIT_READ_ONLY));

    // A name whose type offers no tree keeps the text shown.
    const QString css = dir.filePath(QStringLiteral("style.css"));
    prompter.ExpectSaveFile({true, {css}});
    ASSERT_TRUE(ClickTab(tabs, 1));
    EXPECT_EQ(Doc()->GetPathName(), css);
    EXPECT_EQ(shown(), QStringLiteral("CSourceView"));
    EXPECT_EQ(Tabs(Frame()), QStringList({"Source"}));
    OfferStandIns(false, false);
}

TEST_F(EditorFixture, GoToLineKeepsTheTypedNumberWithinTheText)
{
    QByteArray text;
    for (int i = 0; i < 10; ++i)
        text += (i ? "\r\n" : "") + QByteArray("line ") + QByteArray::number(i + 1);
    Start({Write(QStringLiteral("ten.txt"), text)});
    const struct
    {
        const char* typed;
        int row;
    } cases[] = {{"5", 4}, {"0", 0}, {"-3", 0}, {"abc", 0}, {"  7x", 6}, {"999", 9}, {"+2", 1}};
    for (const auto& c : cases) {
        QTest::keyClick(View(), Qt::Key_A, Qt::ControlModifier);  // a selection to lose
        prompter.ExpectDialog([&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>()->setText(QString::fromUtf8(c.typed));
            dialog.accept();
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(Run(ID_SEARCH_GOTO_LINE));
        EXPECT_EQ(View()->CursorPos(), (TextPoint{0, c.row})) << c.typed;
        EXPECT_FALSE(View()->IsSelection()) << c.typed;
    }
    // In a split window the pane the user works in moves.
    CSplitterWnd* panes = Frame()->Splitter();
    ASSERT_TRUE(panes->SplitRow(60));
    panes->SetActivePane(panes->GetPane(1, 0));
    Frame()->SetActiveView(panes->GetPane(1, 0));
    prompter.ExpectDialog([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>()->setText(QStringLiteral("8"));
        dialog.accept();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(Run(ID_SEARCH_GOTO_LINE));
    EXPECT_EQ(panes->GetPane(1, 0)->CursorPos(), (TextPoint{0, 7}));
    EXPECT_EQ(panes->GetPane(0, 0)->CursorPos(), (TextPoint{0, 1}));

    // Ctrl+G from the text; a cancelled dialog moves nothing.
    prompter.ExpectDialog([](QDialog&) { return int(QDialog::Rejected); });
    TheMainFrame()->Commands().UpdateAll();  // as the idle loop does
    QTest::keyClick(View(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(View()->CursorPos(), (TextPoint{0, 7}));
}

TEST_F(EditorFixture, StatusPanesAndCaptionFollowCaretModeAndReadOnly)
{
    Start({Write(QStringLiteral("s.xml"), "abcdefgh\r\nline two\r\nthird line")});
    CSourceView* view = View();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(PaneText(ID_INDICATOR_POSITION), QStringLiteral("Line: 1, Char: 5          "));
    view->SetSelection({5, 0}, {3, 2});
    view->SetCursorPos({3, 2});
    EXPECT_EQ(PaneText(ID_INDICATOR_POSITION), QStringLiteral("Line: 1-3, Char: 6-4          "));

    EXPECT_EQ(PaneText(ID_INDICATOR_OVR), QStringLiteral(" "));
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_EQ(PaneText(ID_INDICATOR_OVR), QStringLiteral("OVR"));

    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClicks(view, "Q");
    EXPECT_EQ(PaneText(ID_INDICATOR_READ), QStringLiteral(" "));
    ASSERT_TRUE(Run(ID_EDIT_READ_ONLY));
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("s.xml * (Read Only)"));
    EXPECT_EQ(PaneText(ID_INDICATOR_READ), QStringLiteral("READ"));
    QAction* readOnly = TheMainFrame()->Commands().Action(ID_EDIT_READ_ONLY);
    TheMainFrame()->Commands().UpdateAction(readOnly);
    EXPECT_TRUE(readOnly->isChecked());
    const std::string before(view->Line(2));
    QTest::keyClicks(view, "zz");
    EXPECT_EQ(std::string(view->Line(2)), before);
    ASSERT_TRUE(Run(ID_EDIT_READ_ONLY));
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("s.xml *"));
}

TEST_F(EditorFixture, RedoAnswersCtrlYAndCtrlShiftZInTheText)
{
    Start({Write(QStringLiteral("r.txt"), "")});
    CSourceView* view = View();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), view);
    QTest::keyClicks(view, "abc");
    const struct
    {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
    } redoKeys[] = {
        {"Ctrl+Shift+Z", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z},
        {"Ctrl+Y", Qt::ControlModifier, Qt::Key_Y},
    };
    for (const auto& redo : redoKeys) {
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(view->Line(0), "") << redo.name;
        QTest::keyClick(view, redo.key, redo.modifiers);
        EXPECT_EQ(view->Line(0), "abc") << redo.name;
    }
}

TEST_F(EditorFixture, ALongLineOpensWholeOrSplitAndASplitTextAsksBeforeItIsLost)
{
    // An attribute value and an entity reference where a split would land.
    QByteArray line = "<r a=\"";
    while (line.size() < 1020)
        line += 'v';
    line += "x&amp;y\">" + QByteArray(3000, 't') + "</r>";
    const QString path = Write(QStringLiteral("long.xml"), line + "\n");
    Start();

    // Split: the caption says the text is not the file, closing asks, and
    // No leaves the file as it was.
    prompter.ExpectMessage(0);
    theApp.OpenDocumentFile(path);
    Settle();
    ASSERT_NE(Doc(), nullptr);
    EXPECT_GT(Doc()->TextBuffer().LineCount(), 2);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_TRUE(Frame()->windowTitle().endsWith(QStringLiteral(" *")))
        << Frame()->windowTitle().toStdString();
    prompter.ExpectMessage(Prompter::IdNo);
    EXPECT_TRUE(Run(ID_FILE_CLOSE));
    Settle();
    EXPECT_EQ(OpenWindows(), 0);
    EXPECT_EQ(Read(path), line + "\n");

    // Whole: one line as in the file, unchanged, and the caret and typing
    // work at its far end.
    prompter.ExpectMessage(1);
    theApp.OpenDocumentFile(path);
    Settle();
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(Doc()->TextBuffer().LineCount(), 2);
    EXPECT_EQ(Doc()->TextBuffer().Line(0), line.toStdString());
    EXPECT_FALSE(Doc()->IsModified());
    QTest::keyClick(View(), Qt::Key_End);
    EXPECT_EQ(View()->CursorPos(), (TextPoint{int(line.size()), 0}));
    QTest::keyClicks(View(), "<!---->");
    EXPECT_EQ(Doc()->TextBuffer().LineLength(0), int(line.size()) + 7);
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_EQ(Read(path), line + "<!---->\n");
}
