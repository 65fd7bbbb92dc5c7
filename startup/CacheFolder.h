#pragma once
// The folder where a warm-up is kept between runs, and the few file
// operations on it: ${XDG_CACHE_HOME}/quendar (XDG_CACHE_HOME taken only when
// it is an absolute path), else ~/.cache/quendar when the home folder
// exists; on Windows %LOCALAPPDATA%\quendar. The environment variable QUENDAR_NO_CACHE, set to
// anything but the empty string, switches the cache off.
// Every file in it is untrusted: what reads one checks it (WarmUpCache.h).
// Writes are atomic: a temporary file in the folder renamed over the entry,
// so a reader sees an old entry, a new one or none, never a part.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

// The variable that switches the cache off.
constexpr char kCacheOffVariable[] = "QUENDAR_NO_CACHE";

// File names: entries end in kCacheEntrySuffix, temporary files in
// kCacheTemporarySuffix. Nothing else in the folder is touched.
constexpr char kCacheEntrySuffix[] = ".warmup";
constexpr char kCacheTemporarySuffix[] = ".tmp";

// The cache folder, or an empty path when the cache is switched off or no
// home for it is known. Not created here.
std::filesystem::path cacheFolder();

// The whole of file in bytes when it is a regular file of exactly
// expectedSize bytes; false when it is missing, of another size or kind,
// or cannot be read. Nothing larger than expectedSize is allocated.
bool readCacheFile(const std::filesystem::path &file, std::size_t expectedSize, std::vector<uint8_t> &bytes);

// Marks file as used now (its modification time), which the trimming goes
// by. Failures are ignored: the entry is then only forgotten sooner.
void touchCacheFile(const std::filesystem::path &file);

// size bytes into file, through a temporary file in the same folder that is
// renamed over it; the folder is created first when missing. false with
// error set when that failed: then no temporary file is left, and file is
// as it was.
bool writeCacheFile(const std::filesystem::path &file, const uint8_t *bytes, std::size_t size,
                    std::error_code &error);

// Removes entries of folder, least recently used first, until they take at
// most limitBytes together; keep is never removed. Also removes temporary
// files older than kStaleTemporarySeconds, left by a writer that was killed.
// Failures are ignored.
void trimCacheFolder(const std::filesystem::path &folder, const std::filesystem::path &keep,
                     std::uintmax_t limitBytes);
