/*
 * Gives the tests a main frame whose command targets they can reach and fill with handlers. A
 * child frame hands out a view, the view names its document, and the application target is passed
 * to the frame directly. The fixture owns the store, the targets and the single view; AddChild
 * puts a new, active child over that view into the frame's MDI area.
 */
#pragma once
// A main frame on a memory settings store, with a child frame whose view and
// document are plain command targets, so tests can watch the route.

#include "framework/CommandActions.h"
#include "framework/SettingsStore.h"
#include "framework/View.h"
#include "mainframe/MainFrame.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

// The using-declarations make both registration methods public here, so a test body can add
// handlers directly.
class TestTarget : public CCmdTarget
{
public:
    using CCmdTarget::OnCommand;
    using CCmdTarget::OnUpdate;
};

class TestView : public CView
{
public:
    // The document is borrowed, so it must outlive the view.
    explicit TestView(CCmdTarget* document) : m_document(document) {}
    CCmdTarget* DocumentTarget() const override { return m_document; }
    std::optional<CaretStatus> SourceViewStatus() const override { return status; }
    bool DocumentReadOnly() const override { return readOnly; }
    using CCmdTarget::OnCommand;
    using CCmdTarget::OnUpdate;

    // Left empty, the view does not count as a source view and the position pane stays blank.
    std::optional<CaretStatus> status;
    bool readOnly = false;

private:
    CCmdTarget* m_document;
};

class TestChildFrame : public QMdiSubWindow, public CMDIChildFrame
{
public:
    CView* GetActiveView() const override { return view; }
    void InitialUpdateFrame(CDocument*, bool) override {}
    void ActivateFrame() override {}
    void DestroyFrame() override {}
    using CCmdTarget::OnCommand;
    using CCmdTarget::OnUpdate;

    // Borrowed: children made by AddChild share the fixture's one view, and so its caret status.
    CView* view = nullptr;
};

struct FrameFixture
{
    FrameFixture() : frame(std::make_unique<CMainFrame>(store, &application))
    {
        // Loading the menus is a step of its own after construction; tests that build a further
        // frame themselves leave it out.
        frame->LoadMenus();
    }

    TestChildFrame* AddChild()
    {
        auto* child = new TestChildFrame;
        child->view = &view;
        frame->MdiArea()->addSubWindow(child);
        child->show();
        frame->MdiArea()->setActiveSubWindow(child);
        QCoreApplication::processEvents();  // the menu follows on the next turn
        return child;
    }

    // Declaration order matters: the frame comes last, so the store, targets and view exist before
    // it and are still alive while it and its child frames are destroyed.
    SettingsStore store;
    TestTarget application;
    TestTarget document;
    TestView view{&document};
    std::unique_ptr<CMainFrame> frame;
};
