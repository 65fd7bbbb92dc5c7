// The leak check at exit with a dynamic TLS block that starts 16 bytes past
// a page boundary, where the runtimes of GCC 12 and clang 14 misread ASan's
// chunk header as glibc 2.19's block header and crash their leak check
// (default_options.cpp says how). Mesa's libLLVM gets such a block by
// chance; here it is placed there on purpose.
//   dynamic_tls_check MODULE
// Needs ASAN_OPTIONS with quarantine_size_mb=0 and
// thread_local_quarantine_size_kb=0, so that the next allocation of a size
// takes the chunk of that size freed last. Exit status: 0 after a clean leak
// check; the runtime's exit code for a sanitizer report; 1 if MODULE does not
// load; 77 (a skip) if the block did not land where it should.

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kBlockSize = 3 * sizeof(void *);   // the module's TLS block, bytes
constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kMisreadOffset = 16;   // where the old runtimes expect glibc 2.19's header
constexpr int kMaxChunks = 4096;                 // one chunk a page offset is found among far fewer

void *heldChunks[kMaxChunks];   // reachable, so that the leak check has nothing to report

std::uintptr_t pageOffset(const void *p) { return reinterpret_cast<std::uintptr_t>(p) % kPage; }

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dynamic_tls_check MODULE\n");
        return 2;
    }
    void *module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "dynamic_tls_check: %s\n", dlerror());
        return 1;
    }
    auto touchThreadLocal = reinterpret_cast<void *(*)()>(dlsym(module, "touchThreadLocal"));
    if (touchThreadLocal == nullptr) {
        std::fprintf(stderr, "dynamic_tls_check: %s\n", dlerror());
        return 1;
    }

    // A chunk of the block's size at the misread offset, freed last: the
    // thread's first access to the module's variable gets it.
    for (int i = 0; i < kMaxChunks; ++i) {
        heldChunks[i] = std::malloc(kBlockSize);
        if (pageOffset(heldChunks[i]) == kMisreadOffset) {
            std::free(heldChunks[i]);
            heldChunks[i] = nullptr;
            break;
        }
    }
    const void *block = touchThreadLocal();
    if (pageOffset(block) != kMisreadOffset) {
        std::fprintf(stderr, "dynamic_tls_check: the TLS block is at %p, not %#lx past a page boundary"
                             " (is the quarantine off?)\n", block, static_cast<unsigned long>(kMisreadOffset));
        return 77;
    }
    return 0;   // the leak check runs after this, at exit
}
