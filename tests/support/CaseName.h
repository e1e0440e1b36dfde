#pragma once
// Table rows that carry a name: the parameterised test is named after it, and
// gtest prints the name instead of the row's bytes.

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

template <class Case>
concept NamedCase = requires(const Case& c) { std::string(c.name); };

// Test names take only letters, digits and underscores.
template <NamedCase Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

namespace CaseNaming {

// gtest finds PrintTo next to the row's type, so a test brings this one there
// with `using CaseNaming::PrintTo;`.
template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

} // namespace CaseNaming
