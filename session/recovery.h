// The student's unsaved code, kept where a crash, a killed program or a power
// cut cannot take it: a file in the user's own state folder, written whole a
// few seconds after the typing stops, offered back at the next start, and
// removed once the code is saved or its changes dropped. It is the only
// state Tarvelo keeps between runs.
#pragma once

#include "translation.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarvelo::recovery {

// What the next start asks, with its two answers: Restore shows the code
// kept, unsaved; Discard lets it go.
inline constexpr std::string_view keptCodeQuestion
    = N_("Tarvelo closed before your code was saved: restore it, or discard it?");
inline constexpr std::string_view restoreAnswer = N_("&Restore");
inline constexpr std::string_view discardAnswer = N_("&Discard");

struct Kept {
    std::string text; // lines ending in LF
    std::string path; // of its file, UTF-8; empty for code never saved
    bool operator==(const Kept &) const = default;
};

// Writes `text`, the code of the file at `path`, in place of what was kept:
// a new file put there whole, readable by the user alone. False where it
// could not be written; the student is not interrupted for that.
bool Keep(std::string_view text, std::string_view path);
// What was kept, if anything.
std::optional<Kept> Find();
// Nothing kept any more.
void Forget();

} // namespace tarvelo::recovery
