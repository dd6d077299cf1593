/*
 * Keeps names and descriptions in two maps and mirrors them to the accessibility service once
 * there is one. Setters write the map first and then call the service if it is connected; Connect
 * replays from the maps whatever was set before it. Clearing erases the map entry and troubles the
 * service only if there was one. Queries read the maps alone, so they answer the same with or
 * without the service.
 */
#include "annotations.h"

#include "wide_text.h"

#include <initguid.h>

#include <climits>

#include <oleacc.h>

namespace tarvelo::win32 {

namespace {

const MSAAPROPID &idOf(bool name)
{
    return name ? PROPID_ACC_NAME : PROPID_ACC_DESCRIPTION;
}

} // namespace

Annotations::~Annotations()
{
    // The service is released while COM is still up, since CoUninitialize may unload the code
    // behind it. COM is counted per thread, so this must run on the thread that called Connect.
    if (services_)
        services_->Release();
    if (uninitialize_) {
        using Uninitialize = void(WINAPI *)();
        if (const auto uninitialize = reinterpret_cast<Uninitialize>(
                reinterpret_cast<void *>(GetProcAddress(ole32_, "CoUninitialize"))))
            uninitialize();
    }
}

void Annotations::Connect()
{
    if (connected_)
        return;
    // Set before anything can fail, so that a failed attempt is not repeated and COM is started at
    // most once here.
    connected_ = true;
    // Linked at run time, so that the program does not load COM to start.
    ole32_ = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!ole32_)
        return;
    using Initialize = HRESULT(WINAPI *)(LPVOID, DWORD);
    using Create = HRESULT(WINAPI *)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID *);
    const auto initialize = reinterpret_cast<Initialize>(
        reinterpret_cast<void *>(GetProcAddress(ole32_, "CoInitializeEx")));
    const auto create = reinterpret_cast<Create>(
        reinterpret_cast<void *>(GetProcAddress(ole32_, "CoCreateInstance")));
    if (!initialize || !create)
        return;
    // S_FALSE, from a thread that already has COM, also counts as success and needs its own
    // CoUninitialize. A thread in another threading mode fails here, which leaves the flag false,
    // and the service is still tried.
    uninitialize_ = SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED));
    void *services = nullptr;
    if (FAILED(create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                      &services)))
        return;
    services_ = static_cast<IAccPropServices *>(services);
    for (const auto &[key, value] : values_)
        apply(key.first, key.second, value);
    for (const auto &[key, value] : itemDescriptions_)
        services_->SetHwndPropStr(key.first, DWORD(OBJID_CLIENT), DWORD(key.second),
                                  PROPID_ACC_DESCRIPTION, Widen(value).c_str());
}

void Annotations::SetName(HWND control, std::string_view name)
{
    set(control, Property::Name, name);
}

void Annotations::SetDescription(HWND control, std::string_view description)
{
    set(control, Property::Description, description);
}

void Annotations::ClearDescription(HWND control)
{
    clear(control, Property::Description);
}

void Annotations::SetItemDescription(HWND control, long child, std::string_view description)
{
    std::string &kept = itemDescriptions_[{control, child}];
    kept = description;
    if (services_)
        services_->SetHwndPropStr(control, DWORD(OBJID_CLIENT), DWORD(child),
                                  PROPID_ACC_DESCRIPTION, Widen(kept).c_str());
}

void Annotations::ClearItemDescription(HWND control, long child)
{
    // An item that was never annotated erases nothing, and the call ends there.
    if (itemDescriptions_.erase({control, child}) == 0 || !services_)
        return;
    MSAAPROPID id = PROPID_ACC_DESCRIPTION;
    services_->ClearHwndProps(control, DWORD(OBJID_CLIENT), DWORD(child), &id, 1);
}

std::string Annotations::ItemDescription(HWND control, long child) const
{
    const auto found = itemDescriptions_.find({control, child});
    return found == itemDescriptions_.end() ? std::string() : found->second;
}

void Annotations::ClearAll(HWND control)
{
    clear(control, Property::Name);
    clear(control, Property::Description);
    // Keys sort by handle, then by child, so one control's items form a single run: with items 2
    // and 5 the loop takes 2, then 5, and stops at the next handle. The iterator moves on before
    // the call erases its entry, which would otherwise invalidate it.
    for (auto item = itemDescriptions_.lower_bound({control, LONG_MIN});
         item != itemDescriptions_.end() && item->first.first == control;)
        ClearItemDescription(control, (item++)->first.second);
}

void Annotations::set(HWND control, Property property, std::string_view value)
{
    // Finds the old entry or makes one, so a second value replaces the first.
    std::string &kept = values_[{control, property}];
    kept = value;
    apply(control, property, kept);
}

void Annotations::apply(HWND control, Property property, const std::string &value)
{
    if (services_)
        services_->SetHwndPropStr(control, DWORD(OBJID_CLIENT), CHILDID_SELF,
                                  idOf(property == Property::Name), Widen(value).c_str());
}

void Annotations::clear(HWND control, Property property)
{
    if (values_.erase({control, property}) == 0 || !services_)
        return;
    MSAAPROPID id = idOf(property == Property::Name);
    services_->ClearHwndProps(control, DWORD(OBJID_CLIENT), CHILDID_SELF, &id, 1);
}

std::string Annotations::valueOf(HWND control, Property property) const
{
    const auto found = values_.find({control, property});
    return found == values_.end() ? std::string() : found->second;
}

} // namespace tarvelo::win32
