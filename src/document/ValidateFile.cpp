// The document's Validate File command and the way back to an error's place.

#include "document/OrvaneDoc.h"

#include "document/ChildFrame.h"
#include "document/DocumentServices.h"
#include "xml/XmlLineRows.h"
#include "xml/XmlValidationRun.h"
#include "framework/OutputSink.h"
#include "textengine/TextView.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <new>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("COrvaneDoc", text);
}

} // namespace

// The run is made by the first Validate File command, so before that there is nothing to ask.
bool COrvaneDoc::IsValidating() const
{
    return validation && validation->IsRunning();
}

// Clears the output tab, copies the text and hands the copy to the run, which reports back through
// the callback below. When memory runs out for the copy, the tab is already empty but the old
// error marks stay.
void COrvaneDoc::OnValidateFile()
{
    const DocumentServices& services = TheDocumentServices();
    if (services.output)
        services.output->ClearTab(TabXmlOutput, true);
    RowsText rows;
    try {
        rows = SnapshotRows(textBuffer);
    } catch (const std::bad_alloc&) {
        if (services.reportError)
            services.reportError(tr("Unexpected error occurred while creating text buffer."));
        return;
    }
    textBuffer.ClearErrorMarks();
    if (!validation) {
        // One run serves every later command. Its callbacks hold this, which works because the
        // document owns the run and declares it last, so it is destroyed before the members they
        // use.
        validation = std::make_unique<XmlValidationRun>(
            [this](std::vector<std::unique_ptr<OutputRow>> rows) {
                MarkErrorLines(rows);
                // The tab shows the newest row first: the last goes in first,
                // so the first error is on top.
                if (OutputSink* output = TheDocumentServices().output) {
                    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
                        output->AddRow(std::move(*row));
                }
            });
        QObject::connect(validation.get(), &XmlValidationRun::RunningChanged,
                         validation.get(), [this](bool running) { ShowValidationBusy(running); });
    }
    validation->Start(std::move(rows), GetPathName(), serial);
}

void COrvaneDoc::MarkErrorLines(const std::vector<std::unique_ptr<OutputRow>>& rows)
{
    std::vector<std::pair<int, std::string>> marks;
    for (const std::unique_ptr<OutputRow>& row : rows) {
        if (row && row->document == serial && row->line > 0)
            marks.emplace_back(row->line - 1, row->text.toStdString());
    }
    textBuffer.SetErrorMarks(marks);
}

void COrvaneDoc::ShowValidationBusy(bool running)
{
    // When the run ends, the busy text passed on is empty.
    const auto& show = TheDocumentServices().showBusy;
    if (show)
        show(this, running ? tr("Validating %1 as XML...").arg(GetTitle()) : QString());
}

bool COrvaneDoc::ShowPlace(int line, int column)
{
    if (CChildFrame* frame = Frame())
        frame->ActivateFrame();
    if (textBuffer.LineCount() == 0)
        return false;
    const int row = std::clamp(line - 1, 0, textBuffer.LineCount() - 1);
    return SelectInSource({ByteColumnOf(textBuffer.Line(row), column), row}, 0);
}

// Switches to the text first, so the window may have changed even when the place is then refused.
// On a line of 10 bytes, at.x 8 allows a length of 2 but not 3.
bool COrvaneDoc::SelectInSource(TextPoint at, int length)
{
    CTextView* view = ShowSourceView();
    if (!view || at.y < 0 || at.y >= view->LineCount() || at.x < 0 || length < 0
        || at.x + length > view->LineLength(at.y))
        return false;
    view->SetCursorPos(at);
    view->SetAnchor(at);
    view->SetSelection(at, {at.x + length, at.y});
    view->EnsureVisibleCentred(at);
    if (QWidget* widget = view->ViewWidget())
        widget->setFocus(Qt::OtherFocusReason);
    return true;
}
