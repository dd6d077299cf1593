// The parts of a text with a separator between each two.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvelo {

inline std::string Joined(const std::vector<std::string> &parts, std::string_view separator)
{
    std::string out;
    for (const std::string &part : parts) {
        if (!out.empty())
            out += separator;
        out += part;
    }
    return out;
}

} // namespace tarvelo
