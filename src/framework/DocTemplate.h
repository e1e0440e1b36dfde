#pragma once
// The one kind of document the program opens: it makes a document with its
// frame and first view, opens each path at most once, and closes them all.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CDocument;
class CMDIChildFrame;

class CDocTemplate
{
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    // Builds a frame with its first view added to the document; null on failure.
    using FrameFactory = std::function<CMDIChildFrame*(CDocument& document)>;

    CDocTemplate(QString untitledName, DocumentFactory makeDocument, FrameFactory makeFrame);
    ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    // An empty path makes a new untitled document. A path that is already
    // open activates that document instead. Null when opening failed.
    CDocument* OpenDocumentFile(const QString& path, bool makeVisible = true);
    CDocument* FindOpenDocument(const QString& path) const;

    // Offers each modified document for saving; false when the user cancels.
    bool SaveAllModified();
    void CloseAllDocuments();

    const std::vector<std::unique_ptr<CDocument>>& Documents() const { return m_documents; }
    // Destroys the document (its frames are gone already).
    void RemoveDocument(CDocument* document);

    // Two names for the same file compare equal.
    static bool SamePath(const QString& a, const QString& b);

private:
    QString NextUntitledTitle();

    QString m_untitledName;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    std::vector<std::unique_ptr<CDocument>> m_documents;
    int m_untitledCount = 0;
};
