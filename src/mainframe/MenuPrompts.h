#pragma once
// Menus tell the status bar about the item under the pointer only when it is
// enabled; this adds the greyed ones, whose prompt says what they would do.

class QMenu;
class QWidget;

// The prompts go to statusOwner as status-tip events, as the menu's own do.
void ShowPromptsOfGreyedItems(QMenu& menu, QWidget& statusOwner);
