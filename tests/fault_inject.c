/* A library preloaded into a program under test (LD_PRELOAD) that makes one
 * of its fallible calls fail, so a test can walk through every call a run
 * makes and see what the program does when exactly that one goes wrong.
 *
 *   QUAVI_FAULT_AT=n        the n-th counted call fails (1 is the first);
 *                           0 or unset: nothing fails, the calls are counted.
 *   QUAVI_FAULT_REPORT=file appended to: "fault N CALL TARGET" when call N
 *                           is failed (TARGET: the path, the file behind
 *                           the descriptor, or stdin / stdout), and
 *                           "calls N" when the program exits.
 *
 * Counted are the calls the program (or the C++ library on its behalf) makes
 * to open, read, write, close, stat, rename, link, mkdir, unlink, spawn and
 * their stdio forms, from the moment this library's constructor has run.
 * glibc's stdio reaches the system through internal entry points that a
 * preloaded library does not see, so an fwrite counts once, never again as
 * the write below it. Calls on standard error are neither counted nor
 * failed: they carry the report the test reads.
 *
 * A failed call behaves as the system would on a bad disk or a full one:
 * nothing happens and errno says EACCES (opening, naming, looking up a
 * path), EIO (reading, syncing, fstat), ENOSPC (writing) or EAGAIN
 * (spawning); waitpid is
 * interrupted (EINTR). close and fclose release the descriptor or stream and
 * then report EIO, as Linux does. A failed stdio call sets the stream's error
 * indicator.
 *
 * The constructor removes these variables and LD_PRELOAD from the
 * environment, so the programs a program starts run unhindered. Linux and
 * glibc only. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

static long faultAt;      /* 0: fail nothing */
static long callCount;
static int armed;         /* counting starts once the constructor has run */
static char reportPath[4096];

/* The next definition of `name` after this library: libc's, or a
 * sanitizer's interceptor in front of it. */
static void* Real(const char* name) {
  void* function = dlsym(RTLD_NEXT, name);
  if (function == NULL) abort();
  return function;
}

#define REAL(name) \
  static __typeof__(name)* real_##name; \
  if (real_##name == NULL) real_##name = (__typeof__(name)*)Real(#name)

/* Appends one line to the report file, through the real calls so that the
 * report itself is never counted. */
static void Report(const char* line) {
  if (reportPath[0] == '\0') return;
  REAL(open);
  REAL(write);
  REAL(close);
  int fd = real_open(reportPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t ignored = real_write(fd, line, strlen(line));
  (void)ignored;
  real_close(fd);
}

__attribute__((constructor)) static void Arm(void) {
  const char* at = getenv("QUAVI_FAULT_AT");
  const char* report = getenv("QUAVI_FAULT_REPORT");
  faultAt = at != NULL ? atol(at) : 0;
  if (report != NULL) snprintf(reportPath, sizeof reportPath, "%s", report);
  unsetenv("QUAVI_FAULT_AT");
  unsetenv("QUAVI_FAULT_REPORT");
  unsetenv("LD_PRELOAD");
  armed = 1;
}

__attribute__((destructor)) static void Disarm(void) {
  armed = 0;
  char line[64];
  snprintf(line, sizeof line, "calls %ld\n", callCount);
  Report(line);
}

/* Counts one call; true when it is the one to fail. `target` names what the
 * call works on, for the report. */
static int Fails(const char* call, const char* target) {
  if (!armed) return 0;
  if (++callCount != faultAt) return 0;
  char line[4400];
  snprintf(line, sizeof line, "fault %ld %s %s\n", callCount, call, target);
  Report(line);
  return 1;
}

/* Counts a call on a descriptor; calls on standard error are left alone.
 * The report names the file behind the descriptor, or stdin / stdout. */
static int FailsOnFd(const char* call, int fd) {
  if (fd == STDERR_FILENO) return 0;
  if (fd == STDIN_FILENO) return Fails(call, "stdin");
  if (fd == STDOUT_FILENO) return Fails(call, "stdout");
  if (!armed || callCount + 1 != faultAt) return Fails(call, "");
  char link[64], target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length < 0) snprintf(target, sizeof target, "fd %d", fd);
  else target[length] = '\0';
  return Fails(call, target);
}

static int FailsOnStream(const char* call, FILE* stream) {
  return FailsOnFd(call, fileno(stream));
}

static void SetStreamError(FILE* stream, int error) {
  stream->_flags |= _IO_ERR_SEEN;
  errno = error;
}

/* The mode argument of open and friends, present when a file may be made. */
#define MODE_ARG(flags, last)          \
  mode_t mode = 0;                     \
  if ((flags) & (O_CREAT | O_TMPFILE)) { \
    va_list args;                      \
    va_start(args, last);              \
    mode = va_arg(args, mode_t);       \
    va_end(args);                      \
  }

#define FAIL_WITH(error, value) \
  do {                          \
    errno = (error);            \
    return (value);             \
  } while (0)

/* ---- opening and making files ---- */

int open(const char* path, int flags, ...) {
  MODE_ARG(flags, flags);
  REAL(open);
  if (Fails("open", path)) FAIL_WITH(EACCES, -1);
  return real_open(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  MODE_ARG(flags, flags);
  REAL(open64);
  if (Fails("open", path)) FAIL_WITH(EACCES, -1);
  return real_open64(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  MODE_ARG(flags, flags);
  REAL(openat);
  if (Fails("openat", path)) FAIL_WITH(EACCES, -1);
  return real_openat(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  MODE_ARG(flags, flags);
  REAL(openat64);
  if (Fails("openat", path)) FAIL_WITH(EACCES, -1);
  return real_openat64(dirfd, path, flags, mode);
}

int creat(const char* path, mode_t mode) {
  REAL(creat);
  if (Fails("creat", path)) FAIL_WITH(EACCES, -1);
  return real_creat(path, mode);
}

int creat64(const char* path, mode_t mode) {
  REAL(creat64);
  if (Fails("creat", path)) FAIL_WITH(EACCES, -1);
  return real_creat64(path, mode);
}

int mkstemp(char* pattern) {
  REAL(mkstemp);
  if (Fails("mkstemp", pattern)) FAIL_WITH(EACCES, -1);
  return real_mkstemp(pattern);
}

int mkostemp(char* pattern, int flags) {
  REAL(mkostemp);
  if (Fails("mkostemp", pattern)) FAIL_WITH(EACCES, -1);
  return real_mkostemp(pattern, flags);
}

int mkstemps(char* pattern, int suffixLength) {
  REAL(mkstemps);
  if (Fails("mkstemps", pattern)) FAIL_WITH(EACCES, -1);
  return real_mkstemps(pattern, suffixLength);
}

int mkostemps(char* pattern, int suffixLength, int flags) {
  REAL(mkostemps);
  if (Fails("mkostemps", pattern)) FAIL_WITH(EACCES, -1);
  return real_mkostemps(pattern, suffixLength, flags);
}

/* ---- reading and writing descriptors ---- */

ssize_t read(int fd, void* buffer, size_t size) {
  REAL(read);
  if (FailsOnFd("read", fd)) FAIL_WITH(EIO, -1);
  return real_read(fd, buffer, size);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
  REAL(pread);
  if (FailsOnFd("pread", fd)) FAIL_WITH(EIO, -1);
  return real_pread(fd, buffer, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
  REAL(pread64);
  if (FailsOnFd("pread", fd)) FAIL_WITH(EIO, -1);
  return real_pread64(fd, buffer, size, offset);
}

ssize_t write(int fd, const void* data, size_t size) {
  REAL(write);
  if (FailsOnFd("write", fd)) FAIL_WITH(ENOSPC, -1);
  return real_write(fd, data, size);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
  REAL(writev);
  if (FailsOnFd("writev", fd)) FAIL_WITH(ENOSPC, -1);
  return real_writev(fd, parts, count);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  REAL(pwrite);
  if (FailsOnFd("pwrite", fd)) FAIL_WITH(ENOSPC, -1);
  return real_pwrite(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
  REAL(pwrite64);
  if (FailsOnFd("pwrite", fd)) FAIL_WITH(ENOSPC, -1);
  return real_pwrite64(fd, data, size, offset);
}

int ftruncate(int fd, off_t length) {
  REAL(ftruncate);
  if (FailsOnFd("ftruncate", fd)) FAIL_WITH(EIO, -1);
  return real_ftruncate(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  REAL(ftruncate64);
  if (FailsOnFd("ftruncate", fd)) FAIL_WITH(EIO, -1);
  return real_ftruncate64(fd, length);
}

int fsync(int fd) {
  REAL(fsync);
  if (FailsOnFd("fsync", fd)) FAIL_WITH(EIO, -1);
  return real_fsync(fd);
}

int fdatasync(int fd) {
  REAL(fdatasync);
  if (FailsOnFd("fdatasync", fd)) FAIL_WITH(EIO, -1);
  return real_fdatasync(fd);
}

int close(int fd) {
  REAL(close);
  const int fails = FailsOnFd("close", fd);
  const int result = real_close(fd);
  if (fails && result == 0) FAIL_WITH(EIO, -1);
  return result;
}

/* ---- file status ---- */

int stat(const char* path, struct stat* info) {
  REAL(stat);
  if (Fails("stat", path)) FAIL_WITH(EACCES, -1);
  return real_stat(path, info);
}

int stat64(const char* path, struct stat64* info) {
  REAL(stat64);
  if (Fails("stat", path)) FAIL_WITH(EACCES, -1);
  return real_stat64(path, info);
}

int lstat(const char* path, struct stat* info) {
  REAL(lstat);
  if (Fails("lstat", path)) FAIL_WITH(EACCES, -1);
  return real_lstat(path, info);
}

int lstat64(const char* path, struct stat64* info) {
  REAL(lstat64);
  if (Fails("lstat", path)) FAIL_WITH(EACCES, -1);
  return real_lstat64(path, info);
}

int fstat(int fd, struct stat* info) {
  REAL(fstat);
  if (FailsOnFd("fstat", fd)) FAIL_WITH(EIO, -1);
  return real_fstat(fd, info);
}

int fstat64(int fd, struct stat64* info) {
  REAL(fstat64);
  if (FailsOnFd("fstat", fd)) FAIL_WITH(EIO, -1);
  return real_fstat64(fd, info);
}

int fstatat(int dirfd, const char* path, struct stat* info, int flags) {
  REAL(fstatat);
  if (Fails("fstatat", path)) FAIL_WITH(EACCES, -1);
  return real_fstatat(dirfd, path, info, flags);
}

int fstatat64(int dirfd, const char* path, struct stat64* info, int flags) {
  REAL(fstatat64);
  if (Fails("fstatat", path)) FAIL_WITH(EACCES, -1);
  return real_fstatat64(dirfd, path, info, flags);
}

/* ---- names in directories ---- */

int rename(const char* from, const char* to) {
  REAL(rename);
  if (Fails("rename", to)) FAIL_WITH(EACCES, -1);
  return real_rename(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  REAL(renameat);
  if (Fails("renameat", to)) FAIL_WITH(EACCES, -1);
  return real_renameat(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to,
              unsigned int flags) {
  REAL(renameat2);
  if (Fails("renameat2", to)) FAIL_WITH(EACCES, -1);
  return real_renameat2(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) {
  REAL(link);
  if (Fails("link", to)) FAIL_WITH(EACCES, -1);
  return real_link(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  REAL(linkat);
  if (Fails("linkat", to)) FAIL_WITH(EACCES, -1);
  return real_linkat(fromDir, from, toDir, to, flags);
}

int mkdir(const char* path, mode_t mode) {
  REAL(mkdir);
  if (Fails("mkdir", path)) FAIL_WITH(EACCES, -1);
  return real_mkdir(path, mode);
}

int mkdirat(int dirfd, const char* path, mode_t mode) {
  REAL(mkdirat);
  if (Fails("mkdirat", path)) FAIL_WITH(EACCES, -1);
  return real_mkdirat(dirfd, path, mode);
}

int unlink(const char* path) {
  REAL(unlink);
  if (Fails("unlink", path)) FAIL_WITH(EACCES, -1);
  return real_unlink(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
  REAL(unlinkat);
  if (Fails("unlinkat", path)) FAIL_WITH(EACCES, -1);
  return real_unlinkat(dirfd, path, flags);
}

int remove(const char* path) {
  REAL(remove);
  if (Fails("remove", path)) FAIL_WITH(EACCES, -1);
  return real_remove(path);
}

/* ---- starting and waiting for programs ---- */

int posix_spawn(pid_t* pid, const char* path,
                const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[],
                char* const envp[]) {
  REAL(posix_spawn);
  if (Fails("posix_spawn", path)) return EAGAIN;
  return real_posix_spawn(pid, path, actions, attributes, argv, envp);
}

int posix_spawnp(pid_t* pid, const char* file,
                 const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[],
                 char* const envp[]) {
  REAL(posix_spawnp);
  if (Fails("posix_spawnp", file)) return EAGAIN;
  return real_posix_spawnp(pid, file, actions, attributes, argv, envp);
}

pid_t waitpid(pid_t pid, int* status, int options) {
  REAL(waitpid);
  if (Fails("waitpid", "child")) FAIL_WITH(EINTR, -1);
  return real_waitpid(pid, status, options);
}

/* ---- stdio ---- */

FILE* fopen(const char* path, const char* mode) {
  REAL(fopen);
  if (Fails("fopen", path)) FAIL_WITH(EACCES, NULL);
  return real_fopen(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  REAL(fopen64);
  if (Fails("fopen", path)) FAIL_WITH(EACCES, NULL);
  return real_fopen64(path, mode);
}

size_t fread(void* buffer, size_t size, size_t count, FILE* stream) {
  REAL(fread);
  if (FailsOnStream("fread", stream)) {
    SetStreamError(stream, EIO);
    return 0;
  }
  return real_fread(buffer, size, count, stream);
}

int fgetc(FILE* stream) {
  REAL(fgetc);
  if (FailsOnStream("fgetc", stream)) {
    SetStreamError(stream, EIO);
    return EOF;
  }
  return real_fgetc(stream);
}

int getc(FILE* stream) {
  REAL(getc);
  if (FailsOnStream("getc", stream)) {
    SetStreamError(stream, EIO);
    return EOF;
  }
  return real_getc(stream);
}

char* fgets(char* buffer, int size, FILE* stream) {
  REAL(fgets);
  if (FailsOnStream("fgets", stream)) {
    SetStreamError(stream, EIO);
    return NULL;
  }
  return real_fgets(buffer, size, stream);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
  REAL(fwrite);
  if (FailsOnStream("fwrite", stream)) {
    SetStreamError(stream, ENOSPC);
    return 0;
  }
  return real_fwrite(data, size, count, stream);
}

int fputs(const char* text, FILE* stream) {
  REAL(fputs);
  if (FailsOnStream("fputs", stream)) {
    SetStreamError(stream, ENOSPC);
    return EOF;
  }
  return real_fputs(text, stream);
}

int fputc(int c, FILE* stream) {
  REAL(fputc);
  if (FailsOnStream("fputc", stream)) {
    SetStreamError(stream, ENOSPC);
    return EOF;
  }
  return real_fputc(c, stream);
}

int putc(int c, FILE* stream) {
  REAL(putc);
  if (FailsOnStream("putc", stream)) {
    SetStreamError(stream, ENOSPC);
    return EOF;
  }
  return real_putc(c, stream);
}

int fflush(FILE* stream) {
  REAL(fflush);
  /* fflush(NULL) flushes every stream; it is counted as a call on none. */
  if (stream == NULL ? Fails("fflush", "all streams")
                     : FailsOnStream("fflush", stream)) {
    if (stream != NULL) SetStreamError(stream, ENOSPC);
    FAIL_WITH(ENOSPC, EOF);
  }
  return real_fflush(stream);
}

int fclose(FILE* stream) {
  REAL(fclose);
  const int fails = FailsOnStream("fclose", stream);
  const int result = real_fclose(stream);
  if (fails && result == 0) FAIL_WITH(EIO, EOF);
  return result;
}
