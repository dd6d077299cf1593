/*
 * Cuts a text into lines or UTF-8 characters without copying; the returned views point into the
 * caller's text, which must outlive them.
 */
#include "plain_text.h"

namespace tarvelo {

std::vector<std::string_view> PanelLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (auto at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n")) {
        lines.push_back(text.substr(0, at));
        text.remove_prefix(at + 2);
    }
    // The rest counts as a line even when empty: "a\r\n" gives "a" and "".
    lines.push_back(text);
    return lines;
}

std::vector<std::string_view> Characters(std::string_view text)
{
    std::vector<std::string_view> result;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        while (i + length < text.size() && !StartsCharacter(text[i + length]))
            ++length;
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

} // namespace tarvelo
