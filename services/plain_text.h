// Two rules about the texts the exercises print, used wherever a text is cut
// up: a CR LF inside a printed text starts a new line, and a character of
// UTF-8 text is one lead byte and its continuation bytes. And the strict form
// of UTF-8 that a file or a path must have.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tarvelo {

// The lines of a text as the panel shows it; one line when it has no CR LF.
std::vector<std::string_view> PanelLines(std::string_view text);

// Whether `byte` starts a character, rather than continuing one.
constexpr bool StartsCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// The text cut into characters, each one whole UTF-8 sequence (or a stray
// continuation byte on its own).
std::vector<std::string_view> Characters(std::string_view text);

// The length of the well-formed UTF-8 sequence at the start of `bytes`
// (Unicode's table 3-7: no overlong forms, no surrogates, nothing beyond
// U+10FFFF), or 0.
std::size_t WellFormedLength(std::string_view bytes);

} // namespace tarvelo
