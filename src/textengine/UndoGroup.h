#pragma once
// Opens an undo group for the life of a scope, so every way out of an
// editing command closes it: a group left open would swallow the user's
// next edits into this command's undo step.

#include "textengine/TextBuffer.h"

class UndoGroup
{
public:
    // closer gets the group's last action when it closes (null: nobody).
    UndoGroup(CTextBuffer& buffer, TextBufferListener* closer, bool merge = false)
        : m_buffer(buffer), m_closer(closer)
    {
        m_buffer.OpenUndoGroup(merge);
    }
    ~UndoGroup()
    {
        if (!m_abandoned)
            m_buffer.CloseUndoGroup(m_closer);
    }
    UndoGroup(const UndoGroup&) = delete;
    UndoGroup& operator=(const UndoGroup&) = delete;

    // The buffer may be gone (its window closed inside a nested event loop):
    // touch nothing.
    void Abandon() { m_abandoned = true; }

private:
    CTextBuffer& m_buffer;
    TextBufferListener* m_closer;
    bool m_abandoned = false;
};
