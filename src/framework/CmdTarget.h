#pragma once
// Command handling shared by views, documents, frames and the application:
// each target registers handlers by command id (or id range), and a route of
// targets decides who runs a command and who states its enabled, checked and
// text state.

#include "framework/CmdUI.h"

#include <functional>
#include <vector>

class CCmdTarget
{
public:
    using CommandHandler = std::function<void(int id)>;
    using UpdateHandler = std::function<void(CCmdUI& cmdUI)>;

    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs this target's handler for id; false when it has none.
    virtual bool OnCmdMsg(int id);
    // Lets this target's update handler fill cmdUI; false when it has none.
    virtual bool OnUpdateCmdMsg(CCmdUI& cmdUI);
    virtual bool HasCommandHandler(int id) const;
    // A command that code above the target's own layer brings to it, as
    // the search code brings Find and Replace to the text views. An empty
    // update leaves the state to the route's default.
    void AddCommand(int id, std::function<void()> handler, UpdateHandler update);

protected:
    void OnCommand(int id, std::function<void()> handler);
    void OnCommandRange(int first, int last, CommandHandler handler);
    void OnUpdate(int id, UpdateHandler handler);
    void OnUpdateRange(int first, int last, UpdateHandler handler);

private:
    struct CommandEntry
    {
        int first;
        int last;
        CommandHandler handler;
    };
    struct UpdateEntry
    {
        int first;
        int last;
        UpdateHandler handler;
    };
    const CommandEntry* FindCommand(int id) const;

    std::vector<CommandEntry> m_commands;
    std::vector<UpdateEntry> m_updates;
};

// An ordered list of targets that a command travels: active view, its
// document, the child frame, the main frame, the application. Null entries
// are skipped, so callers may pass whatever is active.
class CCmdRoute
{
public:
    CCmdRoute() = default;
    explicit CCmdRoute(std::vector<CCmdTarget*> targets);

    // Runs the first handler on the route, when the command is enabled.
    // Returns true when some target ran it.
    bool Execute(int id) const;
    // The first update handler on the route decides; without one the command
    // is enabled exactly when some target handles it.
    void Update(CCmdUI& cmdUI) const;
    bool IsEnabled(int id) const;

private:
    std::vector<CCmdTarget*> m_targets;
};
