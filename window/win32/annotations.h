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
    // Annotations are kept here from the start, and handed to Windows once
    // Connect has run. Without the service (every Windows since XP has it;
    // Wine 8 has it, but does not implement it) they stay here only, where
    // a test can see them.
    Annotations() = default;
    ~Annotations();
    Annotations(const Annotations &) = delete;
    Annotations &operator=(const Annotations &) = delete;

    // Starts COM on this thread, connects to the service and hands it what
    // was annotated so far. Loading COM takes as long as a tenth of the
    // program's start, so the window calls this once it is up and drawn.
    void Connect();
    // Connect found the service.
    bool Connected() const { return services_ != nullptr; }

    void SetName(HWND control, std::string_view name);
    void SetDescription(HWND control, std::string_view description);
    void ClearDescription(HWND control);
    // The description of an item of the control (`child` from 1, as MSAA
    // numbers a list's rows), read when the item gets focus.
    void SetItemDescription(HWND control, long child, std::string_view description);
    void ClearItemDescription(HWND control, long child);
    // Before the control is destroyed, so that nothing stays behind for its handle.
    void ClearAll(HWND control);

    // What the control is annotated with now; empty when nothing.
    std::string Name(HWND control) const { return valueOf(control, Property::Name); }
    std::string Description(HWND control) const { return valueOf(control, Property::Description); }
    std::string ItemDescription(HWND control, long child) const;

private:
    enum class Property { Name, Description };

    void set(HWND control, Property property, std::string_view value);
    void apply(HWND control, Property property, const std::string &value);
    void clear(HWND control, Property property);
    std::string valueOf(HWND control, Property property) const;

    bool connected_ = false;
    bool uninitialize_ = false; // COM started by Connect
    HMODULE ole32_ = nullptr;
    IAccPropServices *services_ = nullptr;
    std::map<std::pair<HWND, Property>, std::string> values_;
    std::map<std::pair<HWND, long>, std::string> itemDescriptions_;
};

} // namespace tarvelo::win32
