/*
 * Shows and edits a document through the document's own text buffer, holding no text itself. The
 * first update chooses colouring and font, then attaches to the buffer; after that, each buffer
 * change marks the document's view records stale so they are rebuilt before they show. Settings
 * and the context menu come through TheDocumentServices, where either may be unset, and the code
 * here copes with that. A file change on disk arrives as an event and makes the document reload.
 */
#include "document/SourceView.h"

#include "document/DocumentServices.h"
#include "document/OrvaneDoc.h"
#include "resources/commands.h"
#include "search/ViewFindCommands.h"
#include "settings/FileTypes.h"
#include "settings/StyleColours.h"
#include "syntax/Colouring.h"
#include "textengine/TextCells.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

CSourceView::CSourceView(QWidget* parent) : CTextEditView(parent)
{
    setObjectName(ClassName());
    AttachFindCommands(*this);
}

CSourceView::~CSourceView() = default;

COrvaneDoc* CSourceView::Document() const
{
    return COrvaneDoc::Of(GetDocument());
}

CTextBuffer* CSourceView::LocateBuffer() const
{
    COrvaneDoc* document = Document();
    return document ? &document->TextBuffer() : nullptr;
}

QColor CSourceView::ColourOf(int colorIndex) const
{
    const int slot = SettingSlotOf(colorIndex);
    // Slot 0 means the index has no colour in the settings, so the base view's colour stands.
    if (slot == 0)
        return CTextEditView::ColourOf(colorIndex);
    // The user's colours; before start-up fills the services, the default style's.
    const AppSettings* settings = TheDocumentServices().settings;
    return ColourFromRef(GetStyleColor(slot, settings ? &settings->editor : nullptr, true));
}

LineCookie CSourceView::ColourLine(LineCookie start, int line, TextBlock* blocks, int& count)
{
    COrvaneDoc* document = Document();
    // Without a colouring, blocks and count stay untouched and the cookie handed back is 0.
    if (!document || !document->Colouring())
        return 0;
    return document->Colouring()(*this, start, line, blocks, count);
}

void CSourceView::OnBufferChanged(TextBufferListener* source, const EditContext* context,
                                  unsigned hints, int line)
{
    CTextEditView::OnBufferChanged(source, context, hints, line);
    if (COrvaneDoc* document = Document())
        document->MarkViewsStale();
}

void CSourceView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0);
    AttachToBuffer();
    COrvaneDoc* document = Document();
    const FileTypeTable& fileTypes = DocumentFileTypes();
    // A file whose matched type does not offer the source view becomes read-only here. An untitled
    // document, or a path that no type matches, keeps its state.
    if (document && !document->GetPathName().isEmpty()
        && MatchFileType(fileTypes, document->GetPathName())
        && !SourceViewOffered(fileTypes, document->GetPathName()))
        document->TextBuffer().SetReadOnly(true);
    ApplyEditorSettings();
}

void CSourceView::OnUpdate(CView*, int)
{
    ApplyEditorSettings();
    // The colouring must be chosen before RecolourAll, or the lines would be coloured again by the
    // old function.
    if (COrvaneDoc* document = Document())
        document->UpdateColouring();
    RecolourAll();
    viewport()->repaint();
}

void CSourceView::OnDocumentClosing()
{
    DetachFromBuffer();
}

void CSourceView::ApplyEditorSettings()
{
    const AppSettings* settings = TheDocumentServices().settings;
    if (!settings)
        return;
    QFont font(settings->editor.font);
    const double dpi = logicalDpiY();
    // Points become pixels: 10 points at 96 dpi give 13.33, rounded to 13. The floor of 1 is there
    // because Qt refuses a pixel size of 0 or less.
    font.setPixelSize(std::max(1, int(std::lround(settings->editor.fontSize * dpi / 72.0))));
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::TypeWriter);
    if (font != TextFont())
        SetFont(font);
    SetShowLineNumbers(settings->editor.showLineNumbers != 0);
    SetHighlightCurrentLine(settings->editor.highlightCurrentLine != 0);
}

std::optional<CView::CaretStatus> CSourceView::SourceViewStatus() const
{
    CaretStatus status;
    TextPoint start = CursorPos();
    TextPoint end = start;
    // Without a selection, start and end are both the caret.
    if (IsSelection())
        GetSelection(start, end);
    // Characters as the user sees them, not bytes.
    status.startRow = start.y;
    status.startColumn = TextCells::CharacterIndex(Line(start.y), start.x);
    status.endRow = end.y;
    status.endColumn = TextCells::CharacterIndex(Line(end.y), end.x);
    status.overwrite = IsOverwrite();
    return status;
}

bool CSourceView::DocumentReadOnly() const
{
    const CTextBuffer* buffer = Buffer();
    return buffer && buffer->IsReadOnly();
}

void CSourceView::contextMenuEvent(QContextMenuEvent* event)
{
    const auto& show = TheDocumentServices().showContextMenu;
    if (!show) {
        CTextEditView::contextMenuEvent(event);
        return;
    }
    event->accept();
    // From the keyboard the menu opens at the caret.
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard)
        at = viewport()->mapToGlobal(TextToClient(CursorPos()) + QPoint(0, GetLineHeight()));
    show(IDR_CONTEXT_EDIT, at);
}

void CSourceView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    const int lines = QApplication::wheelScrollLines();
    // Wheel movement with Ctrl, purely sideways movement and a system setting of no lines are left
    // to the base view.
    if (delta == 0 || lines <= 0 || (event->modifiers() & Qt::ControlModifier)) {
        CTextEditView::wheelEvent(event);
        return;
    }
    event->accept();
    // Fine-grained wheels send parts of a notch; they add up to whole ones.
    m_wheelRemainder += delta;
    // Division truncates toward zero, so both directions work alike: three events of 50 reach 150,
    // which scrolls one notch and keeps 30, while -150 gives -1 and keeps -30.
    const int notches = m_wheelRemainder / 120;
    m_wheelRemainder -= notches * 120;
    if (notches == 0)
        return;
    const int target = verticalScrollBar()->value() - notches * lines;
    verticalScrollBar()->setValue(target);  // the bar clamps it
}

bool CSourceView::event(QEvent* event)
{
    if (event->type() == COrvaneDoc::FileWatchNotifyType()) {
        if (COrvaneDoc* document = Document())
            document->ReloadFromDisk();
        // Reported as handled even without a document, so the base view never gets this event
        // type.
        return true;
    }
    return CTextEditView::event(event);
}
