#pragma once
// The kinds of view a document can be shown in, the per-document copies that
// remember each kind's view and whether it must be rebuilt, and which kinds
// the file-type table offers a file.

#include "settings/AppSettings.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class CView;

struct ViewKind
{
    QString name;       // also the text of the view's tab
    QString viewClass;  // class name of the view that shows this kind
    bool inSplitter = false;
    bool stale = true;
    CView* view = nullptr;  // per-document copies only; not owned

    ViewKind(QString kindName, QString className, bool splitter)
        : name(std::move(kindName)), viewClass(std::move(className)), inSplitter(splitter)
    {
    }
};

using ViewKindList = std::vector<std::unique_ptr<ViewKind>>;

// The three kinds in their fixed order: index 0 is the source view.
ViewKindList MakeViewKinds();

// Names of the view kinds offered, in kind order. A position past the end
// of the views string counts as offered.
QStringList OfferedKinds(const FileTypeTable& table, const ViewKindList& kinds,
                         const QString& path);

// A document's own copies of the view kinds, by kind name.
class ViewRecords
{
public:
    // Stores a copy under the name of the global kind with the same view
    // class; nothing when no kind has that class or the name is taken.
    bool RegisterViewRecord(const ViewKindList& kinds, const ViewKind& copy);
    // Every copy must be rebuilt before it is shown again.
    void MarkViewsStale();

    ViewKind* Find(const QString& name);
    const ViewKind* Find(const QString& name) const;
    int Count() const { return int(m_records.size()); }

private:
    std::map<QString, ViewKind> m_records;
};
