#pragma once
// What the main frame needs of a child frame and its views to route
// commands: the active view and the document it shows.

#include "framework/CmdTarget.h"

#include <optional>

class CView : public CCmdTarget
{
public:
    // What the status bar shows of a source view: the ordered selection
    // (rows and byte columns from 0) and the typing mode.
    struct CaretStatus
    {
        int startRow = 0;
        int startColumn = 0;
        int endRow = 0;
        int endColumn = 0;
        bool overwrite = false;
    };

    // The document this view shows, as a command target; none for a view
    // without a document.
    virtual CCmdTarget* DocumentTarget() const = 0;
    // Only source views answer.
    virtual std::optional<CaretStatus> SourceViewStatus() const { return std::nullopt; }
    // Whether the shown document's text is read-only.
    virtual bool DocumentReadOnly() const { return false; }
};

class CMDIChildFrame : public CCmdTarget
{
public:
    virtual CView* GetActiveView() const = 0;
};
