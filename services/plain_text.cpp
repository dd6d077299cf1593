/*
 * Cuts text into lines or characters, returned as views that the caller's bytes must outlive, and
 * separately checks UTF-8 one sequence at a time.
 */
#include "plain_text.h"

namespace tarvelo {

std::vector<std::string_view> PanelLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    // A lone CR or LF does not split; "a\r\n" gives "a" and then an empty last line.
    for (auto at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n")) {
        lines.push_back(text.substr(0, at));
        text.remove_prefix(at + 2);
    }
    lines.push_back(text);
    return lines;
}

std::vector<std::string_view> Characters(std::string_view text)
{
    std::vector<std::string_view> result;
    for (std::size_t i = 0; i < text.size();) {
        // Taking the first byte unseen keeps the loop advancing even on a stray continuation byte.
        std::size_t length = 1;
        while (i + length < text.size() && !StartsCharacter(text[i + length]))
            ++length;
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

std::size_t WellFormedLength(std::string_view bytes)
{
    // Past the end reads as 0, below every continuation range, so a cut-off sequence yields 0.
    const auto at = [&](std::size_t i) {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u;
    };
    const auto within = [&](std::size_t i, unsigned low, unsigned high) {
        return at(i) >= low && at(i) <= high;
    };
    const unsigned lead = at(0);
    if (lead <= 0x7F)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return within(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        // ED A0 80 would be U+D800, the first surrogate.
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return within(1, low, high) && within(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        // F4 8F BF BF is U+10FFFF, the last code point.
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return within(1, low, high) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

} // namespace tarvelo
