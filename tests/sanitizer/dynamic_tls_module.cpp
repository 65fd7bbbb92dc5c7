// A library with thread-local storage of its own, loaded with dlopen by
// dynamic_tls_check: glibc gives each thread its block on the thread's first
// access, from malloc. Built without the sanitizers, as a system library is.

namespace {
thread_local void *block[3];   // 24 bytes, the block's one variable: it starts the block
}  // namespace

extern "C" __attribute__((visibility("default"))) void *touchThreadLocal() {
    block[0] = &block;
    return &block;
}
