/*
 * Maps class names to maker functions; registering a name again replaces its maker, and an empty
 * maker counts as none.
 */
#include "document/ViewFactory.h"

#include <map>

namespace {
std::map<QString, ViewMaker>& Makers()
{
    // Built on first use, so registration works even during static initialisation.
    static std::map<QString, ViewMaker> makers;
    return makers;
}
} // namespace

void RegisterViewClass(const QString& className, ViewMaker maker)
{
    Makers()[className] = std::move(maker);
}

CView* CreateViewOfClass(const QString& className, QWidget* parent)
{
    auto it = Makers().find(className);
    return it == Makers().end() || !it->second ? nullptr : it->second(parent);
}

bool CanCreateViewOfClass(const QString& className)
{
    auto it = Makers().find(className);
    return it != Makers().end() && it->second;
}
