// A student's file as the tests write one: the statements inside the head of
// the procedure File > New offers, the first of them on line 3.
#pragma once

#include <string>
#include <string_view>

namespace tarvelo::testing {

inline std::string StudentProgram(std::string_view body)
{
    return "void MyLoop(Dialogue &dialogue)\n{\n" + std::string(body) + "}\n";
}

} // namespace tarvelo::testing
