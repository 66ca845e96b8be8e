// Marks a function whose loops are worth compiling twice: for AVX2 and for the plain
// x86-64 baseline, the loader choosing one by the processor. Both run the same
// operations in the same order (AVX2 brings no fused multiply-adds), so they give the
// same bits. The thread sanitizer cannot run the loader's chooser (it runs before the
// sanitizer is set up), so its builds keep the baseline alone.
#pragma once

#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUILMAR_NO_VECTOR_CLONES
#endif
#endif
#else
#define QUILMAR_NO_VECTOR_CLONES
#endif

#ifdef QUILMAR_NO_VECTOR_CLONES
#define QUILMAR_VECTOR_CLONES
#else
#define QUILMAR_VECTOR_CLONES [[gnu::target_clones("avx2", "default")]]
#endif
