// How the results panel draws a printed line, the same in both front ends:
// whole up to mostDrawnCharacters, else cut there with what follows counted,
// so that drawing a line stays quick whatever its length. The panel keeps
// the line whole for Copy.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvelo {

inline constexpr std::size_t mostDrawnCharacters = 300;

// "xxxx… (522,288 more characters)" for a line of more than
// mostDrawnCharacters characters; the line itself otherwise.
std::string DrawnPanelLine(std::string_view line);

// A panel keeps the newest layout::panelKeptLines lines a run printed. Once
// it has left out older ones, its first line says how many, above them:
// "12,345 earlier lines left out".
std::string LeftOutLine(std::size_t count);

} // namespace tarvelo
