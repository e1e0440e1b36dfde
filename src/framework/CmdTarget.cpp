#include "framework/CmdTarget.h"

#include <algorithm>

bool CCmdTarget::OnCmdMsg(int id)
{
    const CommandEntry* entry = FindCommand(id);
    if (!entry)
        return false;
    // Copy: a handler may register or drop handlers of its own target.
    CommandHandler handler = entry->handler;
    handler(id);
    return true;
}

bool CCmdTarget::OnUpdateCmdMsg(CCmdUI& cmdUI)
{
    // The latest registration wins, so a subclass can replace what its base
    // registered. Copied: a handler may register others.
    for (auto it = m_updates.rbegin(); it != m_updates.rend(); ++it) {
        if (cmdUI.m_nID >= it->first && cmdUI.m_nID <= it->last) {
            const UpdateHandler handler = it->handler;
            handler(cmdUI);
            return true;
        }
    }
    return false;
}

bool CCmdTarget::HasCommandHandler(int id) const
{
    return FindCommand(id) != nullptr;
}

void CCmdTarget::AddCommand(int id, std::function<void()> handler, UpdateHandler update)
{
    OnCommand(id, std::move(handler));
    if (update)
        OnUpdate(id, std::move(update));
}

void CCmdTarget::OnCommand(int id, std::function<void()> handler)
{
    m_commands.push_back({id, id, [handler = std::move(handler)](int) { handler(); }});
}

void CCmdTarget::OnCommandRange(int first, int last, CommandHandler handler)
{
    m_commands.push_back({first, last, std::move(handler)});
}

void CCmdTarget::OnUpdate(int id, UpdateHandler handler)
{
    m_updates.push_back({id, id, std::move(handler)});
}

void CCmdTarget::OnUpdateRange(int first, int last, UpdateHandler handler)
{
    m_updates.push_back({first, last, std::move(handler)});
}

const CCmdTarget::CommandEntry* CCmdTarget::FindCommand(int id) const
{
    // The latest registration wins, as for update handlers.
    auto it = std::find_if(m_commands.rbegin(), m_commands.rend(),
                           [id](const CommandEntry& e) { return id >= e.first && id <= e.last; });
    return it == m_commands.rend() ? nullptr : &*it;
}

CCmdRoute::CCmdRoute(std::vector<CCmdTarget*> targets)
{
    for (CCmdTarget* target : targets) {
        if (target && std::find(m_targets.begin(), m_targets.end(), target) == m_targets.end())
            m_targets.push_back(target);
    }
}

bool CCmdRoute::Execute(int id) const
{
    // A key or button may fire for a command whose state is stale; never run
    // one that is disabled now.
    if (!IsEnabled(id))
        return false;
    for (CCmdTarget* target : m_targets) {
        if (target->OnCmdMsg(id))
            return true;
    }
    return false;
}

void CCmdRoute::Update(CCmdUI& cmdUI) const
{
    for (CCmdTarget* target : m_targets) {
        if (target->OnUpdateCmdMsg(cmdUI)) {
            if (!cmdUI.EnableChanged()) {
                // An update handler that leaves the enabled state alone keeps
                // the command enabled when someone handles it.
                cmdUI.Enable(std::any_of(m_targets.begin(), m_targets.end(),
                                         [&](CCmdTarget* t) { return t->HasCommandHandler(cmdUI.m_nID); }));
            }
            return;
        }
    }
    const bool handled = std::any_of(m_targets.begin(), m_targets.end(), [&](CCmdTarget* t) {
        return t->HasCommandHandler(cmdUI.m_nID);
    });
    cmdUI.Enable(handled);
}

bool CCmdRoute::IsEnabled(int id) const
{
    CCmdUI cmdUI(id);
    Update(cmdUI);
    return cmdUI.IsEnabled();
}
