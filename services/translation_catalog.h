// The shape of a catalog built into the program: what cmake/po_table.py
// writes from a .po file, and what the lookup in translation.cpp reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tarvelo::catalog {

// One translated text. A plural one has a text for each of the catalog's
// plural forms, a singular one a single text.
struct Message {
    std::string_view context; // empty when it has none
    std::string_view id; // the English text, the singular of a plural
    std::size_t firstText; // into Catalog::texts
    std::size_t textCount;
};

struct Catalog {
    std::string_view code; // "es", as the .po file is named
    std::string_view name; // "Español", the file's X-Language-Name
    std::size_t pluralCount;
    // The catalog's Plural-Forms rule: which form to use for a count.
    std::size_t (*pluralForm)(std::uint64_t count);
    // Sorted by context then id, byte by byte, for a binary search. Fuzzy
    // and untranslated entries are not in it.
    std::span<const Message> messages;
    std::span<const std::string_view> texts;
};

// The catalogs of po/*.po, in the order of their codes.
std::span<const Catalog> BuiltIn();

// Makes the lookup use `catalogs` in place of the built-in ones, or the
// built-in ones again for nullopt, and switches to English. For tests of the
// lookup with catalogs of their own.
void UseCatalogs(std::optional<std::span<const Catalog>> catalogs);

} // namespace tarvelo::catalog
