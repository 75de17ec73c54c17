#pragma once
// Text put into an HTML page: the help viewer's own pages and the help
// builder's key reference pages write it the same way.

#include <string>
#include <string_view>

namespace help {

enum class HighBytes : bool {
    AsTheyAre,      // the text is already in the page's encoding
    AsReferences,   // Windows-1252 text on a UTF-8 page: each byte past ASCII a character reference
};

// The text with & < > " written as entities, safe in an element or a quoted attribute.
std::string htmlEscaped(std::string_view text, HighBytes high = HighBytes::AsTheyAre);

} // namespace help
