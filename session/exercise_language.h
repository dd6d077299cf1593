// The exercises' code in the program's language. Their texts in quotes and
// their comments are looked up in the catalog like any of the program's
// texts, each kind under a context of its own (script/update-po gathers
// them), and written back into the code, so that a Spanish student reads
// and runs Spanish code. A comment is a run of // lines, one text with its
// lines joined by "\n"; a translation keeps the number of lines, so the
// code's lines are the English code's lines and the trace reads both alike.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tarvelo {

// The catalog's contexts (msgctxt) of the exercises' texts and comments.
inline constexpr std::string_view exerciseCodeContext = "exercise code";
inline constexpr std::string_view exerciseCommentContext = "exercise comment";

// A text's translation in `context`: the text itself where there is none.
using CodeLookup = std::function<std::string_view(std::string_view context, std::string_view text)>;

// `source` with each text in quotes and each comment replaced by what
// `lookup` gives for it: a text written again as a C++ literal, a comment's
// lines each after the first line's indentation and "// ". A comment after
// code on its line is a comment of its own. What `lookup` leaves as it is
// stays byte for byte, so an identity lookup gives `source` back.
std::string TranslatedSource(std::string_view source, const CodeLookup &lookup);

// `source` in the current language (TranslateIn); in English, `source`.
std::string SourceInLanguage(std::string_view source);

// `text` as a C++ literal in double quotes: \\, \", \r, \n and \t escaped.
std::string CodeLiteral(std::string_view text);

} // namespace tarvelo
