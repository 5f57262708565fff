// SPDX-License-Identifier: MIT
#include "XRoundTrips.h"

#include <atomic>
#include <cstdint>
#include <dlfcn.h>
#include <xcb/xcbext.h>

namespace {

// Both wrappers below add to it and XRoundTrips() reads it; atomic, since replies may be waited
// for on several threads at once.
std::atomic<long> roundTrips{0};

} // namespace

long XRoundTrips() {
    return roundTrips.load();
}

extern "C" void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request,
                                    xcb_generic_error_t** e) {
    using Wait = void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
    // RTLD_NEXT looks past this executable to libxcb's own function; calling it by name would come
    // back here without end. The static makes the lookup once.
    static const auto real = reinterpret_cast<Wait>(::dlsym(RTLD_NEXT, "xcb_wait_for_reply"));
    ++roundTrips;
    return real(c, request, e);
}

extern "C" void* xcb_wait_for_reply64(xcb_connection_t* c, std::uint64_t request,
                                      xcb_generic_error_t** e) {
    using Wait = void* (*)(xcb_connection_t*, std::uint64_t, xcb_generic_error_t**);
    static const auto real = reinterpret_cast<Wait>(::dlsym(RTLD_NEXT, "xcb_wait_for_reply64"));
    ++roundTrips;
    return real(c, request, e);
}
