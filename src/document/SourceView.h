#pragma once
// The view users edit a document in: the editing view on the document's
// buffer, coloured by the document's file type, in the editor font, with the
// edit context menu and reloading when the file changes on disk.

#include "textengine/TextEditView.h"

class COrvaneDoc;

class CSourceView : public CTextEditView
{
    Q_OBJECT

public:
    explicit CSourceView(QWidget* parent = nullptr);
    ~CSourceView() override;

    static QString ClassName() { return QStringLiteral("CSourceView"); }
    QString ViewClassName() const override { return ClassName(); }
    QWidget* ViewWidget() override { return this; }

    COrvaneDoc* Document() const;
    CTextBuffer* LocateBuffer() const override;
    QColor ColourOf(int colorIndex) const override;
    LineCookie ColourLine(LineCookie start, int line, TextBlock* blocks, int& count) override;
    void OnBufferChanged(TextBufferListener* source, const EditContext* context, unsigned hints,
                         int line) override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, int hint) override;
    void OnDocumentClosing() override;
    std::optional<CaretStatus> SourceViewStatus() const override;
    bool DocumentReadOnly() const override;

    // The editor font of the settings at the screen's resolution, and the
    // line number and current line switches.
    void ApplyEditorSettings();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Wheel movement short of a notch, kept for the next event.
    int m_wheelRemainder = 0;
};
