// The tree's rows as a view reads them from the model: labels, icons, bold
// rows and nesting of a small document, each kind switched off, and a node
// with very many children.

#include "xml/XmlNodeIndexBuilder.h"
#include "xmltree/XmlTreeModel.h"

#include "CaseName.h"

#include <QAbstractItemModelTester>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Builds small XML texts into an index, puts a tree model with a filter on top and compares what
// the model reports with expected rows. Walk flattens the tree into lines of text, so nesting,
// icon, bold state and label are checked in one comparison. The later tests change the filter on a
// live model and go back and forth between nodes and rows under a very wide root.
std::shared_ptr<const XmlNodeIndex> IndexOf(const std::string& text)
{
    XmlNodeIndexResult result = BuildXmlNodeIndex(QByteArray::fromStdString(text), QString());
    if (!result.index)
        ADD_FAILURE() << result.error.reason.toStdString();
    return std::make_shared<const XmlNodeIndex>(std::move(*result.index));
}

// One line a row: indent by depth, the icon number, '*' when bold, the label.
void Walk(const XmlTreeModel& model, const QModelIndex& parent, int depth, QStringList& rows)
{
    // Parents come before their children, so the list reads in document order. An attribute of
    // <item> sits at depth 2 with icon 2 and is not bold, which gives "  2 n="1"".
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex item = model.index(row, 0, parent);
        rows << QString(depth, u' ') + QString::number(item.data(XmlTreeModel::ImageRole).toInt())
                + (model.IsElementRow(item) ? u"*" : u" ") + item.data().toString();
        Walk(model, item, depth + 1, rows);
    }
}

QStringList Rows(const XmlTreeModel& model)
{
    QStringList rows;
    Walk(model, {}, 0, rows);
    return rows;
}

// The line break in the comment and the tab in the text each become one space in a label. Runs are
// not collapsed: the break and five spaces after "a" show as six spaces. Whitespace between the
// elements gets no row.
const char* const kDocument = R"(<?xml version="1.0"?>
<!-- outside the root: not part of the tree -->
<doc id="d1" title='say "hi"'>
  <!-- a
     note -->
  <item n="1">
    first	one
  </item>
  <![CDATA[raw <b>]]>
  <?pi data?>
  <empty/>
  tail
</doc>
)";

struct FilterCase
{
    const char* name;
    // The flags are attributes, text and comments, in that order; {} shows all three. CDATA and
    // processing instructions have no flag and stay in "elements_only".
    XmlTreeFilter filter;
    QStringList rows;
};
using CaseNaming::PrintTo;

class XmlTreeModelRows : public testing::TestWithParam<FilterCase>
{
};

TEST_P(XmlTreeModelRows, ShowOnlyTheKindsSwitchedOn)
{
    XmlTreeModel model(IndexOf(kDocument), GetParam().filter);
    // Fatal mode aborts the run as soon as the model breaks a rule of QAbstractItemModel, even if
    // the rows would compare equal.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(Rows(model), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Filters, XmlTreeModelRows, testing::Values(
    FilterCase{"everything", {},
        {"0*<doc>", " 2 id=\"d1\"", " 2 title=\"say \"hi\"\"", " 3 a      note", " 1*<item>",
         "  2 n=\"1\"", "  4 first one", " 1*<#cdata-section>", " 1*<pi>", " 1*<empty>",
         " 4 tail"}},
    FilterCase{"no_attributes", {false, true, true},
        {"0*<doc>", " 3 a      note", " 1*<item>", "  4 first one", " 1*<#cdata-section>",
         " 1*<pi>", " 1*<empty>", " 4 tail"}},
    FilterCase{"no_text", {true, false, true},
        {"0*<doc>", " 2 id=\"d1\"", " 2 title=\"say \"hi\"\"", " 3 a      note", " 1*<item>",
         "  2 n=\"1\"", " 1*<#cdata-section>", " 1*<pi>", " 1*<empty>"}},
    FilterCase{"no_comments", {true, true, false},
        {"0*<doc>", " 2 id=\"d1\"", " 2 title=\"say \"hi\"\"", " 1*<item>", "  2 n=\"1\"",
         "  4 first one", " 1*<#cdata-section>", " 1*<pi>", " 1*<empty>", " 4 tail"}},
    FilterCase{"elements_only", {false, false, false},
        {"0*<doc>", " 1*<item>", " 1*<#cdata-section>", " 1*<pi>", " 1*<empty>"}}),
    CaseName<FilterCase>);

TEST(XmlTreeModel, ChangingTheFilterResetsTheRows)
{
    XmlTreeModel model(IndexOf("<r a='1'><b/>t</r>"));
    // Attached before SetFilter, so the tester also follows the reset.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex root = model.index(0, 0);
    // The attribute, <b> and the text "t" are one row each.
    ASSERT_EQ(model.rowCount(root), 3);
    model.SetFilter({false, false, true});
    // A reset invalidates earlier indexes, so from here on they are fetched anew and root is not
    // used again.
    EXPECT_EQ(Rows(model), (QStringList{"0*<r>", " 1*<b>"}));
    EXPECT_FALSE(model.hasChildren(model.index(0, 0, model.index(0, 0))));
    EXPECT_FALSE(model.IndexOf(1).isValid()) << "the hidden attribute has no row";
    // Node numbers do not change with the filter: <b> stays node 2, though its row moves from 1 to
    // 0 once the attribute is hidden.
    EXPECT_EQ(model.IndexOf(2), model.index(0, 0, model.index(0, 0)));
}

// A quadratic walk over a node's children would take hours here.
TEST(XmlTreeModel, NodeWithAHundredThousandChildren)
{
    constexpr int kChildren = 100000;
    std::string text = "<r>";
    for (int i = 0; i < kChildren; ++i)
        text += "<a/>x";
    text += "</r>";
    // Text is switched off, so every second child is hidden and rows differ from child positions:
    // row 1 is the third child of <r>.
    XmlTreeModel model(IndexOf(text), {true, false, true});

    const QModelIndex root = model.index(0, 0);
    ASSERT_EQ(model.rowCount(root), kChildren);
    for (int row = 0; row < kChildren; ++row) {
        const QModelIndex child = model.index(row, 0, root);
        // Parent, node and row lookups run once for each child, so a lookup that scans the
        // siblings would make the loop quadratic.
        ASSERT_EQ(model.parent(child), root);
        ASSERT_EQ(model.IndexOf(model.NodeAt(child)).row(), row);
        ASSERT_FALSE(model.hasChildren(child));
    }
    EXPECT_EQ(model.index(kChildren - 1, 0, root).data().toString(), QStringLiteral("<a>"));
    // One past the last row must give an invalid index, although <r> has more children than rows.
    EXPECT_FALSE(model.index(kChildren, 0, root).isValid());
}

}  // namespace
