#include "unheard_lines.h"

namespace tarvelo {

void UnheardLines::Printed(std::string_view text)
{
    if (!lines_.empty())
        lines_ += '\n';
    for (auto at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n")) {
        lines_.append(text.substr(0, at)) += '\n';
        text.remove_prefix(at + 2);
    }
    lines_ += text;
}

std::string UnheardLines::Take()
{
    std::string taken;
    taken.swap(lines_);
    return taken;
}

} // namespace tarvelo
