/*
 * Gathers printed text as lines joined by line feeds, and hands them all over once.
 */
#include "unheard_lines.h"

#include "plain_text.h"

namespace tarvelo {

void UnheardLines::Printed(std::string_view text)
{
    if (!lines_.empty())
        lines_ += '\n';
    const std::vector<std::string_view> lines = PanelLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        (i == 0 ? lines_ : lines_ += '\n') += lines[i];
}

std::string UnheardLines::Take()
{
    // The swap leaves lines_ empty, so nothing is repeated.
    std::string taken;
    taken.swap(lines_);
    return taken;
}

} // namespace tarvelo
