// Device-independent pixels (1/96 inch) to a monitor's pixels.
#pragma once

#include <windows.h>

namespace tarvelo::win32 {

// `length` device-independent pixels at `dpi`.
inline int Scale(int length, UINT dpi)
{
    return MulDiv(length, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

} // namespace tarvelo::win32
