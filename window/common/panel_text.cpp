#include "panel_text.h"

#include "code_error.h"
#include "plain_text.h"
#include "translation.h"

#include <cstdint>
#include <vector>

namespace tarvelo {

std::string DrawnPanelLine(std::string_view line)
{
    // Most lines are short: no need to cut them into characters.
    if (line.size() <= mostDrawnCharacters)
        return std::string(line);
    const std::vector<std::string_view> characters = Characters(line);
    if (characters.size() <= mostDrawnCharacters)
        return std::string(line);
    const std::size_t kept = std::size_t(characters[mostDrawnCharacters].data() - line.data());
    const std::size_t more = characters.size() - mostDrawnCharacters;
    // TRANSLATORS: after a printed line cut short; {0} is how many characters
    // were left out, with their thousands grouped: 522,288.
    return std::string(line.substr(0, kept))
        + FormatText(TranslatePlural("\u2026 ({0} more character)", "\u2026 ({0} more characters)",
                                     std::int64_t(more)),
                     {GroupedDigits(std::int64_t(more))});
}

std::string LeftOutLine(std::size_t count)
{
    // TRANSLATORS: the first line of the results panel once it keeps only the
    // newest lines; {0} is how many were left out, grouped: 12,345.
    return FormatText(TranslatePlural("{0} earlier line left out", "{0} earlier lines left out",
                                      std::int64_t(count)),
                      {GroupedDigits(std::int64_t(count))});
}

} // namespace tarvelo
