#pragma once
// The text of one document: an array of lines with flag bits, the undo
// history, the line-end style and the read-only and modified states. Every
// change is reported to the attached listeners.

#include "textengine/EditContext.h"
#include "files/FileIdentity.h"
#include "textengine/LineEndStyle.h"
#include "textengine/LineStore.h"
#include "textengine/TextPoint.h"
#include "textengine/UndoRecord.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TextBufferListener;

constexpr std::uint32_t BookmarkFlag = 0x80000;
// A line a validation found an error on; the bits below it number the
// line's reasons among the buffer's error marks.
constexpr std::uint32_t ErrorMarkFlag = 0x40000000;
constexpr int kUndoLimit = 1024;

enum UndoAction {
    ActionUnknown = 0,
    ActionPaste,
    ActionDeleteSelection,
    ActionCut,
    ActionTyping,
    ActionBackspace,
    ActionIndent,
    ActionDragAndDrop,
    ActionReplace,
    ActionDelete,
    ActionAutoIndent,
    ActionToggleComment,
};

// The byte strings of the three line-end styles.
std::string_view LineEndString(int style);

class CTextBuffer
{
public:
    CTextBuffer();
    virtual ~CTextBuffer();
    CTextBuffer(const CTextBuffer&) = delete;
    CTextBuffer& operator=(const CTextBuffer&) = delete;

    // Display text of an undo action code; false for an unknown code.
    virtual bool ActionLabel(int action, QString& text) const;
    virtual void SetModified(bool flag);
    virtual void SetReadOnly(bool flag);

    // Lines and states.
    bool CreateEmpty(int style);
    void Clear();
    bool IsLoaded() const { return m_loaded; }
    int LineCount() const { return m_lines.Count(); }
    int LineLength(int line) const { return m_lines.Length(line); }
    const char* LineText(int line) const { return m_lines.Text(line); }
    std::string_view Line(int line) const { return m_lines.View(line); }
    std::uint32_t LineFlags(int line) const { return m_lines.Flags(line); }
    int LineEndStyle() const { return m_lineEndStyle; }
    bool IsReadOnly() const { return m_readOnly; }
    bool IsModified() const { return m_modified; }
    // length -1 measures a zero-terminated text; position -1 appends.
    void AddLine(const char* text, int length = -1, int position = -1);
    void ExtendLine(int line, const char* text, int length = -1);

    // Flags and bookmarks.
    int FirstLineWithFlag(std::uint32_t mask) const;
    int FindSingleFlag(std::uint32_t mask) const;
    void ChangeLineFlag(int line, std::uint32_t mask, bool set, bool unique);
    // Marks each line (0-based) with its error reasons, in place of the
    // marks before; a line's mark goes when the line is edited.
    void SetErrorMarks(const std::vector<std::pair<int, std::string>>& marks);
    void ClearErrorMarks();
    // The reasons of a marked line, one per line of text; empty when none.
    std::string ErrorMarkText(int line) const;
    int NextBookmark(int line) const;
    int PrevBookmark(int line) const;

    // The range's text with lineEnd between lines (null: "\r\n").
    std::string CopyRange(int startLine, int startChar, int endLine, int endChar,
                          const char* lineEnd = nullptr) const;

    // Views.
    void AttachView(TextBufferListener* view);
    void DetachView(TextBufferListener* view);
    void NotifyViews(TextBufferListener* source, const EditContext* context, unsigned hints,
                     int line);

    // Editing primitives, without undo.
    bool InsertRaw(TextBufferListener* source, int line, int ch, std::string_view text,
                   int& endLine, int& endChar);
    bool DeleteRaw(TextBufferListener* source, int startLine, int startChar, int endLine,
                   int endChar);

    // Recorded edits and the history.
    bool InsertEdit(TextBufferListener* view, int line, int ch, std::string_view text,
                    int& endLine, int& endChar, int action);
    bool DeleteEdit(TextBufferListener* view, int startLine, int startChar, int endLine,
                    int endChar, int action);
    // Our own forms of the two above; a range may run either way.
    bool InsertEdit(TextBufferListener* view, TextPoint at, std::string_view text, TextPoint& end,
                    int action)
    {
        return InsertEdit(view, at.y, at.x, text, end.y, end.x, action);
    }
    bool DeleteEdit(TextBufferListener* view, TextRange range, int action)
    {
        const TextRange r = range.Ordered();
        return DeleteEdit(view, r.start.y, r.start.x, r.end.y, r.end.x, action);
    }
    // Pair them through UndoGroup, which closes on every way out.
    void OpenUndoGroup(bool merge = false);
    void CloseUndoGroup(TextBufferListener* view = nullptr);
    bool InUndoGroup() const { return m_inUndoGroup; }
    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo(TextPoint& point);
    bool Redo(TextPoint& point);
    bool UndoLabel(QString& label) const;
    bool RedoLabel(QString& label) const;
    void RecordUndo(bool isInsert, TextPoint start, TextPoint end, std::string_view text,
                    int action, std::vector<std::uint32_t> pieces = {});

    // The last applied record is typing whose insertion ends at point: a
    // further typed character continues that step.
    bool ContinuesTyping(TextPoint point) const;

    int UndoPosition() const { return m_undoPosition; }
    int SavedPosition() const { return m_savedPosition; }
    int UndoRecordCount() const { return int(m_undoRecords.size()); }

    // Files.
    // style -1 detects the style; ask: ask once before breaking long lines.
    bool LoadFile(const QString& path, int style, bool ask);
    // As LoadFile with the style detected, but a file that cannot be read
    // leaves the buffer as it was; LoadError() tells why.
    bool ReloadFile(const QString& path, bool ask);
    const QString& LoadError() const { return m_loadError; }
    // style -1 keeps the buffer's own style. On failure errno and SaveError()
    // tell why; the file is then as it was. check is asked at the last moment
    // before the file is replaced (see ReplaceCheck); false fails with ECANCELED.
    bool SaveFile(const QString& path, int style, bool clearModified,
                  const std::function<bool()>& check = {});
    // The text into a scratch file that is read at once and may be lost in
    // a crash: written whole and renamed into place, but not flushed to the
    // disk first. Leaves the buffer's state, saved file included, alone.
    bool WriteCopy(const QString& path, int style);
    // Why the last save failed, in words for the user.
    const QString& SaveError() const { return m_saveError; }
    // The file as the last successful save left it.
    const FileIdentity& SavedFile() const { return m_savedFile; }

private:
    void DropErrorMark(int line);

    friend class TextFileLoader;
    bool InsertPieces(TextBufferListener* source, int line, int ch,
                      const std::vector<std::string_view>& pieces, int& endLine, int& endChar);
    std::vector<std::uint32_t> PiecesWithCarriageReturns(int startLine, int startChar,
                                                         int endLine, int endChar) const;
    void FixModifiedAfterUndo();
    bool OverlapsLine(int line, std::string_view text) const;
    void ReinsertDeleted(const UndoRecord& record);
    void ResetHistory();
    bool ReadFileLines(const QString& path, int& style, bool ask, LineStore& lines,
                       bool& readOnly, bool& split);
    void TakeLoadedLines(LineStore& lines, int style, bool readOnly, bool split);

    bool m_loaded = false;
    bool m_readOnly = false;
    bool m_modified = false;
    int m_lineEndStyle = LineEndCrLf;
    int m_undoLimit = kUndoLimit;
    LineStore m_lines;
    std::vector<std::string> m_errorReasons;  // by the number in a line's error mark
    // A deque: at the limit every new record drops the oldest group from the front.
    std::deque<UndoRecord> m_undoRecords;
    int m_undoPosition = 0;
    // -1 once the saved state has left the history.
    int m_savedPosition = 0;
    bool m_inUndoGroup = false;
    bool m_groupStartPending = false;
    std::vector<TextBufferListener*> m_views;
    QString m_saveError;
    QString m_loadError;
    FileIdentity m_savedFile;
    std::string m_scratch;
    std::vector<std::string_view> m_pieces;
};
