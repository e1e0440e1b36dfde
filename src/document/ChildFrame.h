#pragma once
// A document window: one of the document's views at a time (the source
// views in a pane grid, or another kind), with a strip of view tabs along
// the bottom that switches between the kinds its file type offers.

#include "framework/View.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QStringList>

class COrvaneDoc;
class CSplitterWnd;
class CTabBar;
class CTextView;
class QVBoxLayout;
struct ViewKind;

class CChildFrame : public QMdiSubWindow, public CMDIChildFrame
{
    Q_OBJECT

public:
    explicit CChildFrame(COrvaneDoc& document, QWidget* parent = nullptr);
    ~CChildFrame() override;

    // Builds the pane grid with its first source view; false when no view
    // could be made.
    bool Create();

    CView* GetActiveView() const override { return m_activeView; }
    void SetActiveView(CView* view);
    void InitialUpdateFrame(CDocument* document, bool visible) override;
    void ActivateFrame() override;
    void DestroyFrame() override;

    // The tabs of the offered kinds whose views the program has.
    void SetViewTabs(const QStringList& offered);
    void ShowFirstTab();
    bool ShowView(COrvaneDoc* document, const QString& name);
    // The shown view is rebuilt if the text changed since it was built.
    void RefreshShownView();
    void SetFrameIcon(const QString& path);
    void SetCaption(const QString& caption);

    CTabBar* ViewTabs() const { return m_viewTabs; }
    CSplitterWnd* Splitter() const { return m_splitter; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The steps of ShowView.
    enum class SaveOutcome { Switch, Shown, NotOffered };
    bool ShowsKind(const ViewKind& kind) const;
    // Moves the strip to the tab of that name, if there is one.
    void SelectTabOf(const QString& name);
    CView* EnsureView(COrvaneDoc& document, const ViewKind& kind);
    SaveOutcome SaveBeforeSwitch(COrvaneDoc& document, const ViewKind& kind);
    void ShowOnly(const COrvaneDoc& document, CView* target);
    void CollapseSplits();
    void RefreshIfStale(COrvaneDoc& document, const ViewKind& kind, CView* target);

    CTextView* MakePane(QWidget* parent);
    void OnTabChanging(int oldIndex, int newIndex, bool* cancel);
    bool InSplitter(CView* view) const;
    void FocusActiveView();

    COrvaneDoc* m_document;
    QWidget* m_client;
    QVBoxLayout* m_viewArea;
    CSplitterWnd* m_splitter = nullptr;
    CTabBar* m_viewTabs;
    CView* m_activeView = nullptr;
    bool m_destroying = false;
    bool m_savingForSwitch = false;
    bool m_switchingFromStrip = false;
};
