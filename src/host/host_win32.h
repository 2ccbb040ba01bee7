// What the Windows files of the host share: the wide strings of the Windows API made from
// and into the program's UTF-8 host names, and handles closed when they go out of scope.
// Included by *_win32.cpp files only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "host/keys.h"

namespace karvex {

// UTF-8 to UTF-16 and back. Bytes that are not UTF-8 become U+FFFD; unpaired surrogates of
// a host name become U+FFFD too, so such a name cannot be typed, only listed.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// The long form of an absolute host path ("\\?\C:\..."), which is not held to the 260
// characters of MAX_PATH and is taken as it stands; other paths are left as they are.
std::wstring HostPathForApi(std::string_view hostPath);

// Whether a component of a host path is longer than a file system takes (255 UTF-16 units): the
// host's "name too long", which the API would report as an invalid name or not at all.
bool HasOverlongName(std::string_view hostPath);

// The handle behind a descriptor of the C runtime: the program's handles are kept as such
// descriptors (0, 1 and 2 are the standard streams), so that the host's headers need no
// type of the host.
HANDLE HandleOfDescriptor(int fd);

// A handle of the Windows API, closed when it goes out of scope.
struct OwnedHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;

    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE h) : handle(h) {}
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    OwnedHandle(OwnedHandle&& other) noexcept : handle(other.handle) {
        other.handle = INVALID_HANDLE_VALUE;
    }
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            Close();
            handle = other.handle;
            other.handle = INVALID_HANDLE_VALUE;
        }
        return *this;
    }
    ~OwnedHandle() { Close(); }

    bool Valid() const { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
    void Close() {
        if (Valid())
            CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
};

// Notes that the console's size has changed, for TakeResize (signals.h): the console reports
// it among its input events.
void NoteConsoleResize();

// The key of one key event of the console, or nullopt for an event that is no key of the
// answer editor's: a key released, Shift, Ctrl or Alt alone, the second half of a character
// beyond U+FFFF.
std::optional<Key> KeyOfConsoleEvent(const KEY_EVENT_RECORD& event);

}  // namespace karvex
