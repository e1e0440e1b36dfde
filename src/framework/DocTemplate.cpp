/*
 * Opens documents and owns them: the vector holds each one from before its frame is made until
 * RemoveDocument destroys it. Opening runs the document factory, the frame factory, the loading
 * step and the first display in that order. Closing goes through the document's OnCloseDocument,
 * which calls back into RemoveDocument.
 */
#include "framework/DocTemplate.h"

#include "framework/Document.h"
#include "framework/View.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

CDocTemplate::CDocTemplate(QString untitledName, DocumentFactory makeDocument,
                           FrameFactory makeFrame)
    : m_untitledName(std::move(untitledName)),
      m_makeDocument(std::move(makeDocument)),
      m_makeFrame(std::move(makeFrame))
{
}

CDocTemplate::~CDocTemplate()
{
    CloseAllDocuments();
}

bool CDocTemplate::SamePath(const QString& a, const QString& b)
{
    // Untitled documents have an empty path, so two of them never count as the same file.
    if (a.isEmpty() || b.isEmpty())
        return false;
    // Links and "..": the file is the same when its real path is.
    const auto real = [](const QString& path) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        // canonicalFilePath is empty for a file that does not exist; the cleaned absolute path
        // then stands in, with links unresolved.
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    return real(a) == real(b);
}

CDocument* CDocTemplate::FindOpenDocument(const QString& path) const
{
    for (const auto& document : m_documents) {
        if (SamePath(document->GetPathName(), path))
            return document.get();
    }
    return nullptr;
}

QString CDocTemplate::NextUntitledTitle()
{
    // With the name "Text" the titles run Text, Text2, Text3; RemoveDocument restarts the count
    // once the list is empty.
    ++m_untitledCount;
    return m_untitledCount == 1 ? m_untitledName
                                : m_untitledName + QString::number(m_untitledCount);
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& path, bool makeVisible)
{
    if (!path.isEmpty()) {
        if (CDocument* open = FindOpenDocument(path)) {
            if (!open->Frames().empty())
                open->Frames().front()->ActivateFrame();
            return open;
        }
    }

    std::unique_ptr<CDocument> owned = m_makeDocument();
    if (!owned)
        return nullptr;
    CDocument* document = owned.get();
    document->m_template = this;
    // Stored before the frame is made, because both failure paths below remove the document
    // through the list.
    m_documents.push_back(std::move(owned));

    CMDIChildFrame* frame = m_makeFrame(*document);
    if (!frame) {
        RemoveDocument(document);
        return nullptr;
    }
    document->AddFrame(frame);

    bool opened = false;
    if (path.isEmpty()) {
        document->SetTitle(NextUntitledTitle());
        opened = document->OnNewDocument();
    } else {
        opened = document->OnOpenDocument(path);
        if (opened)
            document->SetPathName(path, true);
    }
    if (!opened) {
        document->OnCloseDocument();  // takes the frame and the document away
        return nullptr;
    }
    frame->InitialUpdateFrame(document, makeVisible);
    return document;
}

bool CDocTemplate::SaveAllModified()
{
    // Copies: saving may rename, closing may remove.
    std::vector<CDocument*> documents;
    for (const auto& document : m_documents)
        documents.push_back(document.get());
    for (CDocument* document : documents) {
        // A cancelled question and a failed save both end the round.
        if (!document->SaveModified())
            return false;
    }
    return true;
}

void CDocTemplate::CloseAllDocuments()
{
    // Relies on OnCloseDocument shrinking the list; an override that skipped RemoveDocument would
    // make this loop for ever.
    while (!m_documents.empty())
        m_documents.back()->OnCloseDocument();
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    auto it = std::find_if(m_documents.begin(), m_documents.end(),
                           [document](const auto& owned) { return owned.get() == document; });
    if (it == m_documents.end())
        return;
    // Ownership moves to a local first, so the list is already consistent when the document's
    // destructor runs on return.
    std::unique_ptr<CDocument> dying = std::move(*it);
    m_documents.erase(it);
    if (m_documents.empty())
        m_untitledCount = 0;
}
