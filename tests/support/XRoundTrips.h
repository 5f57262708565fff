// SPDX-License-Identifier: MIT
#pragma once

// The replies this process has waited for from X servers, each one round trip: the toolkit's,
// the program's and the libraries' requests all wait through libxcb's xcb_wait_for_reply, which
// XRoundTrips.cpp stands in for. An executable that links it must export its symbols
// (ENABLE_EXPORTS), so that libxcb's own calls come to it too.
long XRoundTrips();
