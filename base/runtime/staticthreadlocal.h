#pragma once
// ORV_STATIC_THREAD_LOCAL: a thread-local variable of the libraries kept in
// the static TLS block (initial-exec model), not allocated per thread on
// first use. The plug-in bundle is loaded with dlopen; its few small
// thread-locals fit the room the loader keeps for such modules, and no
// thread then carries a dynamically allocated TLS block of the bundle that
// outlives its unloading (which LeakSanitizer's thread scan trips over).
#define ORV_STATIC_THREAD_LOCAL thread_local __attribute__((tls_model("initial-exec")))
