// What screen readers hear beyond a control's own text, set through
// Dynamic Annotation (IAccPropServices): the panel's name, and the results
// not heard yet as a description of the next thing that gets focus.
#pragma once

#include <windows.h>

#include <string_view>

struct IAccPropServices;

namespace tarvelo::win32 {

class Annotations {
public:
    // Needs COM on the calling thread. Without the service (it is part of
    // every Windows since XP) the setters do nothing.
    Annotations();
    ~Annotations();
    Annotations(const Annotations &) = delete;
    Annotations &operator=(const Annotations &) = delete;

    bool available() const { return services_ != nullptr; }

    bool SetName(HWND control, std::string_view name);
    bool SetDescription(HWND control, std::string_view description);
    void ClearDescription(HWND control);
    // Before the control is destroyed, so that nothing stays behind for its handle.
    void ClearAll(HWND control);

private:
    IAccPropServices *services_ = nullptr;
};

} // namespace tarvelo::win32
