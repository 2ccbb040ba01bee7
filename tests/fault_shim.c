/* A fault-injection shim, loaded with LD_PRELOAD into the real program: it fails chosen calls
 * of the C library with a chosen errno and counts the calls of each family.
 *
 * Environment:
 *   KARVEX_FAULT_CALL   the family to fail: open (open, openat), read (read, pread), write,
 *                       pwrite, fsync, close, stat (stat, lstat, fstat, fstatat, faccessat),
 *                       readdir (opendir, fdopendir, readdir), getcwd, rename (rename, renameat),
 *                       link (link, linkat), truncate (ftruncate), unlink (unlink, unlinkat),
 *                       lock (flock)
 *   KARVEX_FAULT_AT     fail the Nth call of the family (from 1) ...
 *   KARVEX_FAULT_EVERY  ... or, when set, interrupt every call of the family once: each call
 *                       fails, the one made right after it succeeds, and so on
 *   KARVEX_FAULT_ERRNO  EIO, ENOSPC, EINTR, EACCES (default EIO)
 *   KARVEX_FAULT_PATH   count only calls with a path, and of those only the ones whose path
 *                       contains this text
 *   KARVEX_FAULT_FILE   count only calls on one file: opens of a path whose last name is this
 *                       text, and the calls made on a descriptor such an open gave
 *   KARVEX_FAULT_RAISE  a signal number: the chosen call does not fail but raises that signal
 *                       in the process first, then is made as usual
 *   KARVEX_FAULT_COUNTS a file that receives "family count" lines at exit
 * A failed call does nothing, except close, which closes the descriptor as the host does
 * before it reports an error. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

enum Family {
    F_OPEN,
    F_READ,
    F_WRITE,
    F_PWRITE,
    F_FSYNC,
    F_CLOSE,
    F_STAT,
    F_READDIR,
    F_GETCWD,
    F_RENAME,
    F_LINK,
    F_TRUNCATE,
    F_UNLINK,
    F_FLOCK,
    F_COUNT
};
static const char* const familyNames[F_COUNT] = {"open",  "read",     "write",   "pwrite", "fsync",
                                                 "close", "stat",     "readdir", "getcwd", "rename",
                                                 "link",  "truncate", "unlink",  "lock"};

static int chosen = -1;
static long failAt = 0;
static int every = 0;
static int failErrno = EIO;
static int raiseSignal = 0;
static const char* pathFilter = NULL;
static const char* fileFilter = NULL;
/* The descriptors that opens of the file of KARVEX_FAULT_FILE gave, while they are open. */
enum { TrackedLimit = 4096 };
static unsigned char tracked[TrackedLimit];
static const char* countsFile = NULL;
static long counts[F_COUNT];
static int interruptedLast[F_COUNT];

/* The next definition of a function, behind this one: the C library's. */
typedef void (*AnyFunction)(void);
static AnyFunction Next(const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    AnyFunction function;
    memcpy(&function, &found, sizeof function);
    return function;
}

__attribute__((constructor)) static void SetUp(void) {
    const char* call = getenv("KARVEX_FAULT_CALL");
    for (int i = 0; call != NULL && i < F_COUNT; ++i) {
        if (strcmp(call, familyNames[i]) == 0)
            chosen = i;
    }
    const char* at = getenv("KARVEX_FAULT_AT");
    failAt = at != NULL ? atol(at) : 0;
    every = getenv("KARVEX_FAULT_EVERY") != NULL;
    const char* name = getenv("KARVEX_FAULT_ERRNO");
    if (name != NULL) {
        if (strcmp(name, "ENOSPC") == 0)
            failErrno = ENOSPC;
        else if (strcmp(name, "EINTR") == 0)
            failErrno = EINTR;
        else if (strcmp(name, "EACCES") == 0)
            failErrno = EACCES;
    }
    pathFilter = getenv("KARVEX_FAULT_PATH");
    fileFilter = getenv("KARVEX_FAULT_FILE");
    const char* raised = getenv("KARVEX_FAULT_RAISE");
    raiseSignal = raised != NULL ? atoi(raised) : 0;
    countsFile = getenv("KARVEX_FAULT_COUNTS");
}

__attribute__((destructor)) static void WriteCounts(void) {
    if (countsFile == NULL)
        return;
    int (*realOpen)(const char*, int, ...) = (int (*)(const char*, int, ...))Next("open");
    ssize_t (*realWrite)(int, const void*, size_t) =
        (ssize_t(*)(int, const void*, size_t))Next("write");
    const int fd = realOpen(countsFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    for (int i = 0; i < F_COUNT; ++i) {
        char line[64];
        const int n = snprintf(line, sizeof line, "%s %ld\n", familyNames[i], counts[i]);
        if (n > 0)
            realWrite(fd, line, (size_t)n);
    }
    close(fd);
}

/* Whether a path's last name is the file of KARVEX_FAULT_FILE. */
static int NamesFile(const char* path) {
    const char* slash = strrchr(path, '/');
    return strcmp(slash != NULL ? slash + 1 : path, fileFilter) == 0;
}

/* Whether the call is one that KARVEX_FAULT_FILE counts: on a path naming the file, or on a
 * descriptor an open of it gave (fd, -1 for a call without one). */
static int OnFile(const char* path, int fd) {
    if (path != NULL)
        return NamesFile(path);
    return fd >= 0 && fd < TrackedLimit && tracked[fd];
}

/* Notes the descriptor an open of path gave, so that the calls on it are the file's. */
static int Opened(const char* path, int fd) {
    if (fileFilter != NULL && fd >= 0 && fd < TrackedLimit)
        tracked[fd] = NamesFile(path) ? 1 : 0;
    return fd;
}

/* Counts the call and tells whether it is to fail (errno is then set). fd: the descriptor the
 * call is made on, -1 for none. */
static int Fails(enum Family family, const char* path, int fd) {
    if (pathFilter != NULL && (path == NULL || strstr(path, pathFilter) == NULL))
        return 0;
    if (fileFilter != NULL && !OnFile(path, fd))
        return 0;
    const long n = ++counts[family];
    if ((int)family != chosen)
        return 0;
    int fail = 0;
    if (every) {
        fail = !interruptedLast[family];
        interruptedLast[family] = fail;
    } else {
        fail = n == failAt;
    }
    if (fail && raiseSignal != 0) {
        raise(raiseSignal);
        return 0;
    }
    if (fail)
        errno = failErrno;
    return fail;
}

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list args;
        va_start(args, flags);
        mode = (mode_t)va_arg(args, int);
        va_end(args);
    }
    if (Fails(F_OPEN, path, -1))
        return -1;
    return Opened(path, ((int (*)(const char*, int, ...))Next("open"))(path, flags, mode));
}

int openat(int dirfd, const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list args;
        va_start(args, flags);
        mode = (mode_t)va_arg(args, int);
        va_end(args);
    }
    if (Fails(F_OPEN, path, -1))
        return -1;
    return Opened(path,
                  ((int (*)(int, const char*, int, ...))Next("openat"))(dirfd, path, flags, mode));
}

ssize_t read(int fd, void* buffer, size_t count) {
    if (Fails(F_READ, NULL, fd))
        return -1;
    return ((ssize_t(*)(int, void*, size_t))Next("read"))(fd, buffer, count);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    if (Fails(F_READ, NULL, fd))
        return -1;
    return ((ssize_t(*)(int, void*, size_t, off_t))Next("pread"))(fd, buffer, count, offset);
}

ssize_t write(int fd, const void* buffer, size_t count) {
    if (Fails(F_WRITE, NULL, fd))
        return -1;
    return ((ssize_t(*)(int, const void*, size_t))Next("write"))(fd, buffer, count);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    if (Fails(F_PWRITE, NULL, fd))
        return -1;
    return ((ssize_t(*)(int, const void*, size_t, off_t))Next("pwrite"))(fd, buffer, count, offset);
}

int fsync(int fd) {
    if (Fails(F_FSYNC, NULL, fd))
        return -1;
    return ((int (*)(int))Next("fsync"))(fd);
}

int close(int fd) {
    const int fails = Fails(F_CLOSE, NULL, fd);
    if (fd >= 0 && fd < TrackedLimit)
        tracked[fd] = 0;
    if (fails) {
        const int saved = errno;
        ((int (*)(int))Next("close"))(fd);
        errno = saved;
        return -1;
    }
    return ((int (*)(int))Next("close"))(fd);
}

int stat(const char* path, struct stat* status) {
    if (Fails(F_STAT, path, -1))
        return -1;
    return ((int (*)(const char*, struct stat*))Next("stat"))(path, status);
}

int lstat(const char* path, struct stat* status) {
    if (Fails(F_STAT, path, -1))
        return -1;
    return ((int (*)(const char*, struct stat*))Next("lstat"))(path, status);
}

int fstat(int fd, struct stat* status) {
    if (Fails(F_STAT, NULL, fd))
        return -1;
    return ((int (*)(int, struct stat*))Next("fstat"))(fd, status);
}

int fstatat(int dirfd, const char* path, struct stat* status, int flags) {
    if (Fails(F_STAT, path, -1))
        return -1;
    return ((int (*)(int, const char*, struct stat*, int))Next("fstatat"))(dirfd, path, status,
                                                                           flags);
}

int faccessat(int dirfd, const char* path, int mode, int flags) {
    if (Fails(F_STAT, path, -1))
        return -1;
    return ((int (*)(int, const char*, int, int))Next("faccessat"))(dirfd, path, mode, flags);
}

DIR* opendir(const char* path) {
    if (Fails(F_READDIR, path, -1))
        return NULL;
    return ((DIR * (*)(const char*)) Next("opendir"))(path);
}

DIR* fdopendir(int fd) {
    if (Fails(F_READDIR, NULL, fd))
        return NULL;
    return ((DIR * (*)(int)) Next("fdopendir"))(fd);
}

struct dirent* readdir(DIR* directory) {
    if (Fails(F_READDIR, NULL, -1))
        return NULL;
    return ((struct dirent * (*)(DIR*)) Next("readdir"))(directory);
}

char* getcwd(char* buffer, size_t size) {
    if (Fails(F_GETCWD, NULL, -1))
        return NULL;
    return ((char* (*)(char*, size_t))Next("getcwd"))(buffer, size);
}

int rename(const char* from, const char* to) {
    if (Fails(F_RENAME, to, -1))
        return -1;
    return ((int (*)(const char*, const char*))Next("rename"))(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if (Fails(F_RENAME, to, -1))
        return -1;
    return ((int (*)(int, const char*, int, const char*))Next("renameat"))(fromDir, from, toDir,
                                                                           to);
}

int link(const char* from, const char* to) {
    if (Fails(F_LINK, to, -1))
        return -1;
    return ((int (*)(const char*, const char*))Next("link"))(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    if (Fails(F_LINK, to, -1))
        return -1;
    return ((int (*)(int, const char*, int, const char*, int))Next("linkat"))(fromDir, from, toDir,
                                                                              to, flags);
}

int ftruncate(int fd, off_t length) {
    if (Fails(F_TRUNCATE, NULL, fd))
        return -1;
    return ((int (*)(int, off_t))Next("ftruncate"))(fd, length);
}

int unlink(const char* path) {
    if (Fails(F_UNLINK, path, -1))
        return -1;
    return ((int (*)(const char*))Next("unlink"))(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
    if (Fails(F_UNLINK, path, -1))
        return -1;
    return ((int (*)(int, const char*, int))Next("unlinkat"))(dirfd, path, flags);
}

int flock(int fd, int operation) {
    if (Fails(F_FLOCK, NULL, fd))
        return -1;
    return ((int (*)(int, int))Next("flock"))(fd, operation);
}
