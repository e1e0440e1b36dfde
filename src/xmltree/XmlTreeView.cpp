/*
 * Shows a document's XML as a read-only tree and lets the user open, close and trace its items
 * back to the text. RebuildTree clears the view, takes a snapshot of the text and starts a
 * background build; Finish then puts a new model in place and reports the result row. While a
 * build runs, a timer drives ShowProgress, and EndProgress must follow however the build ends, so
 * that the cursor, bar and busy message go away. With no tree, m_model is null and the view shows
 * m_empty instead, so code that reads m_model relies on a valid item or checks the pointer first.
 */
#include "xmltree/XmlTreeView.h"

#include "document/DocumentServices.h"
#include "document/OrvaneDoc.h"
#include "xml/XmlLineRows.h"
#include "xml/XmlResultRow.h"
#include "framework/OutputSink.h"
#include "framework/Prompter.h"
#include "resources/commands.h"
#include "xmltree/TreeRedraw.h"
#include "xmltree/XmlStartTag.h"
#include "xmltree/XmlTreeBuild.h"
#include "xmltree/XmlTreeItemDelegate.h"
#include "xmltree/XmlTreeModel.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Expanding more items than this at once asks first: each one shown costs
// memory and time.
constexpr int kExpandAllQuestionItems = 100000;
// Builds that end sooner show no progress.
constexpr int kProgressDelayMs = 250;

// The address serves only as a key for showBusy, different from the view pointer that build
// messages are given under.
const void* const kExpandTimeOwner = &kExpandAllQuestionItems;

std::unique_ptr<XmlTreeModel> EmptyModel()
{
    return std::make_unique<XmlTreeModel>(std::make_shared<const XmlNodeIndex>());
}

} // namespace

CXMLTreeView::CXMLTreeView(QWidget* parent) : QTreeView(parent), m_empty(EmptyModel())
{
    setFrameShape(QFrame::NoFrame);
    setHeaderHidden(true);
    // Lets the view take one row's height for all of them instead of measuring each, which matters
    // with very many rows.
    setUniformRowHeights(true);
    setAnimated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setItemDelegate(new XmlTreeItemDelegate(this));
    setIconSize(QSize(16, 16));
    header()->setStretchLastSection(false);
    // The column grows with its labels instead of being cut to the window, so long ones can be
    // scrolled to.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setModel(m_empty.get());

    m_build = new XmlTreeBuild(
        [this](XmlTreeBuild::Outcome outcome) {
            Finish(std::move(outcome.index), std::move(outcome.row));
        },
        this);
    // A child of the viewport, so it lies over the tree's area and takes no room in a layout.
    m_progress = new QProgressBar(viewport());
    m_progress->setRange(0, 100);
    m_progress->setFormat(tr("Building the tree... %p%"));
    m_progress->hide();
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    connect(m_progressTimer, &QTimer::timeout, this, &CXMLTreeView::ShowProgress);
    AddCommands();
    ApplyTreeFont();
}

CXMLTreeView::~CXMLTreeView()
{
    EndProgress();
    // The view lets go of the models before they go.
    setModel(nullptr);
}

COrvaneDoc* CXMLTreeView::Document() const
{
    return COrvaneDoc::Of(GetDocument());
}

void CXMLTreeView::AddCommands()
{
    OnCommand(ID_XML_TREE_EXPAND_COLLAPSE, [this] { ExpandCollapse(); });
    OnCommand(ID_XML_TREE_EXPAND_ALL, [this] { ExpandAll(); });
    OnCommand(ID_XML_TREE_COLLAPSE_ALL, [this] { CollapseAll(); });
    OnCommand(ID_XML_TREE_GO_TO_SOURCE, [this] { GoToSource(); });
    // Going to the source needs a selected item, so the command is offered only while there is
    // one.
    CCmdTarget::OnUpdate(ID_XML_TREE_GO_TO_SOURCE,
             [this](CCmdUI& cmdUI) { cmdUI.Enable(SelectedItem().isValid()); });
    // The tree is read-only: the node-editing commands are there and do
    // nothing; two of them are never offered at all.
    for (int id : {ID_XML_TREE_EDIT_VALUE, ID_XML_TREE_INSERT_ATTRIBUTE,
                   ID_XML_TREE_INSERT_COMMENT, ID_XML_TREE_INSERT_TEXT, ID_XML_TREE_EDIT_COMMENT,
                   ID_XML_TREE_INSERT_ELEMENT, ID_XML_TREE_EDIT_TEXT})
        OnCommand(id, [] {});
    for (int id : {ID_XML_TREE_EDIT_NAME, ID_XML_TREE_EDIT_ELEMENT_NAME})
        CCmdTarget::OnUpdate(id, [](CCmdUI& cmdUI) { cmdUI.Enable(false); });
}

void CXMLTreeView::OnUpdate(CView*, int hint)
{
    ApplyTreeFont();
    // A zero hint only refreshes the font and repaints; any other value means the tree must be
    // built again.
    if (hint != 0)
        RebuildTree();
    viewport()->update();
}

void CXMLTreeView::OnDocumentClosing()
{
    m_build->Cancel();
    EndProgress();
}

void CXMLTreeView::ApplyTreeFont()
{
    const AppSettings* settings = TheDocumentServices().settings;
    if (!settings)
        return;
    QFont font(settings->treeFont);
    const double dpi = logicalDpiY();
    // Points become pixels at the screen's resolution: size 9 at 96 dpi gives 9 * 96 / 72 = 12.
    // The lower bound of 1 keeps a tiny or zero setting from giving a pixel size Qt rejects.
    font.setPixelSize(std::max(1, int(std::lround(settings->treeFontSize * dpi / 72.0))));
    font.setWeight(QFont::Normal);
    // OnUpdate comes here each time, so an unchanged font is not set again, which would cost a
    // needless layout.
    if (font != this->font())
        setFont(font);
}

bool CXMLTreeView::IsBuilding() const
{
    return m_build->IsRunning();
}

void CXMLTreeView::SetModel(std::unique_ptr<XmlTreeModel> model)
{
    // Qt makes a new selection model for a new model and leaves the old one to the caller. Setting
    // the same model again, as with m_empty twice in a row, keeps the selection model, so the two
    // are compared before deleting.
    QItemSelectionModel* oldSelection = selectionModel();
    setModel(model ? model.get() : m_empty.get());
    if (oldSelection != selectionModel())
        delete oldSelection;
    // Assigned last: this destroys the former model, which the view must have let go of by then.
    m_model = std::move(model);
}

void CXMLTreeView::RebuildTree()
{
    // Cancelled here and not left to Start, so that an earlier run also ends when there is no
    // document to build from.
    m_build->Cancel();
    EndProgress();
    SetModel(nullptr);
    COrvaneDoc* document = Document();
    if (!document)
        return;
    const DocumentServices& services = TheDocumentServices();
    // Starts out empty with the document's line end, so there is something to build from if the
    // snapshot fails.
    RowsText rows(LineEndString(document->TextBuffer().LineEndStyle()));
    try {
        rows = SnapshotRows(document->TextBuffer());
    } catch (const std::bad_alloc&) {
        // Goes on with no text, which fails to parse as an empty one does.
        if (services.reportError)
            services.reportError(tr("Unexpected error occurred while loading text buffer."));
    }
    // Without settings, editing counts as enabled.
    m_editEnabled = !services.settings || services.settings->editXMLTree != 0;
    // Either answer builds the same tree the same way: the answer decides
    // only which items offer the node menu. It is asked once while the
    // document is open, not again after every edit.
    if (m_editEnabled && rows.Text().size() > kEditQuestionBytes) {
        // Any answer other than No enables editing.
        if (!m_editAnswer)
            m_editAnswer =
                ThePrompter().MessageBox(
                    tr("This file is larger than 16Kb. Enabling of editing the nodes in the XML "
                       "Tree might take a few minutes to initialize. Click \"Yes\" to proceed "
                       "or \"No\" to disable editing of nodes."),
                    Prompter::YesNo, Prompter::NoIcon)
                != Prompter::IdNo;
        m_editEnabled = *m_editAnswer;
    }
    // Fixed when the build starts; Finish gives this filter to the model even if the settings
    // change meanwhile.
    m_filter = services.settings ? XmlTreeFilter::FromSettings(*services.settings) : XmlTreeFilter();
    // The rows are moved away here, so their size has to be read before this.
    m_build->Start(std::move(rows), document->GetPathName(), document->Serial());
    m_buildClock.start();
    viewport()->setCursor(Qt::BusyCursor);
    if (services.showBusy)
        services.showBusy(this, tr("Building the XML tree of %1...").arg(document->GetTitle()));
    m_progressTimer->start();
}

void CXMLTreeView::Finish(std::shared_ptr<const XmlNodeIndex> index, std::shared_ptr<OutputRow> row)
{
    EndProgress();
    OutputSink* output = TheDocumentServices().output;
    // Without an index the view keeps the empty model RebuildTree set, and only the error row is
    // added.
    if (index) {
        SetModel(std::make_unique<XmlTreeModel>(std::move(index), m_filter));
        // Opens the root, so its children show at once.
        expand(m_model->index(0, 0));
        if (output) {
            output->ClearTab(TabXmlOutput, true);
            // A tree without a row had nothing to validate beyond being well-formed, so it gets
            // the plain validated row.
            output->AddRow(row ? std::make_unique<OutputRow>(std::move(*row))
                               : XmlValidatedRow());
        }
    } else if (row && output) {
        output->AddRow(std::make_unique<OutputRow>(std::move(*row)));
    }
    // Sent for a built tree and for a failed one; the places here that cancel a build do not send
    // it.
    Q_EMIT BuildEnded();
}

void CXMLTreeView::ShowProgress()
{
    // Stops the timer for a run that ended without coming through Finish.
    if (!m_build->IsRunning()) {
        EndProgress();
        return;
    }
    // With a tick every 100 ms and a delay of 250, the bar first appears at about the third tick.
    if (m_buildClock.elapsed() < kProgressDelayMs)
        return;
    m_progress->setValue(int(m_build->Progress() * 100));
    const QRect area = viewport()->rect();
    // Three fifths of the view, 400 pixels at most: 500 gives 300, while 1000 would give 600 and
    // is held to 400. Worked out at each tick, so the bar follows a resized view.
    const int width = std::min(area.width() * 3 / 5, 400);
    const int height = m_progress->sizeHint().height();
    m_progress->setGeometry(area.center().x() - width / 2, area.center().y() - height / 2, width,
                            height);
    m_progress->show();
}

// Takes back what RebuildTree and ShowProgress set up. It may also be called with no build going,
// as RebuildTree does before its first one.
void CXMLTreeView::EndProgress()
{
    m_progressTimer->stop();
    m_progress->hide();
    viewport()->unsetCursor();
    const auto& showBusy = TheDocumentServices().showBusy;
    if (showBusy)
        showBusy(this, QString());
}

QModelIndex CXMLTreeView::SelectedItem() const
{
    const QItemSelectionModel* selection = selectionModel();
    // A view without a model has no selection model either.
    if (!selection)
        return {};
    const QModelIndexList selected = selection->selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.front();
}

void CXMLTreeView::ExpandCollapse()
{
    const QModelIndex item = SelectedItem();
    {
        // The block ends the guard before scrollTo, so updates can be on again when the view
        // moves.
        TreeRedrawOff off(*this);
        if (item.isValid())
            setExpanded(item, !isExpanded(item));
    }
    if (item.isValid())
        scrollTo(item);
}

void CXMLTreeView::ExpandAll()
{
    ExpandOrCollapseAll(true);
}

void CXMLTreeView::CollapseAll()
{
    ExpandOrCollapseAll(false);
}

void CXMLTreeView::ExpandOrCollapseAll(bool expand)
{
    QElapsedTimer timer;
    timer.start();
    const QModelIndex item = SelectedItem();
    // Only expanding asks, and only above the limit: exactly 100000 items below go ahead unasked.
    // Any answer but Yes leaves the tree as it was.
    if (expand && item.isValid() && m_model
        && m_model->Index().DescendantCount(m_model->NodeAt(item)) > kExpandAllQuestionItems
        && ThePrompter().MessageBox(
               tr("This item has %1 items below it. Showing all of them may take a while and "
                  "much memory. Do you want to expand them all?")
                   .arg(m_model->Index().DescendantCount(m_model->NodeAt(item))),
               Prompter::YesNo, Prompter::IconQuestion)
            != Prompter::IdYes)
        return;
    {
        TreeRedrawOff off(*this);
        if (item.isValid()) {
            if (expand)
                ExpandBelow(item);
            else
                CollapseBelow(item);
        }
    }
    if (!item.isValid())
        return;
    scrollTo(item);
    const auto& showBusy = TheDocumentServices().showBusy;
    if (!showBusy)
        return;
    const QString text = (expand ? tr("Expand All operation took ")
                                 : tr("Collapse All operation took "))
        + QString::number(timer.elapsed()) + tr(" ms.");
    showBusy(kExpandTimeOwner, text);
    // The view is the timer's context, so the call is dropped if the view is destroyed first. The
    // service is fetched again when the timer fires, not kept from now.
    QTimer::singleShot(5000, this, [] {
        if (const auto& show = TheDocumentServices().showBusy)
            show(kExpandTimeOwner, QString());
    });
}

// Needs a valid item of m_model.
void CXMLTreeView::ExpandBelow(const QModelIndex& item)
{
    // While a layout is pending, opening an item only records it: the whole
    // branch is laid out once. Only items with rows below them are opened,
    // found in the index rather than by listing every row's children.
    scheduleDelayedItemsLayout();
    const XmlNodeIndex& index = m_model->Index();
    const int first = m_model->NodeAt(item);
    // Nodes are numbered in document order, so a branch is one unbroken range: node 5 with 3
    // descendants covers 5 to 8.
    const int last = first + index.DescendantCount(first);
    for (int node = first; node <= last; ++node) {
        const XmlNodeKind kind = index.Kind(node);
        if (kind == XmlNodeKind::Attribute || kind == XmlNodeKind::Text
            || kind == XmlNodeKind::Comment || index.DescendantCount(node) == 0)
            continue;
        // The filter can hide a node or everything below it, so an element with nothing but hidden
        // attributes is not opened.
        const QModelIndex at = m_model->IndexOf(node);
        if (at.isValid() && m_model->hasChildren(at))
            expand(at);
    }
}

void CXMLTreeView::CollapseBelow(const QModelIndex& index)
{
    // An item without a parent is the root, so its branch is the whole tree and the view can close
    // it in one call.
    if (!index.parent().isValid()) {
        collapseAll();
        return;
    }
    // Each item is closed before the items below it, so those are no longer
    // on screen and closing them costs nothing. Only items whose children
    // were ever listed can have open items below them.
    std::vector<QModelIndex> pending{index};
    while (!pending.empty()) {
        const QModelIndex item = pending.back();
        pending.pop_back();
        collapse(item);
        // Tested before rowCount, which would itself list the children and so fill the model's
        // lists for branches never opened.
        if (!m_model->ChildrenListed(m_model->NodeAt(item)))
            continue;
        // Pushed from the last row to the first, so they are taken off the stack in the order
        // shown.
        for (int row = m_model->rowCount(item) - 1; row >= 0; --row)
            pending.push_back(m_model->index(row, 0, item));
    }
}

bool CXMLTreeView::GoToSource()
{
    const QModelIndex item = SelectedItem();
    COrvaneDoc* document = Document();
    if (!item.isValid() || !document || !m_model)
        return false;
    const XmlNodeIndex& index = m_model->Index();
    const int element = StartTagElement(index, m_model->NodeAt(item));
    const CTextBuffer& buffer = document->TextBuffer();
    // The index describes the text as it was when built, while the rows are read from the buffer
    // as it is now. After an edit the tag may not be found, and the place is then the start of the
    // line.
    const TextPoint at = StartTagPlace(
        index, element, [&buffer](int row) { return buffer.Line(row); }, buffer.LineCount());
    return document->SelectInSource(at, 0);
}

bool CXMLTreeView::HasNodeMenu(const QModelIndex& index) const
{
    if (!index.isValid() || !m_model)
        return false;
    // Without nodes kept for editing only the root holds its node, and
    // only elements have a menu.
    const int node = m_model->NodeAt(index);
    // Node 0 is the root, which keeps its menu even with editing disabled.
    return m_model->Index().Kind(node) == XmlNodeKind::Element && (m_editEnabled || node == 0);
}

void CXMLTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted before anything is checked, so the event does not go on to the parent when no menu
    // appears.
    event->accept();
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex hit = indexAt(event->pos());
        if (!hit.isValid())
            return;
        // The item under the mouse is selected first, because the menu's commands act on the
        // selection, not on the click.
        selectionModel()->setCurrentIndex(hit, QItemSelectionModel::ClearAndSelect);
    } else {
        const QModelIndex current = SelectedItem();
        if (!current.isValid())
            return;
        // Asked for from the keyboard, the menu opens under the selected item, wherever the mouse
        // is.
        at = viewport()->mapToGlobal(visualRect(current).bottomLeft());
    }
    if (!HasNodeMenu(SelectedItem()))
        return;
    if (const auto& show = TheDocumentServices().showContextMenu)
        show(IDR_CONTEXT_ELEMENT, at);
}

void CXMLTreeView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier) {
        // Handled here and not passed on, so the base class does not also treat the key as
        // activating the item.
        event->accept();
        GoToSource();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CXMLTreeView::hideEvent(QHideEvent* event)
{
    QTreeView::hideEvent(event);
    // Switching to another view hides this one itself: a build still going
    // stops, and the next switch here builds again.
    if (!isHidden() || !m_build->IsRunning())
        return;
    m_build->Cancel();
    EndProgress();
    // Marked stale because the cancelled build left the view without a tree.
    if (COrvaneDoc* document = Document())
        document->MarkViewStale(this);
}
