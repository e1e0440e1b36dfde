/*
 * Keeps one QAction per command id and links it to the command route: triggering the action
 * executes the id on the route, and an update copies the route's enabled, checked and text state
 * onto the action. The route is fetched anew for each pass. Once idle updates are enabled, user
 * input and executed commands set a dirty flag, and a throttled pass refreshes the actions when
 * the event loop is about to wait.
 */
#include "framework/CommandActions.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QThread>

CommandActions::CommandActions(QObject* parent) : QObject(parent)
{
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &CommandActions::RunIdleUpdate);
}

CommandActions::~CommandActions() = default;

CCmdRoute CommandActions::Route() const
{
    return m_routeProvider ? m_routeProvider() : CCmdRoute();
}

QAction* CommandActions::Action(int id, const QString& text)
{
    if (QAction* existing = Find(id)) {
        // A toolbar or key may have made it before the menu that names it.
        if (existing->text().isEmpty() && !text.isEmpty())
            existing->setText(text);
        return existing;
    }
    auto* action = new QAction(text, this);
    action->setData(id);
    // Cannot be triggered until an update finds the command enabled on the route.
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    m_actions.emplace(id, action);
    return action;
}

QAction* CommandActions::Find(int id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

bool CommandActions::Execute(int id)
{
    const bool ran = Route().Execute(id);
    // The command may have changed what is enabled.
    m_dirty = true;
    return ran;
}

void CommandActions::UpdateAction(QAction* action) const
{
    UpdateAction(action, Route());
}

void CommandActions::UpdateAction(QAction* action, const CCmdRoute& route)
{
    CCmdUI cmdUI(action->data().toInt(), action->text());
    route.Update(cmdUI);
    action->setEnabled(cmdUI.IsEnabled());
    if (cmdUI.Check()) {
        action->setCheckable(true);
        // setChecked() emits toggled(), not triggered(), so showing the state does not run the
        // command.
        action->setChecked(*cmdUI.Check() != 0);
    }
    if (cmdUI.Text() && action->text() != *cmdUI.Text())
        action->setText(*cmdUI.Text());
}

void CommandActions::UpdateMenu(QMenu* menu) const
{
    const CCmdRoute route = Route();
    for (QAction* action : menu->actions()) {
        // Without this check an entry with no id would be updated as command 0, because toInt()
        // gives 0 for empty data.
        if (action->isSeparator() || action->menu() || !action->data().isValid())
            continue;
        UpdateAction(action, route);
    }
}

void CommandActions::UpdateAll() const
{
    const CCmdRoute route = Route();
    for (const auto& [id, action] : m_actions)
        UpdateAction(action, route);
}

void CommandActions::EnableIdleUpdates(int intervalMs, std::function<void()> afterIdle)
{
    m_idleInterval = intervalMs;
    m_afterIdle = std::move(afterIdle);
    // A repeated call only changes the interval and callback; connecting again would run
    // OnAboutToBlock twice per wait.
    if (m_idleEnabled)
        return;
    m_idleEnabled = true;
    m_sinceIdleUpdate.start();
    QCoreApplication::instance()->installEventFilter(this);
    if (auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &CommandActions::OnAboutToBlock);
}

bool CommandActions::eventFilter(QObject* watched, QEvent* event)
{
    // Sees every event of the application: a switch and a flag, nothing more.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::Drop:
        m_dirty = true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CommandActions::OnAboutToBlock()
{
    // Called every time the loop is about to wait: keep it cheap, and do
    // nothing while nothing happened, so an idle editor stays asleep.
    if (!m_dirty || m_idleTimer.isActive())
        return;
    const qint64 elapsed = m_sinceIdleUpdate.elapsed();
    // With an interval of 100 ms and 30 ms elapsed, the timer waits the other 70; after 100 or
    // more the pass runs at once.
    if (elapsed >= m_idleInterval)
        RunIdleUpdate();
    else
        m_idleTimer.start(int(m_idleInterval - elapsed));
}

void CommandActions::RunIdleUpdate()
{
    m_idleTimer.stop();
    // Cleared before the pass, so anything that sets it during the update or the callback gets a
    // pass of its own.
    m_dirty = false;
    UpdateAll();
    if (m_afterIdle)
        m_afterIdle();
    // Counted from the end of the pass, so a slow one is still followed by a full interval.
    m_sinceIdleUpdate.restart();
}
