// SPDX-License-Identifier: MIT
#include "FakePlatform.h"

#include "PlatformServices.h"

// Points the global platform services at this object's fakes until the destructor clears them.
FakePlatform::FakePlatform() {
    SetPlatform(PlatformServices{&launcher, &messages, &files, &screen});
}

FakePlatform::~FakePlatform() {
    SetPlatform(PlatformServices{});
}
