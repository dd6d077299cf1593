// The results a screen reader has not spoken yet. A panel that is not
// focused is not read out as it changes, so each front end hands these lines
// to the next thing that is: the next prompt, or the button that gets focus
// back when the exercise ends. Each line is heard once.
#pragma once

#include <string>
#include <string_view>

namespace tarvelo {

class UnheardLines {
public:
    // A printed text; a CR LF inside it is a line break, as on the panel.
    void Printed(std::string_view text);
    // The panel was emptied: what was on it is no longer there to be heard.
    void Cleared() { lines_.clear(); }
    // The lines since the last Take, one per line feed; afterwards none.
    std::string Take();

private:
    std::string lines_;
};

} // namespace tarvelo
