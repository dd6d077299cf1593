// The Win32 window tests' entry point: COM for the accessibility tests and
// the common controls, as the program starts them.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // What the program keeps for a crash (unsaved code) goes to a folder of
    // the tests' own, never the user's.
    wchar_t temporary[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temporary);
    const std::wstring state = std::wstring(temporary) + L"tarvelo-test-state";
    _wputenv_s(L"LOCALAPPDATA", state.c_str());
    // Nothing left there by a run that was stopped.
    DeleteFileW((state + L"\\Tarvelo\\unsaved-code.cpp").c_str());
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
