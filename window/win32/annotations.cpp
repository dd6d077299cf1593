#include "annotations.h"

#include "wide_text.h"

#include <initguid.h>

#include <oleacc.h>

#include <array>

namespace tarvelo::win32 {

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
    return services_
        && SUCCEEDED(services_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT),
                                               CHILDID_SELF, PROPID_ACC_NAME, Widen(name).c_str()));
}

bool Annotations::SetDescription(HWND control, std::string_view description)
{
    return services_
        && SUCCEEDED(services_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT),
                                               CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                               Widen(description).c_str()));
}

void Annotations::ClearDescription(HWND control)
{
    if (!services_)
        return;
    MSAAPROPID description = PROPID_ACC_DESCRIPTION;
    services_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &description,
                              1);
}

void Annotations::ClearAll(HWND control)
{
    if (!services_)
        return;
    std::array<MSAAPROPID, 2> all{PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
    services_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, all.data(),
                              static_cast<int>(all.size()));
}

} // namespace tarvelo::win32
