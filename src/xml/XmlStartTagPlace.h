#pragma once
// Where the user edits to mend an error about an element: the '<' of its
// start tag. libxml2 knows an element only by the line its start tag ends
// on, and the reader reports a content error where it stands, often after
// the element's content; this finds the tag again in the text.

#include "xml/XmlTextSource.h"
#include "xml/XmlValidation.h"

#include <QByteArray>

#include <vector>

struct XmlStartTagHint
{
    QByteArray element;    // the tag's qualified name; empty: any
    QByteArray attribute;  // a name the tag must give a value; empty: none needed
    bool localName = false;  // element is a local name, matched whatever the tag's prefix
    // Which of the fitting tags that end on the line, from 1.
    int ordinal = 1;
};

struct XmlStartTagTarget
{
    XmlError* error;
    XmlStartTagHint hint;
};

// Each target's error.line is the line its element's start tag ends on.
// Moves the error to that tag's '<' (1-based line and character column):
// of the start tags that end on that line and fit the hint, the hint's
// ordinal one, else the last there is. Leaves an error as it is when no tag
// fits, and all of them when the text cannot be read again. One reading of
// the text serves every target.
void PlaceAtStartTags(XmlTextSource& source, std::vector<XmlStartTagTarget>& targets);
