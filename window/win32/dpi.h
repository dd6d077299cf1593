// Device-independent pixels (1/96 inch) to a monitor's pixels.
#pragma once

#include <windows.h>

namespace tarvelo::win32 {

// `length` device-independent pixels at `dpi`.
inline int Scale(int length, UINT dpi)
{
    return MulDiv(length, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

// The same grown by `zoom` (View > Bigger text), rounded to the nearest.
inline int Scale(int length, UINT dpi, double zoom)
{
    return static_cast<int>(Scale(length, dpi) * zoom + 0.5);
}

} // namespace tarvelo::win32
