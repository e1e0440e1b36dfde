#pragma once
// The document's text: every change of its modified or read-only state shows
// in the window caption at once.

#include "textengine/TextBuffer.h"

class COrvaneDoc;

class CDocTextBuffer : public CTextBuffer
{
public:
    explicit CDocTextBuffer(COrvaneDoc* document) : m_document(document) {}

    void SetModified(bool flag) override;
    void SetReadOnly(bool flag) override;

private:
    COrvaneDoc* m_document;
};
