#include "document/ViewKind.h"

ViewKindList MakeViewKinds()
{
    ViewKindList kinds;
    kinds.push_back(std::make_unique<ViewKind>(QStringLiteral("Source"),
                                               QStringLiteral("CSourceView"), true));
    kinds.push_back(std::make_unique<ViewKind>(QStringLiteral("XML Tree"),
                                               QStringLiteral("CXMLTreeView"), false));
    kinds.push_back(std::make_unique<ViewKind>(QStringLiteral("Browser"),
                                               QStringLiteral("CBrowserView"), false));
    return kinds;
}
