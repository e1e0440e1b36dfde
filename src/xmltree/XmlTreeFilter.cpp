/*
 * Turns three settings, each on for any nonzero value, into a filter by node kind.
 */
#include "xmltree/XmlTreeFilter.h"

#include "settings/AppSettings.h"

XmlTreeFilter XmlTreeFilter::FromSettings(const AppSettings& settings)
{
    return {settings.showAttributes != 0, settings.showText != 0, settings.showComments != 0};
}

bool XmlTreeFilter::Shows(XmlNodeKind kind) const
{
    switch (kind) {
    case XmlNodeKind::Attribute:
        return attributes;
    case XmlNodeKind::Text:
        return text;
    case XmlNodeKind::Comment:
        return comments;
    // Kinds without a switch of their own are shown.
    default:
        return true;
    }
}
