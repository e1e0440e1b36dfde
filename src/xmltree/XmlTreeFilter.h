#pragma once
// Which node kinds the tree shows; elements and their like always are.

#include "xml/XmlNodeIndex.h"

struct AppSettings;

struct XmlTreeFilter
{
    bool attributes = true;
    bool text = true;
    bool comments = true;

    static XmlTreeFilter FromSettings(const AppSettings& settings);
    bool Shows(XmlNodeKind kind) const;
    bool ShowsAll() const { return attributes && text && comments; }
};
