#pragma once
// The document as a tree of its elements, attributes, text and comments: a
// read-only snapshot of the text, built off the window's thread when the
// view is shown after the text changed, and a way back to the text from any
// item.

#include "framework/View.h"
#include "xmltree/XmlTreeFilter.h"

#include <QElapsedTimer>
#include <QTreeView>

#include <memory>
#include <optional>

class COrvaneDoc;
class XmlTreeBuild;
class XmlNodeIndex;
struct OutputRow;
class QProgressBar;
class QTimer;
class XmlTreeModel;

class CXMLTreeView : public QTreeView, public CView
{
    Q_OBJECT

public:
    explicit CXMLTreeView(QWidget* parent = nullptr);
    ~CXMLTreeView() override;

    static QString ClassName() { return QStringLiteral("CXMLTreeView"); }
    QString ViewClassName() const override { return ClassName(); }
    QWidget* ViewWidget() override { return this; }
    COrvaneDoc* Document() const;

    void OnUpdate(CView* sender, int hint) override;
    void OnDocumentClosing() override;
    void RebuildFromDocument() override { RebuildTree(); }

    // Empties the tree and builds it again from the document's text; the
    // tree appears when the build is done.
    void RebuildTree();
    bool IsBuilding() const;
    // Whether this build keeps its nodes for editing; when not, only the root
    // item has a node menu.
    bool EditEnabled() const { return m_editEnabled; }
    // The tree font of the settings at the screen's resolution.
    void ApplyTreeFont();
    // Null while there is no tree.
    XmlTreeModel* TreeModel() const { return m_model.get(); }
    // A longer text asks first whether the nodes are kept for editing.
    static constexpr std::size_t kEditQuestionBytes = 16384;

    void ExpandCollapse();
    void ExpandAll();
    void CollapseAll();
    // Shows the text with the caret at the selected item's start tag; false
    // when nothing is selected or the text cannot be shown.
    bool GoToSource();
    bool HasNodeMenu(const QModelIndex& index) const;

Q_SIGNALS:
    // A build ended with a tree or an error row; a cancelled one says nothing.
    void BuildEnded();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void AddCommands();
    void Finish(std::shared_ptr<const XmlNodeIndex> index, std::shared_ptr<OutputRow> row);
    void SetModel(std::unique_ptr<XmlTreeModel> model);
    void ShowProgress();
    void EndProgress();
    void ExpandOrCollapseAll(bool expand);
    void ExpandBelow(const QModelIndex& item);
    void CollapseBelow(const QModelIndex& index);
    QModelIndex SelectedItem() const;

    std::unique_ptr<XmlTreeModel> m_empty;
    std::unique_ptr<XmlTreeModel> m_model;
    XmlTreeBuild* m_build = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_progressTimer = nullptr;
    QElapsedTimer m_buildClock;
    XmlTreeFilter m_filter;
    bool m_editEnabled = true;
    // The answer to the large-file question, once given.
    std::optional<bool> m_editAnswer;
};
