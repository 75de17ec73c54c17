// The tag writer: one tag a call, indented by its document's depth.

#include "model/markup/markup.h"

#include <charconv>

// Each special character grows to at most six bytes, as in "&quot;". This sets kMarkupEscapedSize:
// 255 × 6 + 1 = 1531.
void escapeMarkup(const char* value, char* out)
{
    char* o = out;
    // The value field holds at most 255 characters; a slot filled by hand
    // without a terminator is cut there as well.
    for (int i = 0; i < kMarkupValueSize - 1 && value[i]; ++i) {
        const char* replacement = nullptr;
        switch (value[i]) {
        case '"': replacement = "&quot;"; break;
        case '&': replacement = "&amp;"; break;
        case '\'': replacement = "&apos;"; break;
        case '<': replacement = "&lt;"; break;
        case '>': replacement = "&gt;"; break;
        default: *o++ = value[i]; continue;
        }
        while (*replacement)
            *o++ = *replacement++;
    }
    *o = 0;
}

namespace {

// Appends at most kMarkupNameSize - 1 characters of the name, as "%.*s" would.
char* appendName(char* at, const char* name)
{
    // A name of 40 characters writes its first 31.
    for (int i = 0; i < kMarkupNameSize - 1 && name[i]; ++i)
        *at++ = name[i];
    return at;
}

char* appendInt(char* at, long long value)
{
    // 24 bytes hold any long long, since the longest, the minimum, is 20 characters.
    return std::to_chars(at, at + 24, value).ptr;   // as "%lld" writes it
}

} // namespace

void TesselMarkupWriter::writeIndent()
{
    // Sixty-four spaces are written per run, so depth 70 writes 64 and then 6.
    static const char spaces[] = "                                                                ";
    constexpr int32_t kRun = sizeof spaces - 1;
    for (int32_t left = depth_; left > 0; left -= kRun)
        std::fwrite(spaces, 1, static_cast<size_t>(left < kRun ? left : kRun), stream_);
}

void TesselMarkupWriter::writeIntElement(const char* name, int32_t kind, const TesselIntAttribute* attributes, int n,
                                         bool indent, bool newline)
{
    // A close lowers the depth before indenting, so the closing tag lines up with its open tag.
    if (kind == kElementClose)
        --depth_;
    if (indent)
        writeIndent();
    // Room for the name, "</" or "<", "/>" and the newline, and one attribute
    // more than the largest that is flushed before it.
    char text[256];
    // The flush threshold is 256 - 64 = 192. One attribute adds at most 55 bytes (space,
    // 31-character name, '=', two quotes, 20 digits), and "/>" plus a newline adds 3 more, so text
    // never overflows.
    constexpr size_t kFlushAt = sizeof text - (kMarkupNameSize + 24 + 8);
    char* at = text;
    *at++ = '<';
    if (kind == kElementClose)
        *at++ = '/';
    at = appendName(at, name);
    if (kind != kElementClose) {
        // At most 48 attributes are written whatever n is, and a null array writes none.
        for (int i = 0; attributes && i < n && i < kMarkupSlots; ++i) {
            if (!attributes[i].present)
                continue;
            if (static_cast<size_t>(at - text) > kFlushAt) {
                std::fwrite(text, 1, static_cast<size_t>(at - text), stream_);
                at = text;
            }
            *at++ = ' ';
            at = appendName(at, attributes[i].name);
            *at++ = '=';
            *at++ = '"';
            at = appendInt(at, attributes[i].value);
            *at++ = '"';
        }
    }
    if (kind == kElementSelf)
        *at++ = '/';
    *at++ = '>';
    // The depth rises only after the tag is built, so the open tag itself sits at the outer depth.
    if (kind == kElementOpen)
        ++depth_;
    if (newline)
        *at++ = '\n';
    std::fwrite(text, 1, static_cast<size_t>(at - text), stream_);
}

void TesselMarkupWriter::writeElement(const TesselElement& element, bool indent, bool newline)
{
    if (element.kind == kElementClose)
        --depth_;
    if (indent)
        writeIndent();
    // Names are cut to 31 characters, matching appendName.
    int nameLength = kMarkupNameSize - 1;
    if (element.kind == kElementClose) {
        std::fprintf(stream_, "</%.*s>", nameLength, element.name);
    } else {
        std::fprintf(stream_, "<%.*s", nameLength, element.name);
        // A count outside 0..48 is clamped to that range.
        int n = element.count < 0 ? 0 : (element.count > kMarkupSlots ? kMarkupSlots : element.count);
        char escaped[kMarkupEscapedSize];
        for (int i = 0; i < n; ++i) {
            const TesselAttribute& slot = element.attributes[i];
            if (!slot.present)
                continue;
            escapeMarkup(slot.value, escaped);
            std::fprintf(stream_, " %.*s=\"%s\"", nameLength, slot.name, escaped);
        }
        if (element.kind == kElementOpen) {
            std::fputs(">", stream_);
            ++depth_;
        } else {
            std::fputs("/>", stream_);
        }
    }
    if (newline)
        std::fputc('\n', stream_);
}
