#pragma once
// A whole copy of a file into a new one, for where a rename cannot go (from
// one file system to another).

#include <string>

namespace platform {

// Copies the file at `from` into a new file at `to`, made exclusively (mode
// 0600, never over anything there) and flushed to disk; true when the copy
// is whole. Otherwise nothing is left at `to` that this call made, and
// errno tells why (EEXIST: something is there already).
bool copyIntoNewFile(const std::string& from, const std::string& to);

} // namespace platform
