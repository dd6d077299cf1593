#include "annotations.h"

#include "wide_text.h"

#include <initguid.h>

#include <oleacc.h>

namespace tarvelo::win32 {

namespace {

const MSAAPROPID &idOf(bool name)
{
    return name ? PROPID_ACC_NAME : PROPID_ACC_DESCRIPTION;
}

} // namespace

Annotations::Annotations()
{
    void *services = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAccPropServices, &services)))
        services_ = static_cast<IAccPropServices *>(services);
}

Annotations::~Annotations()
{
    if (services_)
        services_->Release();
}

bool Annotations::SetName(HWND control, std::string_view name)
{
    return set(control, Property::Name, name);
}

bool Annotations::SetDescription(HWND control, std::string_view description)
{
    return set(control, Property::Description, description);
}

void Annotations::ClearDescription(HWND control)
{
    clear(control, Property::Description);
}

void Annotations::ClearAll(HWND control)
{
    clear(control, Property::Name);
    clear(control, Property::Description);
}

bool Annotations::set(HWND control, Property property, std::string_view value)
{
    values_[{control, property}] = value;
    return services_
        && SUCCEEDED(services_->SetHwndPropStr(control, DWORD(OBJID_CLIENT), CHILDID_SELF,
                                               idOf(property == Property::Name),
                                               Widen(value).c_str()));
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
