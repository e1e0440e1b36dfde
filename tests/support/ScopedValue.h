#pragma once
// Sets a variable (a global hook, a setting) for one scope and puts back
// what it held when the scope ends, however the test leaves it.

#include <utility>

template <typename T>
class ScopedValue
{
public:
    template <typename U>
    ScopedValue(T& variable, U&& value)
        : m_variable(variable), m_saved(std::exchange(variable, std::forward<U>(value)))
    {
    }
    ~ScopedValue() { m_variable = std::move(m_saved); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& m_variable;
    T m_saved;
};
