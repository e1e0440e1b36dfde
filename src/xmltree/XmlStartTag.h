#pragma once
// Where a tree node lies in the text it was built from, so the user can go
// from a row of the tree to the text. The index knows only an element's
// line; the column is found again by the element's name on that line.

#include "textengine/TextPoint.h"
#include "xml/XmlNodeIndex.h"

#include <functional>
#include <string_view>

// The element whose start tag the user is taken to for a node: the node
// itself for an element, the element it belongs to for an attribute, and for
// any other node the element last begun before it.
int StartTagElement(const XmlNodeIndex& index, int node);

// The '<' of the element's start tag as a byte column and row from 0. row
// gives the text of a row; rows past rowCount are never asked for. When the
// tag cannot be found on its line (the document changed), the line's start.
TextPoint StartTagPlace(const XmlNodeIndex& index, int element,
                        const std::function<std::string_view(int row)>& row, int rowCount);
