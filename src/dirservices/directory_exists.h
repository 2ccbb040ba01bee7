// The directory existence check: whether a path names a directory that can be entered.
//
// The answer is -1 for yes and 0 for no, and 0 for an empty path. The path is taken as the
// search takes a pattern (its first 79 characters); "/" and "\" both separate, a trailing
// separator is allowed, a drive letter that the drive table does not hold names no drive, and
// ".." never leads above a drive's root. The check enters nothing: the working directory is
// the same afterwards in every case.
#pragma once

#include <cstdint>
#include <string_view>

#include "dosview/dos_fs.h"

namespace karvex {

void DirectoryExists(std::string_view path, std::int16_t& result);
std::int16_t DirectoryExistsValue(std::string_view path);

// The same for a path resolved already: resolved stands for path, and answers for it when the
// path is taken whole (else the part taken is resolved), so that a path checked and then
// searched is resolved once.
std::int16_t DirectoryExistsValue(std::string_view path, const ResolvedPath& resolved);

}  // namespace karvex
