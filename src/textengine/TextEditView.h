#pragma once
// The text view that changes text: typing in insert and overwrite mode, line
// breaks with automatic indentation, Delete and Backspace, block indenting,
// cut and paste, dropped text and the Undo and Redo commands. Every change
// goes through the buffer's recorded edits, so one command is one undo step.

#include "textengine/TextView.h"

#include <string_view>

class CTextEditView : public CTextView
{
    Q_OBJECT

public:
    explicit CTextEditView(QWidget* parent = nullptr);
    ~CTextEditView() override;

    void ResetView() override;
    int DropEffects() const override;
    void OnDragFinished(Qt::DropAction action) override;
    void OnBufferChanged(TextBufferListener* source, const EditContext* context, unsigned hints,
                         int line) override;
    void OnEditAction(int action, std::string_view text) override;

    // A buffer is attached and may be changed.
    bool QueryEditable() const;
    // Deletes a non-empty selection and leaves the caret at its start.
    bool DeleteSelection();

    bool IsOverwrite() const { return m_overwrite; }
    void SetOverwrite(bool on);
    bool OverwriteCaret() const override { return m_overwrite; }

    // Replaces a non-empty selection by text, which becomes the selection;
    // the deletion (recorded as deleteAction) and the insertion are undone
    // one at a time unless the caller holds an undo group open.
    bool ReplaceSelection(std::string_view text, int deleteAction);

    // A selection that Find and Replace keeps while it works, moved along
    // with every edit.
    void PushSelection(TextPoint start, TextPoint end);
    void PopSelection();
    bool IsSelectionPushed() const { return m_selectionPushed; }
    TextPoint SavedSelStart() const { return m_savedSelStart; }
    TextPoint SavedSelEnd() const { return m_savedSelEnd; }

    // Drop indicator, for tests and the drag code.
    bool DropIndicatorShown() const { return m_dropCaretShown; }
    TextPoint DropPos() const { return m_dropPos; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Tab indents here; it never moves the focus.
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void RegisterEditCommands();
    void PlaceCaret(TextPoint point);
    // Inserts text at a point as one recorded edit and puts the caret after
    // it; false when the buffer refused.
    bool InsertAndPlaceCaret(TextPoint at, std::string_view text, int action);

    void TypeCharacter(std::string_view bytes);
    void TypeLineBreak();
    void Delete();
    void Backspace();
    void Tab();
    void Untab();
    void Cut();
    void Paste();
    void Undo();
    void Redo();
    // Tab and Shift+Tab over a selection of several lines.
    void IndentBlock(bool unindent);

    // Drop indicator.
    void ShowDropIndicator(QPoint pixel);
    void HideDropIndicator();
    QRect DropIndicatorRect() const;
    bool AutoScrollForDrop(QPoint pixel);
    bool AcceptsDrop(const QMimeData* data) const;

    bool m_overwrite = false;
    TextPoint m_dropPos;
    bool m_selectionPushed = false;
    TextPoint m_savedSelStart;
    TextPoint m_savedSelEnd;
    bool m_autoIndent = true;
};
