/*
 * Passes modified and read-only changes on to the document once the base buffer, which the caption
 * code reads back, has them.
 */
#include "document/DocTextBuffer.h"

#include "document/OrvaneDoc.h"

void CDocTextBuffer::SetModified(bool flag)
{
    CTextBuffer::SetModified(flag);
    m_document->SetModifiedFlag(flag);
    m_document->UpdateTitle();
    if (flag)
        m_document->MarkViewsStale();
}

void CDocTextBuffer::SetReadOnly(bool flag)
{
    CTextBuffer::SetReadOnly(flag);
    m_document->ReadOnlyChanged();
}
