// What screen readers hear beyond a control's own text, set through
// Dynamic Annotation (IAccPropServices): the panel's name, and the results
// not heard yet as the description of the next thing that gets focus.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

struct IAccPropServices;

namespace tarvelo::win32 {

class Annotations {
public:
    // Needs COM on the calling thread. Without the service (every Windows
    // since XP has it; Wine 8 has it, but does not implement it) the
    // annotations are still kept here, so a test can see them.
    Annotations();
    ~Annotations();
    Annotations(const Annotations &) = delete;
    Annotations &operator=(const Annotations &) = delete;

    // True when Windows took the annotation.
    bool SetName(HWND control, std::string_view name);
    bool SetDescription(HWND control, std::string_view description);
    void ClearDescription(HWND control);
    // Before the control is destroyed, so that nothing stays behind for its handle.
    void ClearAll(HWND control);

    // What the control is annotated with now; empty when nothing.
    std::string Name(HWND control) const { return valueOf(control, Property::Name); }
    std::string Description(HWND control) const { return valueOf(control, Property::Description); }

private:
    enum class Property { Name, Description };

    bool set(HWND control, Property property, std::string_view value);
    void clear(HWND control, Property property);
    std::string valueOf(HWND control, Property property) const;

    IAccPropServices *services_ = nullptr;
    std::map<std::pair<HWND, Property>, std::string> values_;
};

} // namespace tarvelo::win32
