// The "XML Tree" tab as a user meets it in the editor: built when shown after
// the text changed, the labels and kinds it shows, the settings it follows,
// the element menu, expanding, and the way back to the text.

#include "EditorFixture.h"
#include "TextPointPrinting.h"
#include "WaitUntil.h"

#include "xml/XmlLineRows.h"
#include "output/OutputBar.h"
#include "resources/commands.h"
#include "textengine/TextView.h"
#include "xmltree/TreeRedraw.h"
#include "xmltree/XmlTreeModel.h"
#include "xmltree/XmlTreeView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QThreadPool>

namespace {

const QString kTree = QStringLiteral("XML Tree");
const QString kSource = QStringLiteral("Source");

COutputBar* Output()
{
    return TheMainFrame()->OutputWindow();
}

// Every shown row below parent, depth first, indented by two blanks a level.
void CollectLabels(const QAbstractItemModel& model, const QModelIndex& parent, int depth,
                   QStringList& into)
{
    // Walks the model and not the widget, so items in collapsed branches are listed too.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex item = model.index(row, 0, parent);
        into.append(QString(depth * 2, u' ') + item.data().toString());
        CollectLabels(model, item, depth + 1, into);
    }
}

QStringList Labels(const CXMLTreeView& tree)
{
    QStringList labels;
    // A view without a model gives an empty list, just like a model without rows; callers assert
    // the view itself beforehand.
    if (tree.TreeModel())
        CollectLabels(*tree.TreeModel(), {}, 0, labels);
    return labels;
}

QModelIndex Root(const CXMLTreeView& tree)
{
    return tree.TreeModel() ? tree.TreeModel()->index(0, 0) : QModelIndex();
}

// The shown item whose label is text, searched depth first.
QModelIndex Item(const CXMLTreeView& tree, const QString& text)
{
    const XmlTreeModel* model = tree.TreeModel();
    if (!model)
        return {};
    // A stack in place of recursion, starting from the single root item.
    std::vector<QModelIndex> pending{model->index(0, 0)};
    while (!pending.empty()) {
        const QModelIndex item = pending.back();
        pending.pop_back();
        if (item.data().toString() == text)
            return item;
        // Children are pushed last to first, so the first is popped next. Items come in document
        // order, and of several with the same label the first in the text is returned.
        for (int row = model->rowCount(item) - 1; row >= 0; --row)
            pending.push_back(model->index(row, 0, item));
    }
    // An invalid index counts as not expanded, so tests that need the item assert isValid first.
    return {};
}

void Select(CXMLTreeView& tree, const QModelIndex& item)
{
    // Makes the item current as well as selected and drops any earlier selection, so the branch
    // commands have one item to work on.
    tree.selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
}

// The element menu's entries, or none when no menu is open; closes it.
QStringList OpenMenu()
{
    QMenu* menu = TheMainFrame()->LastContextMenu();
    // The frame may still hold the last menu after it was closed, so a hidden one counts as none.
    if (!menu || !menu->isVisible())
        return {};
    QStringList entries;
    for (QAction* action : menu->actions())
        entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    // The texts are copied before this. Closing here matters to the next call, which would
    // otherwise find this menu still open and take its entries for a new one.
    menu->close();
    Settle();
    return entries;
}

void RightClick(CXMLTreeView& tree, const QPoint& at)
{
    // Built by hand and sent to the viewport, as the window system would after a right-click.
    // sendEvent is synchronous, so the handler has run by the time this returns.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree.viewport(), &event);
}

} // namespace

class XmlTreeViewTest : public EditorFixture
{
protected:
    // Opens a file of that text in the editor.
    void Open(const QByteArray& text, const QString& name = QStringLiteral("t.xml"))
    {
        Start({Write(name, text)});
    }

    // Shows the tree tab and waits for its build; null when there is none.
    static CXMLTreeView* ShowTree()
    {
        if (!Frame() || !Frame()->ShowView(Doc(), kTree))
            return nullptr;
        auto* tree = dynamic_cast<CXMLTreeView*>(Frame()->GetActiveView());
        if (!tree)
            return nullptr;
        // Ends at once when nothing is being built, as after a switch without an edit; otherwise
        // the tree read afterwards could be the old one or none.
        EXPECT_TRUE(WaitUntil([tree] { return !tree->IsBuilding(); }, 20000));
        Settle();
        return tree;
    }

    static const OutputRow* LatestXmlRow()
    {
        // The last row of the tab. ItemRow has no tab argument, so the XML tab has to be in front,
        // and an empty tab gives null rather than row -1.
        const int rows = Output()->RowCount(TabXmlOutput);
        return Output()->ShownTab() == TabXmlOutput && rows > 0 ? Output()->ItemRow(rows - 1)
                                                                 : nullptr;
    }
};

TEST_F(XmlTreeViewTest, TabBuildsOnFirstSwitchAndAgainOnlyAfterAnEdit)
{
    Open("<?xml version=\"1.0\"?>\n<a>\n  <b>\n    <c/>\n  </b>\n</a>\n");
    CTabBar* tabs = Frame()->ViewTabs();
    ASSERT_EQ(Tabs(Frame()), QStringList({kSource, kTree, QStringLiteral("Browser")}));

    tabs->SetCurSel(1);  // as a click on the tab does
    auto* tree = dynamic_cast<CXMLTreeView*>(Frame()->GetActiveView());
    ASSERT_NE(tree, nullptr);
    // Attached after the switch has started the build. BuildEnded comes through the event loop,
    // which has not run in between, so the first one is still counted.
    QSignalSpy builds(tree, &CXMLTreeView::BuildEnded);
    ASSERT_TRUE(WaitUntil([&] { return builds.count() == 1; }, 20000));
    EXPECT_EQ(Labels(*tree), QStringList({"<a>", "  <b>", "    <c>"}));
    // Only the root is open after a build.
    EXPECT_TRUE(tree->isExpanded(Root(*tree)));
    // The item is found although it is hidden in a collapsed branch, because Item searches the
    // model.
    EXPECT_FALSE(tree->isExpanded(Item(*tree, QStringLiteral("<b>"))));
    ASSERT_NE(LatestXmlRow(), nullptr);
    EXPECT_EQ(LatestXmlRow()->text, QStringLiteral("XML Validated."));  // the window trims
    EXPECT_EQ(LatestXmlRow()->image, int(ImageSuccess));
    EXPECT_EQ(Output()->RowCount(TabXmlOutput), 1);

    // Away and back without an edit: no second build may start, and the spy's count stays at 1.
    tabs->SetCurSel(0);
    tabs->SetCurSel(1);
    Settle();
    EXPECT_FALSE(tree->IsBuilding());
    EXPECT_EQ(builds.count(), 1);

    tabs->SetCurSel(0);
    // Row 2 is the line of "<b>", so text typed at its start becomes a child of a in front of b,
    // as the labels below show.
    View()->SetCursorPos({0, 2});
    QTest::keyClicks(View(), "<z/>");
    tabs->SetCurSel(1);
    ASSERT_TRUE(WaitUntil([&] { return builds.count() == 2; }, 20000));
    EXPECT_EQ(Labels(*tree), QStringList({"<a>", "  <z>", "  <b>", "    <c>"}));
}

TEST_F(XmlTreeViewTest, SwitchingLeavesTheFileAloneUnlessSavingBeforeASwitchIsOn)
{
    const QByteArray original = "<a>\n</a>\n";
    Open(original);  // a new profile
    const QString path = dir.filePath(QStringLiteral("t.xml"));
    // Row 1 is "</a>", so the buffer now reads "<z/></a>" there while the file still has the old
    // text.
    View()->SetCursorPos({0, 1});
    QTest::keyClicks(View(), "<z/>");
    CXMLTreeView* tree = ShowTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Labels(*tree), QStringList({"<a>", "  <z>"}));
    // The tree already shows z, so it was built from the buffer; the file is unchanged and the
    // document still counts as modified.
    EXPECT_EQ(Read(path), original);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_TRUE(Frame()->windowTitle().endsWith(QStringLiteral(" *")))
        << Frame()->windowTitle().toStdString();

    // The setting keeps its meaning for a profile that turned it on.
    theApp.saveOnSwitch = 1;
    // Back to the text and to the tree again, with no edit between: only the setting turned on
    // above can account for the saved file.
    ASSERT_TRUE(Frame()->ShowView(Doc(), kSource));
    ASSERT_NE(ShowTree(), nullptr);
    EXPECT_EQ(Read(path), "<a>\n<z/></a>\n");
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(XmlTreeViewTest, ItemsShowTheirKindsAsLabelsBoldAndIcons)
{
    Open("<?xml version=\"1.0\"?>\n"
         "<doc id=\"a&quot;b\" t='x&lt;y'>\n"
         "  <!--  a\r\n  note\t -->\n"
         "  <p>\n  a\tb  \n</p>\n"
         "  <![CDATA[ raw < ]]>\n"
         "  <?pi data?>\n"
         "</doc>\n");
    CXMLTreeView* tree = ShowTree();
    ASSERT_NE(tree, nullptr);
    // Entities are resolved, and values are shown in double quotes whatever the text used. The
    // comment loses its outer white space and its line break becomes one blank, which with the two
    // that follow makes three. In the text item the tab becomes a blank. CDATA and the processing
    // instruction show a name without their content, and the XML declaration has no item.
    EXPECT_EQ(Labels(*tree), QStringList({
                                 "<doc>",
                                 "  id=\"a\"b\"",
                                 "  t=\"x<y\"",
                                 "  a   note",
                                 "  <p>",
                                 "    a b",
                                 "  <#cdata-section>",
                                 "  <pi>",
                             }));
    const XmlTreeModel& model = *tree->TreeModel();
    struct Case
    {
        const char* label;
        int image;
        // Compared with IsElementRow, not with a font read from the view.
        bool bold;
    };
    // The CDATA item has the picture and the element flag of an ordinary element, though it is
    // none; the root has a picture of its own.
    for (const Case& c : {Case{"<doc>", XmlTreeModel::RootImage, true},
                          Case{"id=\"a\"b\"", XmlTreeModel::AttributeImage, false},
                          Case{"a   note", XmlTreeModel::CommentImage, false},
                          Case{"<p>", XmlTreeModel::ElementImage, true},
                          Case{"a b", XmlTreeModel::TextImage, false},
                          Case{"<#cdata-section>", XmlTreeModel::ElementImage, true}}) {
        const QModelIndex item = Item(*tree, QString::fromUtf8(c.label));
        ASSERT_TRUE(item.isValid()) << c.label;
        EXPECT_EQ(item.data(XmlTreeModel::ImageRole).toInt(), c.image) << c.label;
        EXPECT_EQ(model.IsElementRow(item), c.bold) << c.label;
    }
}

TEST_F(XmlTreeViewTest, SettingsChooseTheKindsShownAndAnUpdateRebuildsWithOnlyTheRootOpen)
{
    Open("<r a=\"1\">\n  <!--c-->\n  <e b=\"2\">t</e>\n  text\n</r>\n");
    CXMLTreeView* tree = ShowTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Labels(*tree),
              QStringList({"<r>", "  a=\"1\"", "  c", "  <e>", "    b=\"2\"", "    t", "  text"}));
    // Opens every branch, so that finding "<e>" closed after the first rebuild shows the expansion
    // was not carried over.
    tree->expandAll();

    struct Case
    {
        const char* name;
        // A pointer to the setting itself, so one loop can switch each in turn through theApp.
        int AppSettings::*setting;
        QStringList labels;
    };
    const Case cases[] = {
        {"attributes", &AppSettings::showAttributes, {"<r>", "  c", "  <e>", "    t", "  text"}},
        {"text", &AppSettings::showText, {"<r>", "  a=\"1\"", "  c", "  <e>", "    b=\"2\""}},
        {"comments", &AppSettings::showComments,
         {"<r>", "  a=\"1\"", "  <e>", "    b=\"2\"", "    t", "  text"}},
    };
    for (const Case& c : cases) {
        // One setting is off at a time; the end of the loop turns it on again, so the expected
        // labels do not depend on earlier cases.
        theApp.*c.setting = 0;
        // The options dialog's OK sends every view this update.
        QSignalSpy builds(tree, &CXMLTreeView::BuildEnded);
        // The hint 1 asks for a rebuild; the call with 0 further down leaves the tree as it is and
        // only takes up the font.
        tree->OnUpdate(nullptr, 1);
        ASSERT_TRUE(WaitUntil([&] { return builds.count() == 1; }, 20000)) << c.name;
        EXPECT_EQ(Labels(*tree), c.labels) << c.name;
        EXPECT_TRUE(tree->isExpanded(Root(*tree))) << c.name;
        EXPECT_FALSE(tree->isExpanded(Item(*tree, QStringLiteral("<e>")))) << c.name;
        theApp.*c.setting = 1;
    }

    // An update without a hint only applies the font.
    theApp.treeFont = QStringLiteral("DejaVu Serif");
    theApp.treeFontSize = 12;
    QSignalSpy builds(tree, &CXMLTreeView::BuildEnded);
    tree->OnUpdate(nullptr, 0);
    Settle();
    EXPECT_FALSE(tree->IsBuilding());
    EXPECT_EQ(builds.count(), 0);
    EXPECT_EQ(tree->font().family(), QStringLiteral("DejaVu Serif"));
    // Points become pixels by the view's own resolution: 12 points at 96 dots per inch are 12 * 96
    // / 72 = 16 pixels.
    EXPECT_EQ(tree->font().pixelSize(), qRound(12 * tree->logicalDpiY() / 72.0));
}

TEST_F(XmlTreeViewTest, LargerThan16KbAsksAboutEditingAndNoLeavesTheMenuOnlyOnTheRoot)
{
    // Rows end in LF, and the last one gets one too: the text is one byte
    // longer than the file.
    auto text = [](std::size_t size) -> QByteArray {
        // For 16384 the file has 16383 bytes: 13 here, 8 in the tail and 16362 of filler. The
        // buffer's added LF makes up the size asked for.
        QByteArray bytes = "<r>\n<e/>\n<!--";
        const QByteArray tail = "-->\n</r>";
        // Short rows: a long one would raise the question about splitting it.
        const qsizetype fill = qsizetype(size - 1) - bytes.size() - tail.size();
        // Every 80th byte is a line end. The filler is all inside one comment, so the tree has the
        // same three items at either size.
        for (qsizetype i = 0; i < fill; ++i)
            bytes += (i % 80 == 79) ? '\n' : 'x';
        return bytes + tail;
    };
    struct Case
    {
        std::size_t size;
        int editSetting;
        int answer;  // 0: not asked
        bool elementMenu;
    };
    // The first two cases lie on both sides of the limit: 16384 bytes do not ask, 16385 do. With
    // the setting off there is no question, and the element menu is missing as if the answer had
    // been No.
    const Case cases[] = {
        {16384, 1, 0, true},
        {16385, 1, Prompter::IdYes, true},
        {16385, 1, Prompter::IdNo, false},
        {16385, 0, 0, false},
    };
    Start();
    int at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", editXMLTree "
                                        << c.editSetting << ", answer " << c.answer);
        // A new file for each case, because the answer is remembered for a document and would
        // otherwise carry over to the next case.
        theApp.OpenDocumentFile(Write(QStringLiteral("q%1.xml").arg(++at), text(c.size)));
        Settle();
        // Checks the premise: one byte more or less would put a case on the wrong side of the
        // limit.
        ASSERT_EQ(SnapshotRows(Doc()->TextBuffer()).Text().size(), c.size);
        theApp.editXMLTree = c.editSetting;
        // The prompter keeps the messages of all cases, so each case counts from what was there
        // before it.
        const std::size_t asked = prompter.Messages().size();
        if (c.answer != 0)
            prompter.ExpectMessage(c.answer);
        CXMLTreeView* tree = ShowTree();
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(prompter.Messages().size(), asked + (c.answer != 0 ? 1 : 0));
        if (c.answer != 0) {
            EXPECT_EQ(prompter.Messages().back().text,
                      QStringLiteral("This file is larger than 16Kb. Enabling of editing the "
                                     "nodes in the XML Tree might take a few minutes to "
                                     "initialize. Click \"Yes\" to proceed or \"No\" to disable "
                                     "editing of nodes."));
            EXPECT_EQ(prompter.Messages().back().buttons, Prompter::YesNo);
            EXPECT_EQ(prompter.Messages().back().icon, Prompter::NoIcon);
        }
        // Either way the same tree.
        const QStringList labels = Labels(*tree);
        // The root, the empty element and the comment.
        EXPECT_EQ(labels.size(), 3);
        EXPECT_EQ(labels.mid(0, 2), QStringList({"<r>", "  <e>"}));
        // The root keeps its menu whatever the answer; only the items below it depend on it.
        EXPECT_TRUE(tree->HasNodeMenu(Root(*tree)));
        EXPECT_EQ(tree->HasNodeMenu(Item(*tree, QStringLiteral("<e>"))), c.elementMenu);

        // The answer holds for the document's later builds, as after an edit.
        QSignalSpy builds(tree, &CXMLTreeView::BuildEnded);
        // Rebuilds with no further answer queued, so the unchanged message count shows that the
        // question was not put again.
        tree->RebuildTree();
        ASSERT_TRUE(WaitUntil([&] { return builds.count() == 1; }, 20000));
        EXPECT_EQ(prompter.Messages().size(), asked + (c.answer != 0 ? 1 : 0));
        EXPECT_EQ(tree->HasNodeMenu(Item(*tree, QStringLiteral("<e>"))), c.elementMenu);
    }
}

TEST_F(XmlTreeViewTest, TextThatIsNotWellFormedLeavesTheTreeEmptyWithTheParsersReason)
{
    Open("<a>\n  <b>\n</a>\n");
    CXMLTreeView* tree = ShowTree();
    ASSERT_NE(tree, nullptr);
    // Not even the part before the error is shown; the reason goes to the output row instead.
    EXPECT_EQ(tree->model()->rowCount(), 0);
    const OutputRow* row = LatestXmlRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->image, int(ImageError));
    EXPECT_TRUE(row->text.contains(QStringLiteral("mismatch"))) << row->text.toStdString();
    EXPECT_EQ(row->line, 3);
    EXPECT_GT(row->column, 0);
    EXPECT_EQ(row->lineText, QStringLiteral("</a>"));
    EXPECT_EQ(row->document, Doc()->Serial());
}

TEST_F(XmlTreeViewTest, TheTreeOfADocumentWithAGrammarReportsWhatValidationSays)
{
    // Written before the document is opened, in the same folder, so that the relative name in its
    // DOCTYPE can be resolved.
    Write(QStringLiteral("t.dtd"), "<!ELEMENT a (b)>\n<!ELEMENT b EMPTY>\n");
    Open("<?xml version=\"1.0\"?>\n<!DOCTYPE a SYSTEM \"t.dtd\">\n<a>\n  <c/>\n</a>\n");
    ASSERT_TRUE(Run(ID_TOOLS_VALIDATE_FILE));
    ASSERT_TRUE(WaitUntil([] { return !Doc()->IsValidating(); }, 20000));
    Settle();
    // F8 lists every error; the first is on top.
    ASSERT_GT(Output()->RowCount(TabXmlOutput), 0);
    const OutputRow* row = Output()->ItemRow(0);
    ASSERT_NE(row, nullptr);
    // Copied, because the build below writes to the tab again and the row behind this pointer may
    // be gone by then.
    const QString verdict = row->text;
    EXPECT_TRUE(verdict.contains(QStringLiteral("No declaration for element c")))
        << verdict.toStdString();

    // The tree is shown, as the text is well-formed, and the row stays.
    CXMLTreeView* tree = ShowTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Labels(*tree), QStringList({"<a>", "  <c>"}));
    row = LatestXmlRow();
    ASSERT_NE(row, nullptr);
    // F8 may have listed several errors; the build leaves one row, with the text of the first.
    EXPECT_EQ(Output()->RowCount(TabXmlOutput), 1);
    EXPECT_EQ(row->text, verdict);
    EXPECT_EQ(row->image, int(ImageError));
    EXPECT_EQ(row->line, 4);

    // Made valid, the build says so as validation does.
    ASSERT_TRUE(Frame()->ShowView(Doc(), kSource));
    // Row 3 is "  <c/>" and x = 3 is the letter c. Replacing it with b gives the one child the DTD
    // asks for.
    View()->SetCursorPos({3, 3});
    QTest::keyClick(View(), Qt::Key_Delete);
    QTest::keyClick(View(), 'b');
    // The edit made the tree out of date, so this switch builds again and reports afresh.
    tree = ShowTree();
    ASSERT_NE(tree, nullptr);
    row = LatestXmlRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text, QStringLiteral("XML Validated."));
    EXPECT_EQ(row->image, int(ImageSuccess));
}

TEST_F(XmlTreeViewTest, OnlyElementItemsOpenTheElementMenu)
{
    Open("<r a=\"1\">\n  <e>t</e>\n  <!--c-->\n</r>\n");
    CXMLTreeView* tree = ShowTree();
    ASSERT_NE(tree, nullptr);
    // Items in closed branches have an empty visualRect, whose centre would not be on the item to
    // be clicked.
    tree->expandAll();
    Settle();
    // The texts as the actions hold them: "&" marks the access key, what follows the tab is the
    // key hint, and "-" is OpenMenu's sign for a separator.
    const QStringList elementMenu = {"Expand/Collapse\tDbl-Click", "E&xpand All",
                                     "Co&llapse All", "-", "&Go to Source\tEnter"};
    struct Case
    {
        const char* label;
        bool menu;
    };
    for (const Case& c : {Case{"<e>", true}, Case{"<r>", true}, Case{"a=\"1\"", false},
                          Case{"t", false}, Case{"c", false}}) {
        const QModelIndex item = Item(*tree, QString::fromUtf8(c.label));
        ASSERT_TRUE(item.isValid()) << c.label;
        RightClick(*tree, tree->visualRect(item).center());
        // A right-click selects the item under the mouse, menu or not.
        EXPECT_EQ(tree->selectionModel()->selectedIndexes().value(0), item) << c.label;
        EXPECT_EQ(OpenMenu(), c.menu ? elementMenu : QStringList()) << c.label;
    }

    // The context-menu key opens the selected item's menu.
    Select(*tree, Item(*tree, QStringLiteral("<e>")));
    // Sent without a position, so the menu has to come from the selection and not from a point
    // under the mouse.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, {}, {});
    QCoreApplication::sendEvent(tree->viewport(), &key);
    EXPECT_EQ(OpenMenu(), elementMenu);

    // Empty space below the items: no menu, and the selection stays.
    const QModelIndex selected = tree->selectionModel()->selectedIndexes().value(0);
    // Three pixels above the bottom edge, well below the last of the five short rows.
    RightClick(*tree, QPoint(5, tree->viewport()->height() - 3));
    EXPECT_EQ(OpenMenu(), QStringList());
    EXPECT_EQ(tree->selectionModel()->selectedIndexes().value(0), selected);
}

TEST_F(XmlTreeViewTest, ExpandAllAndCollapseAllWorkOnTheSelectedBranch)
{
    Open("<r>\n  <a><b><c/></b></a>\n  <d><e/></d>\n</r>\n");
    CXMLTreeView* tree = ShowTree();
    ASSERT_NE(tree, nullptr);
    // Looks the item up anew on each call. A label that is not in the tree counts as closed, so
    // the labels must be spelt as the tree shows them.
    auto open = [tree](const char* label) {
        return tree->isExpanded(Item(*tree, QString::fromUtf8(label)));
    };

    // Nothing selected: nothing happens, and redraw is back on.
    tree->selectionModel()->clear();
    // The command still counts as run when nothing is selected; the checks below make sure that
    // leaving early also turned redraw on again.
    ASSERT_TRUE(Run(ID_XML_TREE_EXPAND_ALL));
    EXPECT_FALSE(open("<a>"));
    EXPECT_FALSE(open("<d>"));
    EXPECT_TRUE(tree->updatesEnabled());
    // Every object that turned redraw off must be gone; one left over would leave the tree without
    // repainting.
    EXPECT_EQ(TreeRedrawOff::Nesting(), 0);

    Select(*tree, Item(*tree, QStringLiteral("<a>")));
    ASSERT_TRUE(Run(ID_XML_TREE_EXPAND_ALL));
    EXPECT_TRUE(open("<a>"));
    EXPECT_TRUE(open("<b>"));
    // The neighbouring branch stays closed: only the selected item and what is below it are
    // opened.
    EXPECT_FALSE(open("<d>"));
    EXPECT_TRUE(tree->updatesEnabled());
    EXPECT_TRUE(TheMainFrame()->StatusMessage().startsWith(
        QStringLiteral("Expand All operation took ")));
    EXPECT_TRUE(TheMainFrame()->StatusMessage().endsWith(QStringLiteral(" ms.")));

    Select(*tree, Root(*tree));
    ASSERT_TRUE(Run(ID_XML_TREE_EXPAND_ALL));
    EXPECT_TRUE(open("<d>"));
    Select(*tree, Item(*tree, QStringLiteral("<a>")));
    ASSERT_TRUE(Run(ID_XML_TREE_COLLAPSE_ALL));
    EXPECT_FALSE(open("<a>"));
    // The tree keeps the open state of hidden items too, so this shows that b itself was closed
    // and not just put out of sight by a.
    EXPECT_FALSE(open("<b>"));
    EXPECT_TRUE(open("<d>"));
    EXPECT_TRUE(TheMainFrame()->StatusMessage().startsWith(
        QStringLiteral("Collapse All operation took ")));

    // Expand/Collapse toggles the one item.
    ASSERT_TRUE(Run(ID_XML_TREE_EXPAND_COLLAPSE));
    EXPECT_TRUE(open("<a>"));
    // After Collapse All below a was closed as well, and the toggle opens one level only, so b
    // stays closed.
    EXPECT_FALSE(open("<b>"));
    ASSERT_TRUE(Run(ID_XML_TREE_EXPAND_COLLAPSE));
    EXPECT_FALSE(open("<a>"));

    // The node-editing commands are there and change nothing.
    auto enabled = [](int id) {
        // The enabled state is brought up to date first; read straight from the action it could
        // date from an earlier selection.
        QAction* action = TheMainFrame()->Commands().Action(id);
        TheMainFrame()->Commands().UpdateAction(action);
        return action->isEnabled();
    };
    const QStringList before = Labels(*tree);
    EXPECT_FALSE(enabled(ID_XML_TREE_EDIT_NAME));
    EXPECT_FALSE(enabled(ID_XML_TREE_EDIT_ELEMENT_NAME));
    EXPECT_TRUE(enabled(ID_XML_TREE_INSERT_ELEMENT));
    EXPECT_TRUE(Run(ID_XML_TREE_INSERT_ELEMENT));
    EXPECT_TRUE(Run(ID_XML_TREE_EDIT_VALUE));
    EXPECT_EQ(Labels(*tree), before);
}

TEST_F(XmlTreeViewTest, ExpandAllAsksFirstWhenTheBranchIsHuge)
{
    // 100001 children of the root, one to a row. The text is also far past 16 KB, so the size
    // question comes before the one about expanding.
    QByteArray text = "<r>";
    for (int i = 0; i < 100001; ++i)
        text += "<e/>\n";
    Open(text + "</r>");
    prompter.ExpectMessage(Prompter::IdYes);  // the 16 KB question
    CXMLTreeView* tree = ShowTree();
    ASSERT_NE(tree, nullptr);
    Select(*tree, Root(*tree));
    // A build leaves the root open, so it is closed here; otherwise isExpanded could not tell
    // whether the command did anything.
    tree->collapse(Root(*tree));

    prompter.ExpectMessage(Prompter::IdNo);
    ASSERT_TRUE(Run(ID_XML_TREE_EXPAND_ALL));
    // The number in the question counts the items below the selected one and not the root itself,
    // which would make 100002.
    EXPECT_TRUE(prompter.Messages().back().text.contains(QStringLiteral("100001")));
    EXPECT_EQ(prompter.Messages().back().buttons, Prompter::YesNo);
    EXPECT_FALSE(tree->isExpanded(Root(*tree)));

    prompter.ExpectMessage(Prompter::IdYes);
    ASSERT_TRUE(Run(ID_XML_TREE_EXPAND_ALL));
    EXPECT_TRUE(tree->isExpanded(Root(*tree)));
}

TEST_F(XmlTreeViewTest, EnterGoesToTheStartTagOfTheItemInTheText)
{
    Open("<r>\n"
         "  <a x=\"1\">one</a><a>two</a>\n"
         "  <b\n"
         "     y=\"2\"/>\n"
         "</r>\n");
    CXMLTreeView* tree = ShowTree();
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    struct Case
    {
        const char* label;
        TextPoint caret;
    };
    // An attribute leads to the start tag of its element: x to {2, 1}, and y to {2, 2} although it
    // is written a row lower. A text item does the same. In row 1 the first a element takes 2
    // blanks and 16 characters, so the one holding "two" starts at x = 18.
    for (const Case& c : {Case{"<r>", {0, 0}}, Case{"x=\"1\"", {2, 1}}, Case{"two", {18, 1}},
                          Case{"y=\"2\"", {2, 2}}}) {
        // Enter has switched to the text in the pass before, so each pass has to bring the tree
        // back first.
        if (!Frame()->ShowView(Doc(), kTree))
            FAIL() << c.label;
        tree->expandAll();
        const QModelIndex item = Item(*tree, QString::fromUtf8(c.label));
        ASSERT_TRUE(item.isValid()) << c.label;
        Select(*tree, item);
        QTest::keyClick(tree, Qt::Key_Return);
        EXPECT_EQ(Frame()->GetActiveView(), View()) << c.label;
        EXPECT_EQ(Frame()->ViewTabs()->GetTabText(Frame()->ViewTabs()->GetCurSel()), kSource)
            << c.label;
        ASSERT_NE(View(), nullptr);
        EXPECT_EQ(View()->CursorPos(), c.caret) << c.label;
    }

    // From the element menu as well.
    ASSERT_TRUE(Frame()->ShowView(Doc(), kTree));
    Select(*tree, Item(*tree, QStringLiteral("<b>")));
    ASSERT_TRUE(Run(ID_XML_TREE_GO_TO_SOURCE));
    EXPECT_EQ(View()->CursorPos(), TextPoint({2, 2}));
}

TEST_F(XmlTreeViewTest, SwitchingBackStopsABuildAndTheNextSwitchBuildsAgain)
{
    // 20000 items, so that the build should still be going on when the test switches away from it.
    QByteArray text = "<r>\n";
    for (int i = 0; i < 20000; ++i)
        text += "  <item n=\"" + QByteArray::number(i) + "\">some text</item>\n";
    Open(text + "</r>\n");
    prompter.ExpectMessage(Prompter::IdNo);
    // ShowView directly and not ShowTree, which would wait for the build to end.
    ASSERT_TRUE(Frame()->ShowView(Doc(), kTree));
    auto* tree = dynamic_cast<CXMLTreeView*>(Frame()->GetActiveView());
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->IsBuilding());
    QSignalSpy builds(tree, &CXMLTreeView::BuildEnded);
    ASSERT_TRUE(Frame()->ShowView(Doc(), kSource));
    EXPECT_FALSE(tree->IsBuilding());
    // The worker has to be finished and its posts delivered before a count of 0 means anything;
    // checked sooner, a late result would go unnoticed.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    Settle();
    EXPECT_EQ(builds.count(), 0);
    EXPECT_EQ(Output()->RowCount(TabXmlOutput), 0);

    // The large-file question was answered for this document already.
    ASSERT_TRUE(Frame()->ShowView(Doc(), kTree));
    EXPECT_TRUE(tree->IsBuilding());
    // The stopped build added nothing to this count, so the 1 belongs to the second build, which
    // has to show the whole document.
    ASSERT_TRUE(WaitUntil([&] { return builds.count() == 1; }, 20000));
    EXPECT_EQ(tree->TreeModel()->rowCount(Root(*tree)), 20000);
}

TEST_F(XmlTreeViewTest, AFileChangedOutsideRebuildsTheShownTree)
{
    Open("<a><b/></a>");
    CXMLTreeView* tree = ShowTree();
    ASSERT_NE(tree, nullptr);
    // Made after ShowTree has waited for the first build, so the count covers only what the change
    // on disk sets off.
    QSignalSpy builds(tree, &CXMLTreeView::BuildEnded);
    Write(QStringLiteral("t.xml"), "<z><y/></z>");  // as another program would
    // No tab is switched here: the tree in front has to rebuild by itself once the new text is
    // loaded.
    ASSERT_TRUE(WaitUntil([&] { return builds.count() == 1; }, 20000));
    EXPECT_EQ(Labels(*tree), QStringList({"<z>", "  <y>"}));
    EXPECT_EQ(Frame()->GetActiveView(), tree);
}
