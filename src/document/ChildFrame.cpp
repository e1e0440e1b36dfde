/*
 * Runs one document window: a splitter of text panes and the other views share m_viewArea, with a
 * tab strip below that chooses between them. Construction lays out the window; Create must follow
 * before views are switched, since it makes the splitter. Tab clicks and ShowFirstTab both end in
 * ShowView, which makes the view if needed, may save, shows it alone and rebuilds it if stale.
 * m_activeView names the shown view, while m_switchingFromStrip and m_savingForSwitch keep nested
 * switches from repeating work. Closing runs through closeEvent, where m_destroying tells whether
 * the document has already let the frame go.
 */
#include "document/ChildFrame.h"

#include "document/DocumentServices.h"
#include "document/OrvaneDoc.h"
#include "textengine/SplitterWnd.h"
#include "document/ViewFactory.h"
#include "framework/TabBar.h"
#include "resources/commands.h"
#include "textengine/TextView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMdiArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The names compared are the ones the tabs carry, so a tab's text leads straight to its kind; null
// means no such kind.
const ViewKind* KindNamed(const QString& name)
{
    for (const auto& kind : DocumentViewKinds()) {
        if (kind->name == name)
            return kind.get();
    }
    return nullptr;
}

} // namespace

CChildFrame::CChildFrame(COrvaneDoc& document, QWidget* parent)
    : QMdiSubWindow(parent),
      m_document(&document),
      m_client(new QWidget(this)),
      m_viewArea(new QVBoxLayout),
      m_viewTabs(new CTabBar(m_client))
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(m_client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_viewArea->setContentsMargins(0, 0, 0, 0);
    m_viewArea->setSpacing(0);
    layout->addLayout(m_viewArea, 1);
    layout->addWidget(m_viewTabs);
    m_viewTabs->setObjectName(QStringLiteral("ViewTabs"));
    m_viewTabs->SetEtchedWhenMaximized(true);
    setWidget(m_client);
    connect(m_viewTabs, &CTabBar::SelChanging, this, &CChildFrame::OnTabChanging);

    auto paneCommand = [this](bool previous) {
        if (CTextView* next = m_splitter->NextPane(previous))
            m_splitter->SetActivePane(next);
    };
    auto paneUpdate = [this](CCmdUI& ui) {
        // Panes can be stepped through only while the source view is shown and split.
        ui.Enable(m_splitter && !m_splitter->isHidden() && m_splitter->Panes().size() > 1);
    };
    OnCommand(ID_NEXT_PANE, [paneCommand] { paneCommand(false); });
    OnCommand(ID_PREV_PANE, [paneCommand] { paneCommand(true); });
    OnUpdate(ID_NEXT_PANE, paneUpdate);
    OnUpdate(ID_PREV_PANE, paneUpdate);
}

CChildFrame::~CChildFrame()
{
    // Views going with the window must not reach for a document that is
    // gone or going.
    m_activeView = nullptr;
    // DestroyFrame clears m_document, so the frame removes itself only when it goes without
    // DestroyFrame having been called.
    if (m_document && !m_destroying)
        m_document->RemoveFrame(this);
}

bool CChildFrame::Create()
{
    m_splitter = new CSplitterWnd([this](QWidget* parent) { return MakePane(parent); }, m_client);
    m_splitter->setObjectName(QStringLiteral("SourcePanes"));
    m_viewArea->addWidget(m_splitter);
    connect(m_splitter, &CSplitterWnd::ActivePaneChanged, this, [this](CTextView* pane) {
        // A pane change counts only while the source view is the active one; otherwise
        // m_activeView would leave the view on screen.
        if (!m_splitter->isHidden() && InSplitter(m_activeView))
            m_activeView = pane;
    });
    connect(m_splitter, &CSplitterWnd::PaneDestroying, this, [this](CTextView* pane) {
        // The first pane takes over, unless it is the one going, so m_activeView is not left on a
        // deleted view.
        if (m_activeView == pane)
            m_activeView = m_splitter->GetPane(0, 0) != pane ? m_splitter->GetPane(0, 0) : nullptr;
    });
    // m_splitter has to be set before this, since MakePane looks at it to tell the first pane from
    // later ones.
    return m_splitter->CreateFirstPane();
}

CTextView* CChildFrame::MakePane(QWidget* parent)
{
    const QString className = DocumentViewKinds().front()->viewClass;
    CView* view = CreateViewOfClass(className, parent);
    auto* pane = dynamic_cast<CTextView*>(view);
    if (!pane) {
        delete view;
        return nullptr;
    }
    // Joins the document before any initial update; the first pane gets that update from
    // InitialUpdateFrame with the other views.
    m_document->AddView(pane);
    m_document->RegisterView(pane);
    // Panes split off later join a document that is already shown.
    if (m_splitter && m_splitter->GetPane(0, 0))
        pane->OnInitialUpdate();
    return pane;
}

bool CChildFrame::InSplitter(CView* view) const
{
    QWidget* widget = view ? view->ViewWidget() : nullptr;
    return widget && m_splitter && m_splitter->isAncestorOf(widget);
}

void CChildFrame::SetActiveView(CView* view)
{
    // Set before SetActivePane, so that if ActivePaneChanged follows, its slot finds a splitter
    // view here and takes over the pane.
    m_activeView = view;
    if (InSplitter(view))
        m_splitter->SetActivePane(dynamic_cast<CTextView*>(view));
    FocusActiveView();
}

void CChildFrame::FocusActiveView()
{
    QWidget* widget = m_activeView ? m_activeView->ViewWidget() : nullptr;
    // Only the area's active window may take the focus, so a view switched in a background window
    // does not pull it away.
    if (widget && mdiArea() && mdiArea()->activeSubWindow() == this)
        widget->setFocus(Qt::OtherFocusReason);
}

void CChildFrame::InitialUpdateFrame(CDocument* document, bool visible)
{
    // Copied, so that a view added during an initial update does not upset the loop.
    const std::vector<CView*> views = document->Views();
    for (CView* view : views)
        view->OnInitialUpdate();
    if (!m_activeView && !views.empty())
        SetActiveView(views.front());
    if (visible)
        ActivateFrame();
}

void CChildFrame::ActivateFrame()
{
    if (isMinimized())
        showNormal();
    else
        show();
    if (QMdiArea* area = mdiArea()) {
        // With the focus outside the area (in the output window) the area
        // refuses to switch until its current window has the focus back.
        QMdiSubWindow* current = area->currentSubWindow();
        if (current && current != this && !area->isAncestorOf(QApplication::focusWidget())) {
            QWidget* inner = current->focusWidget();
            (inner ? inner : current)->setFocus(Qt::OtherFocusReason);
        }
        area->setActiveSubWindow(this);
    }
    FocusActiveView();
}

void CChildFrame::DestroyFrame()
{
    // Must come before close: closeEvent then skips the save question and does not touch
    // m_document, cleared just below.
    m_destroying = true;
    m_activeView = nullptr;
    m_document = nullptr;
    close();  // inside our own closeEvent this returns at once
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (!m_destroying) {
        // False keeps both the window and the document open; the question is asked only when the
        // close starts at the window, not from DestroyFrame.
        if (!m_document->SaveModified()) {
            event->ignore();
            return;
        }
        m_document->OnCloseDocument();  // destroys the document and marks us
    }
    QMdiSubWindow::closeEvent(event);
}

void CChildFrame::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isActiveWindow())
        FocusActiveView();
}

void CChildFrame::SetViewTabs(const QStringList& offered)
{
    // Only kinds the program can show; when it can show none of them, the
    // source view stays in their place and its tab says so.
    QStringList names;
    for (const QString& name : offered) {
        const ViewKind* kind = KindNamed(name);
        if (kind && CanCreateViewOfClass(kind->viewClass))
            names.append(name);
    }
    if (names.isEmpty() && !offered.isEmpty())
        names.append(DocumentViewKinds().front()->name);
    int selected = m_viewTabs->GetCurSel();
    // The shown view keeps its tab selected even when the tabs before it
    // change.
    if (m_activeView) {
        for (const auto& kind : DocumentViewKinds()) {
            // With the shown kind at tab 2 and the one before it no longer offered, it is found at
            // 1.
            if (kind->viewClass == m_activeView->ViewClassName() && names.contains(kind->name))
                selected = int(names.indexOf(kind->name));
        }
    }
    m_viewTabs->RemoveAllTabs(false);
    for (const QString& name : names)
        m_viewTabs->AddTab(name);
    m_viewTabs->SetCurSel(selected);
    m_viewTabs->update();
}

void CChildFrame::ShowFirstTab()
{
    if (m_viewTabs->GetTabCount() == 0)
        return;
    const QString name = m_viewTabs->GetTabText(0);
    m_viewTabs->SetCurSel(0);
    // A failed switch is accepted when some view is already up; only a window with no active view
    // goes on to the source view.
    if (ShowView(m_document, name) || m_activeView)
        return;
    // The offered kind has no view to show it yet: the text stays visible.
    ShowView(m_document, DocumentViewKinds().front()->name);
}

void CChildFrame::OnTabChanging(int, int newIndex, bool* cancel)
{
    if (newIndex == m_viewTabs->GetCurSel()) {
        *cancel = true;
        return;
    }
    // A view that cannot be shown leaves the strip on the view that is.
    m_switchingFromStrip = true;
    const bool shown = ShowView(m_document, m_viewTabs->GetTabText(newIndex));
    m_switchingFromStrip = false;
    if (!shown)
        *cancel = true;
}

bool CChildFrame::ShowView(COrvaneDoc* document, const QString& name)
{
    if (name.isEmpty() || !document)
        return false;
    const ViewKind* kind = KindNamed(name);
    if (!kind)
        return false;
    if (ShowsKind(*kind))
        return true;
    // Made before the save, so a view that cannot be made ends the switch with nothing saved or
    // hidden.
    CView* target = EnsureView(*document, *kind);
    if (!target)
        return false;
    switch (SaveBeforeSwitch(*document, *kind)) {
    case SaveOutcome::Switch: break;
    case SaveOutcome::Shown: return true;
    case SaveOutcome::NotOffered: return false;
    }
    // Collapsing the splits may delete the target pane: the first one stays.
    const bool targetInSplitter = InSplitter(target);
    ShowOnly(*document, target);
    CollapseSplits();
    if (targetInSplitter)
        target = m_splitter->GetPane(0, 0);
    if (QWidget* widget = target->ViewWidget())
        widget->update();
    SetActiveView(target);
    // A switch made for the user (going to a place in the text) moves the
    // strip too; a switch from the strip moves it itself.
    if (!m_switchingFromStrip)
        SelectTabOf(name);
    RefreshIfStale(*document, *kind, target);
    return true;
}

void CChildFrame::SelectTabOf(const QString& name)
{
    for (int tab = 0; tab < m_viewTabs->GetTabCount(); ++tab) {
        if (m_viewTabs->GetTabText(tab) == name) {
            if (tab != m_viewTabs->GetCurSel())
                m_viewTabs->SetCurSel(tab);
            return;
        }
    }
}

bool CChildFrame::ShowsKind(const ViewKind& kind) const
{
    // Compared by class, so each pane of a split source view counts as the source kind.
    return m_activeView && m_activeView->ViewClassName() == kind.viewClass;
}

CView* CChildFrame::EnsureView(COrvaneDoc& document, const ViewKind& kind)
{
    // A view the document already has for the kind is used again; one is made only when there is
    // none.
    if (CView* view = document.ViewFor(kind.name))
        return view;
    CView* view = CreateViewOfClass(kind.viewClass, m_client);
    if (!view)
        return nullptr;
    // A view without a widget cannot go into the layout, and at this point neither layout nor
    // document has been given it, so it can simply be deleted.
    if (!view->ViewWidget()) {
        delete view;
        return nullptr;
    }
    m_viewArea->addWidget(view->ViewWidget());
    document.AddView(view);
    document.RegisterView(view);
    view->OnInitialUpdate();
    return view;
}

CChildFrame::SaveOutcome CChildFrame::SaveBeforeSwitch(COrvaneDoc& document,
                                                       const ViewKind& kind)
{
    const AppSettings* settings = TheDocumentServices().settings;
    // No save is due when the option is off, the document is read-only, no view is shown yet, or a
    // save for a switch is already running.
    if (!settings || !settings->saveOnSwitch || document.IsReadOnly() || !m_activeView
        || m_savingForSwitch)
        return SaveOutcome::Switch;
    // A save under a new name relists the tabs, which may switch views
    // again: that inner switch must not save once more.
    m_savingForSwitch = true;
    document.DoFileSave();
    m_savingForSwitch = false;
    if (ShowsKind(kind))
        return SaveOutcome::Shown;  // the relisting showed it already
    // Worked out from the path after the save, since a new name can have another file type: a kind
    // offered before may now give NotOffered, and ShowView stops there.
    const QStringList offered =
        OfferedKinds(DocumentFileTypes(), DocumentViewKinds(), document.GetPathName());
    return offered.contains(kind.name) ? SaveOutcome::Switch : SaveOutcome::NotOffered;
}

void CChildFrame::ShowOnly(const COrvaneDoc& document, CView* target)
{
    const bool targetInSplitter = InSplitter(target);
    for (CView* view : document.Views()) {
        if (view == target) {
            if (targetInSplitter)
                m_splitter->show();
            else if (QWidget* widget = view->ViewWidget())
                widget->show();
        } else if (InSplitter(view)) {
            // Panes share one splitter, so it is hidden only when the target lies outside it;
            // otherwise hiding it for another pane would take the target with it.
            if (!targetInSplitter)
                m_splitter->hide();
        } else if (QWidget* widget = view->ViewWidget()) {
            widget->hide();
        }
    }
}

void CChildFrame::CollapseSplits()
{
    // With three columns, index 1 is deleted twice; column 0 and row 0 remain, so GetPane(0, 0) is
    // still there for ShowView.
    while (m_splitter->GetColumnCount() > 1)
        m_splitter->DeleteColumn(1);
    while (m_splitter->GetRowCount() > 1)
        m_splitter->DeleteRow(1);
    m_splitter->RecalcLayout();
}

void CChildFrame::RefreshIfStale(COrvaneDoc& document, const ViewKind& kind, CView* target)
{
    // The source view has nothing to rebuild: its flag stays as it is.
    if (&kind == DocumentViewKinds().front().get())
        return;
    if (document.TakeViewStale(kind.name))
        target->RebuildFromDocument();
}

void CChildFrame::RefreshShownView()
{
    if (!m_activeView)
        return;
    // The active view gives only its class, so the kind is looked up again to find its stale flag
    // by name.
    for (const auto& kind : DocumentViewKinds()) {
        if (ShowsKind(*kind)) {
            RefreshIfStale(*m_document, *kind, m_activeView);
            return;
        }
    }
}

void CChildFrame::SetFrameIcon(const QString& path)
{
    QIcon icon;
    // A document without a path has no file to take an icon from; the style's icon serves where
    // the theme has none.
    if (path.isEmpty()) {
        icon = QIcon::fromTheme(QStringLiteral("text-x-generic"),
                                style()->standardIcon(QStyle::SP_FileIcon));
    } else {
        static QFileIconProvider provider;
        icon = provider.icon(QFileInfo(path));
    }
    setWindowIcon(icon);
}

void CChildFrame::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}
