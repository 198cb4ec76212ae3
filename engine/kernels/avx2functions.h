#pragma once
// Compiles the functions between ORV_AVX2_FUNCTIONS_BEGIN and
// ORV_AVX2_FUNCTIONS_END for AVX2, the rest of the file as usual: the
// callers take those functions only where the processor has AVX2
// (KernelPath::avx2).

#if defined(__clang__)
#define ORV_AVX2_FUNCTIONS_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define ORV_AVX2_FUNCTIONS_END _Pragma("clang attribute pop")
#else
#define ORV_AVX2_FUNCTIONS_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define ORV_AVX2_FUNCTIONS_END _Pragma("GCC pop_options")
#endif
