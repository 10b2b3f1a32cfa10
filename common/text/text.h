#pragma once
// Small text routines shared by every screen.
#include <string>
#include <string_view>
#include <vector>

namespace drav {

// The column at which a text of n characters starts when centred: 40 - n / 2, halves to even.
int centreColumn(int length);
inline int centreColumn(std::string_view text) { return centreColumn(static_cast<int>(text.size())); }
// Drops blanks before the first and after the last non-blank; inner blanks stay.
std::string trim(std::string_view text);
// Only "a" to "z" change.
std::string upperCase(std::string_view text);
// Only "A" to "Z" change.
std::string lowerCase(std::string_view text);
// An account ID as it is stored and looked up: "a" to "z" in upper case, and so are the
// lower-case letters of code page 437 whose capital it holds (é É, ü Ü, ä Ä, å Å, ç Ç, æ Æ,
// ö Ö, ñ Ñ); a letter without one there (à, ê, ...) stays as it is.
std::string upperCaseId(std::string_view text);
// Whether `name` ends with `suffix` (given in upper case), a..z of the name read as A..Z.
bool endsWithUpperCase(std::string_view name, std::string_view suffix);
// Printable ASCII as it is, any other byte as \xNN, so that a damaged field can be seen.
std::string visibleBytes(std::string_view bytes);
// Every blank removed, wherever it stands.
std::string squeeze(std::string_view text);
// The words of `text` in lines of at most `width` characters, broken at blanks. Only a word
// longer than a line is broken (after a "/" where it has one), its rest on the next line.
std::vector<std::string> wordWrapped(std::string_view text, int width);
// Input quoted in a message: in double quotes, at most its first line and `most` characters, a
// cut marked with "..." (never inside a UTF-8 character), so that a huge field is not echoed
// whole.
inline constexpr std::size_t kQuotedMost = 60;
std::string quotedInput(std::string_view text, std::size_t most = kQuotedMost);
// Cut at `width` or padded with blanks to it.
std::string fitWidth(std::string_view text, std::size_t width);

}  // namespace drav
