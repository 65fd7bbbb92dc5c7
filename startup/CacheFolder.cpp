/*
 * Locates the warm-up cache folder and reads, writes, touches and trims the files in it. Writes go
 * to a uniquely named temporary file that is then renamed over the entry. Trimming relies on the
 * modification times that touchCacheFile and writes set. Reads check kind and exact size before
 * allocating.
 */
#include "startup/CacheFolder.h"

#include "startup/Constants.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

// The platform's part: where the folder is, opening a file by path, and a
// number that differs between processes for temporary names. Everything
// else is std::filesystem, whose rename replaces an existing file on every
// platform (MoveFileExW with MOVEFILE_REPLACE_EXISTING on Windows).
#if defined(_WIN32)

#include <process.h>

namespace {

fs::path baseFolder() {
    const wchar_t *local = _wgetenv(L"LOCALAPPDATA");
    // An unset, empty or relative LOCALAPPDATA gives an empty path, which means no cache.
    if (local == nullptr || *local == L'\0') return {};
    const fs::path base(local);
    return base.is_absolute() ? base : fs::path();
}

// Binary modes, so the bytes pass through unchanged.
std::FILE *openFile(const fs::path &file, bool write) { return _wfopen(file.c_str(), write ? L"wb" : L"rb"); }

unsigned long processNumber() { return static_cast<unsigned long>(_getpid()); }

}  // namespace

#else

#include <unistd.h>

namespace {

fs::path baseFolder() {
    const char *xdg = std::getenv("XDG_CACHE_HOME");
    // XDG_CACHE_HOME is used whenever it starts with a slash, whether or not it exists yet.
    if (xdg != nullptr && *xdg == '/') return fs::path(xdg);
    // A home that does not exist is not made: no cache then.
    const char *home = std::getenv("HOME");
    std::error_code error;
    if (home == nullptr || *home != '/' || !fs::is_directory(home, error)) return {};
    return fs::path(home) / ".cache";
}

std::FILE *openFile(const fs::path &file, bool write) { return std::fopen(file.c_str(), write ? "wb" : "rb"); }

unsigned long processNumber() { return static_cast<unsigned long>(getpid()); }

}  // namespace

#endif

fs::path cacheFolder() {
    const char *off = std::getenv(kCacheOffVariable);
    // Any non-empty value switches the cache off; an empty value does not.
    if (off != nullptr && *off != '\0') return {};
    const fs::path base = baseFolder();
    return base.empty() ? base : base / "quendar";
}

bool readCacheFile(const fs::path &file, std::size_t expectedSize, std::vector<uint8_t> &bytes) {
    std::error_code error;
    // On failure file_size sets error and returns a size no file has. The error test catches it
    // even if expectedSize matches that size.
    if (!fs::is_regular_file(file, error) || fs::file_size(file, error) != expectedSize || error) return false;
    std::FILE *stream = openFile(file, false);
    if (stream == nullptr) return false;
    // On a short read bytes keeps this size; callers go by the result.
    bytes.resize(expectedSize);
    // One byte more than expected is asked for: a file that grew since its
    // size was taken is refused too.
    uint8_t extra;
    const bool whole = std::fread(bytes.data(), 1, expectedSize, stream) == expectedSize &&
                       std::fread(&extra, 1, 1, stream) == 0;
    std::fclose(stream);
    return whole;
}

void touchCacheFile(const fs::path &file) {
    std::error_code error;
    fs::last_write_time(file, fs::file_time_type::clock::now(), error);
}

bool writeCacheFile(const fs::path &file, const uint8_t *bytes, std::size_t size, std::error_code &error) {
    error.clear();
    fs::create_directories(file.parent_path(), error);
    if (error) return false;
    // Unique among the processes writing at once, and among this process's
    // own writes.
    static std::atomic<unsigned> counter{0};
    fs::path temporary = file;
    // For example, file a.warmup, process 4321 and counter 0 give a.warmup.4321.0.tmp. Its
    // extension is then the temporary suffix, which trimCacheFolder recognises.
    temporary += "." + std::to_string(processNumber()) + "." + std::to_string(counter++) + kCacheTemporarySuffix;
    std::FILE *stream = openFile(temporary, true);
    if (stream == nullptr) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    const bool written = std::fwrite(bytes, 1, size, stream) == size;
    // errno is saved before fclose can overwrite it.
    const int writeErrno = errno;
    const bool closed = std::fclose(stream) == 0;
    if (!written || !closed) {
        error = std::error_code(written ? errno : writeErrno, std::generic_category());
        // The write can fail without setting errno; io_error makes sure the failure is still
        // reported.
        if (!error) error = std::make_error_code(std::errc::io_error);
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    fs::rename(temporary, file, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

void trimCacheFolder(const fs::path &folder, const fs::path &keep, std::uintmax_t limitBytes) {
    struct Entry {
        fs::path path;
        std::uintmax_t size;
        fs::file_time_type used;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    const fs::file_time_type now = fs::file_time_type::clock::now();
    // The seconds constant is converted to the file clock's own duration so it can be compared
    // with file times.
    const auto stale = std::chrono::duration_cast<fs::file_time_type::duration>(
        std::chrono::duration<double>(kStaleTemporarySeconds));
    std::error_code error;
    // An error while listing ends the scan. What was gathered so far is still trimmed.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path &path = it->path();
        const fs::path kind = path.extension();
        std::error_code entryError;
        if (!it->is_regular_file(entryError)) continue;
        const fs::file_time_type used = it->last_write_time(entryError);
        if (entryError) continue;
        if (kind == kCacheTemporarySuffix) {
            // Stale temporary files are never counted toward the limit.
            if (now - used > stale) fs::remove(path, entryError);
            continue;
        }
        if (kind != kCacheEntrySuffix) continue;
        const std::uintmax_t size = it->file_size(entryError);
        if (entryError) continue;
        total += size;
        // Keep still counts toward the total but is never a candidate. For example, a 100 MiB keep
        // plus entries of 100 MiB each at times 1, 2 and 3 total 400 MiB. With a 256 MiB limit,
        // times 1 and 2 are removed.
        if (path != keep) entries.push_back(Entry{path, size, used});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.used < b.used; });
    for (const Entry &entry : entries) {
        if (total <= limitBytes) break;
        std::error_code removeError;
        // A failed removal leaves the total unchanged, so removal goes on to the next entry.
        if (fs::remove(entry.path, removeError)) total -= entry.size;
    }
}
