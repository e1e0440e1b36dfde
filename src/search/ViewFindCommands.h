#pragma once
// Find, Find Next, Find Previous and Replace on the text views. The views
// sit below the search code, so whoever makes a view attaches these to it.

class CTextEditView;
class CTextView;

// Find, Find Next and Find Previous.
void AttachFindCommands(CTextView& view);
// Those and Replace, for a view that changes text.
void AttachFindCommands(CTextEditView& view);
