#pragma once
// What a buffer tells the views attached to it.

#include <string_view>

class EditContext;

class TextBufferListener
{
public:
    virtual ~TextBufferListener() = default;

    // source is the view that made the change, or null. context is null for
    // reloads and flag changes; line -1 names no particular line.
    virtual void OnBufferChanged(TextBufferListener* source, const EditContext* context,
                                 unsigned hints, int line) = 0;
    // An undo group closed by this view ended with this action and text.
    virtual void OnEditAction(int action, std::string_view text)
    {
        (void)action;
        (void)text;
    }
};
