#pragma once
// The kinds of view a document can be shown in, and the per-document copies
// that remember each kind's view and whether it must be rebuilt.

#include <QString>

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
enum ViewKindIndex { KindSource = 0, KindXmlTree = 1, KindBrowser = 2 };
ViewKindList MakeViewKinds();
