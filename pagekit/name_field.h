#pragma once
// The fixed-width name fields of the sample and instrument lists: a name is
// its characters up to the field's width, blank-filled. Walking or clicking
// into a field lands no further than just after the name's last character,
// so that what is typed joins the name and leaves no blanks inside it.

#include <algorithm>
#include <cstdint>
#include <string_view>

// The column just after the last character that is not a blank (0 for an
// empty name), at most the last column of the field.
inline int32_t nameFieldEnd(std::string_view name, int32_t width)
{
    const std::string_view shown = name.substr(0, std::min<size_t>(name.size(), static_cast<size_t>(width)));
    const size_t last = shown.find_last_not_of(std::string_view(" \0", 2));
    const int32_t after = last == std::string_view::npos ? 0 : static_cast<int32_t>(last) + 1;
    return std::min(after, width - 1);
}
