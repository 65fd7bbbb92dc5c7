// Built into every sanitized executable (the sanitize and fuzz presets): the
// AddressSanitizer runtime reads these defaults before ASAN_OPTIONS, which can
// still set each flag otherwise.
//
// intercept_tls_get_addr=0: the runtimes of GCC 12 and clang 14 record each
// dynamic TLS block a thread gets from __tls_get_addr, and when a block starts
// 16 bytes past a page boundary they take the 16 bytes in front of it for the
// {size, start} header that glibc 2.19 to 2.24 put there. Since glibc 2.25 the
// block is a plain malloc chunk, and in front of it lies ASan's own chunk
// header: start is then the allocation's stack id (a small number) and size is
// huge, and the leak check at exit reads from there, dies of SIGSEGV in its
// tracer ("Tracer caught signal 11") and ends the program with status 86.
// Mesa's llvmpipe loads libLLVM, whose TLS block the GUI thread gets on the
// first draw: a 24-byte chunk that starts there in about one run of 256.
// The leak check loses nothing without the records: glibc allocates these
// blocks from ld.so, and LeakSanitizer counts every allocation of ld.so as
// reachable and scans it (use_ld_allocations). Newer runtimes (GCC 14) ask
// their allocator for the block instead.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options() {
    return "intercept_tls_get_addr=0";
}
