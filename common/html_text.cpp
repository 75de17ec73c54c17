/*
 * Escapes text for HTML one byte at a time: the four markup characters become named entities, and
 * bytes 0x80 and up become decimal references only when asked.
 */
#include "common/html_text.h"

namespace help {

std::string htmlEscaped(std::string_view text, HighBytes high)
{
    std::string out;
    for (const char c : text) {
        // Compared as unsigned so that bytes past ASCII test as 0x80 and above; a plain char may
        // be signed and hold them as negative values.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (byte >= 0x80 && high == HighBytes::AsReferences)
            out += "&#" + std::to_string(byte) + ";";
        else
            out += c;
    }
    return out;
}

} // namespace help
