// How host errors read in DOS terms: the one table that turns a host error code into the DOS
// error code, extended error or critical error that DOS would have reported for the same
// trouble.
#pragma once

#include "dos/dos_errors.h"

namespace karvex {

// What the host was asked to do when it failed.
enum class HostOp { Open, Create, Read, Write, Search, ChangeDirectory, Close };

// A host error code as DOS would have reported it. parentExists tells, for a missing entry,
// whether the directory that should hold the name exists (file not found) or not (path not
// found).
DosError MapHostError(int hostError, HostOp op, bool parentExists = true);

}  // namespace karvex
