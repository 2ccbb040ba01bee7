// Loaded into the program under test (LD_PRELOAD): standard output becomes a device that
// takes nothing, so that every write to it returns 0 bytes written. Other descriptors are
// written as usual.
#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
    using WriteFunction = ssize_t (*)(int, const void*, size_t);
    static WriteFunction next = [] {
        void* symbol = dlsym(RTLD_NEXT, "write");
        WriteFunction function = nullptr;
        std::memcpy(&function, &symbol, sizeof function);
        return function;
    }();
    if (fd == 1 && count > 0)
        return 0;
    return next(fd, buffer, count);
}
