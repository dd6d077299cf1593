// The characters of the exercises' language: what starts a name, what may
// follow in one, and digits. Plain ASCII, whatever the locale.
#pragma once

namespace tarvelo {

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool IsWordStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

constexpr bool IsWordPart(char c)
{
    return IsWordStart(c) || IsDigit(c);
}

} // namespace tarvelo
