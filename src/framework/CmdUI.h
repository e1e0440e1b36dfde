#pragma once
// The state an update handler gives one command: enabled, check mark, text.

#include <QString>

#include <optional>

class CCmdUI
{
public:
    explicit CCmdUI(int id) : m_nID(id) {}

    void Enable(bool on = true)
    {
        m_enabled = on;
        m_enableChanged = true;
    }
    // 0 unchecked, 1 checked.
    void SetCheck(int check = 1) { m_check = check; }
    void SetText(const QString& text) { m_text = text; }

    const int m_nID;

    bool IsEnabled() const { return m_enabled; }
    bool EnableChanged() const { return m_enableChanged; }
    const std::optional<int>& Check() const { return m_check; }
    const std::optional<QString>& Text() const { return m_text; }

private:
    bool m_enabled = false;
    bool m_enableChanged = false;
    std::optional<int> m_check;
    std::optional<QString> m_text;
};
