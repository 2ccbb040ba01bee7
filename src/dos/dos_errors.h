// The error codes of DOS, as its services report them, and the rules that turn them into the
// failures of the run and the results of the search.
#pragma once

#include <cstdint>
#include <string>

#include "dos/run_error.h"

namespace karvex {

// DOS error codes and extended errors, with their DOS values.
inline constexpr std::uint16_t DosFileNotFound = 2;
inline constexpr std::uint16_t DosPathNotFound = 3;
inline constexpr std::uint16_t DosTooManyOpenFiles = 4;
inline constexpr std::uint16_t DosAccessDenied = 5;
inline constexpr std::uint16_t DosInvalidDrive = 15;
inline constexpr std::uint16_t DosNoMoreFiles = 18;
inline constexpr std::uint16_t DosSharingViolation = 32;
inline constexpr std::uint16_t DosLockViolation = 33;
inline constexpr std::uint16_t DosFileExists = 80;
inline constexpr std::uint16_t DosCannotMake = 82;

// Critical-error codes.
inline constexpr int CriticalWriteProtect = 0;
inline constexpr int CriticalUnknownUnit = 1;
inline constexpr int CriticalNotReady = 2;
inline constexpr int CriticalUnknownMedium = 7;
inline constexpr int CriticalOutOfPaper = 9;
inline constexpr int CriticalWriteFault = 10;
inline constexpr int CriticalGeneralFailure = 12;

// The extended error DOS reports for a critical error, and the result a search call gives for
// one: the critical-error code plus 19 (21 drive not ready, 31 general failure, ...).
inline constexpr std::int16_t CriticalErrorResult(int criticalCode) {
    return static_cast<std::int16_t>(criticalCode + 19);
}

struct DosError {
    std::uint16_t code = 0;      // DOS error code; 0 when the failure is a critical error
    std::uint16_t extended = 0;  // DOS extended error (32 sharing, 82 no entry, else code)
    int critical = -1;           // critical-error code 0 to 12, or -1 for none
    bool badFileName = false;    // the name is too long for the host: "Bad file name"
    bool shortWrite = false;     // the medium is full: the write counts as short ("Disk full")
    // A stop request (the number of the signal that made it) came while the call waited: the
    // call did nothing, and its caller ends the run as a break.
    int stop = 0;
    // With a critical error: what could not be read is a directory whose records are damaged.
    bool damaged = false;
};

// A plain DOS error: code and extended error the same.
inline DosError PlainDosError(std::uint16_t code) {
    DosError error;
    error.code = code;
    error.extended = code;
    return error;
}

// A critical error, with the extended error DOS gives it.
inline DosError CriticalDosError(int criticalCode) {
    DosError error;
    error.extended = static_cast<std::uint16_t>(CriticalErrorResult(criticalCode));
    error.critical = criticalCode;
    return error;
}

inline bool Succeeded(const DosError& error) {
    return error.code == 0 && error.critical < 0 && !error.badFileName && !error.shortWrite &&
           error.stop == 0;
}

// The failure of a critical error, on a disk or on a character device.
ErrorCode CriticalErrorFailure(int criticalCode, bool characterDevice);

// The failure that a file or console operation reports for a DOS error, by the rules that the
// file operations share: a stop request is Stop; a name too long for the host is "Bad file
// name", a full medium "Disk full", a critical error the failure of the critical-error table, a
// sharing or lock violation "Permission denied", a missing directory "Path not found", a refused
// directory entry "Too many files", any other access refusal "Path/File access error". What is left
// (a file that does not exist, no handle free) differs from one operation to the next:
// otherFailure.
ErrorCode HostFailure(const DosError& error, ErrorCode otherFailure, bool characterDevice = false);

// The failure that a result of the entry search stands for when the search ended before its
// last entry: a critical error (19 and up) by the critical-error table, a DOS error code by
// the rules of HostFailure ("Path/File access error" for access denied, "Path not found",
// "Too many files" for no handle free, "File not found"), anything else "Device I/O error".
ErrorCode SearchFailure(std::int16_t result);

// What a result of the entry search means in DOS's words: "general failure (critical error
// 12)", "access denied (DOS error 5)".
std::string SearchResultMeaning(std::int16_t result);

}  // namespace karvex
