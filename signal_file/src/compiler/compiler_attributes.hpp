#pragma once
// The compiler attributes the library uses, one macro each, so that a compiler without them
// builds the same code without the hint. They steer inlining on the signal path: a short field's
// editor inlined into the run that calls it, and the rare general cases kept out of it.

#if __has_cpp_attribute(gnu::always_inline)
#define SIGNAL_FILE_ALWAYS_INLINE [[gnu::always_inline]]
#else
#define SIGNAL_FILE_ALWAYS_INLINE
#endif

#if __has_cpp_attribute(gnu::noinline)
#define SIGNAL_FILE_NOINLINE [[gnu::noinline]]
#else
#define SIGNAL_FILE_NOINLINE
#endif
