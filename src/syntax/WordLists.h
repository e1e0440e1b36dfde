#pragma once
// The fixed word tables of the C++ and SQL colouring, in their stored order.

#include <span>
#include <string_view>

// C++ keywords, exact case (97 entries: "transient" stands twice).
std::span<const std::string_view> CppKeywords();
// SQL keywords, upper case.
std::span<const std::string_view> SqlKeywords();
// SQL @@ variables (each in upper then lower case), then the function names.
std::span<const std::string_view> SqlFunctions();

// Lookups by exact length and bytes; an SQL keyword matches the word's
// upper-case form, so in any case.
bool IsCppKeyword(std::string_view word);
bool IsSqlKeyword(std::string_view word);
bool IsSqlFunction(std::string_view word);
