// Any bytes as a code file: written to a file and opened. Either one message
// that names the file, or UTF-8 text without a NUL or a CR, the same as a
// plainer reading of the same bytes finds; that text saved in the form the
// file had and opened again is the same text, its last line ended, in the
// same form. Aborts on the first broken promise.
#include "code_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

using namespace tarvelo;
namespace fs = std::filesystem;

namespace {

[[noreturn]] void broken(const char *promise, std::string_view bytes)
{
    std::fprintf(stderr, "broken promise: %s\n  for a file of %zu bytes\n", promise, bytes.size());
    std::abort();
}

#define EXPECT(condition, bytes)                                                                   \
    do {                                                                                           \
        if (!(condition))                                                                          \
            broken(#condition, bytes);                                                             \
    } while (false)

// Whether `bytes` are UTF-8, decoded the long way: each sequence to its code
// point, which must need exactly that many bytes and be no surrogate.
bool isUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t point = 0;
        if (lead < 0x80) {
            length = 1;
            point = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Line ends made LF in two plain passes.
std::string lfLines(std::string text)
{
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; ++at)
        text.erase(at, 1);
    for (char &c : text)
        if (c == '\r')
            c = '\n';
    return text;
}

// What should open: nothing, or the text.
std::optional<std::string> expected(std::string_view bytes)
{
    if (bytes.size() > largestCodeFile)
        return std::nullopt;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    if (bytes.find('\0') != std::string_view::npos || !isUtf8(bytes))
        return std::nullopt;
    return lfLines(std::string(bytes));
}

// A folder of its own for one input, in memory where there is one: saving
// flushes to the disk.
fs::path folder()
{
    const fs::path base
        = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("tarvelo-code-file-fuzzer-" + std::to_string(::getpid()));
}

// Removes the folder however the input ends, so that none is left behind.
struct Folder {
    fs::path path = folder();
    Folder() { fs::create_directories(path); }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const Folder folder;
    const fs::path path = folder.path / "fuzz.cpp";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string pathText = path.string();
    const OpenedCode opened = OpenCodeFile(pathText);
    const std::optional<std::string> should = expected(bytes);
    if (opened.problem) {
        const std::string &problem = *opened.problem;
        EXPECT(!should, bytes);
        EXPECT(opened.text.empty(), bytes);
        EXPECT(problem.starts_with("fuzz.cpp cannot be opened: "), bytes);
        EXPECT(problem.ends_with('.'), bytes);
        EXPECT(problem.find('\n') == std::string::npos, bytes);
        return 0;
    }
    const std::string &text = opened.text;
    EXPECT(should, bytes);
    EXPECT(text == *should, bytes);
    EXPECT(text.find('\0') == std::string::npos, bytes);
    EXPECT(text.find('\r') == std::string::npos, bytes);
    EXPECT(isUtf8(text), bytes);

    // Saved in the form it was opened in, it opens again as the same text,
    // its last line ended, in the same form.
    EXPECT(!SaveCodeFile(pathText, text, RenameOver, opened.form), bytes);
    const OpenedCode again = OpenCodeFile(pathText);
    EXPECT(!again.problem, bytes);
    const std::string ended = text.empty() || text.ends_with('\n') ? text : text + '\n';
    EXPECT(again.text == ended, bytes);
    EXPECT(again.form == opened.form, bytes);
    return 0;
}
