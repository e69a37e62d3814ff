#pragma once
// LUMIVOX_WITH_ADDRESS_SANITIZER is defined when this build runs under
// AddressSanitizer; gcc and clang say that they build with it in different ways.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMIVOX_WITH_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(LUMIVOX_WITH_ADDRESS_SANITIZER)
#define LUMIVOX_WITH_ADDRESS_SANITIZER 1
#endif
