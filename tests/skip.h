// SPDX-License-Identifier: MIT
#pragma once
// A test that cannot run here (no display, no mount namespaces) shows as skipped; under CI
// (CI=true), where scripts/test installs everything the tests need, it fails instead, as the
// Python cases do (tests/harness/cases.py).

#include <gtest/gtest.h>

#include <strings.h>

#include <cstdlib>

namespace swirl {

inline bool skippingFails() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && strcasecmp(ci, "true") == 0;
}

}  // namespace swirl

// Skips the test unless `ready` holds, saying why; like GTEST_SKIP, it returns from the test
// body or SetUp.
#define SWIRL_SKIP_UNLESS(ready, why)                                                         \
    if (ready) {                                                                              \
    } else if (::swirl::skippingFails())                                                      \
        GTEST_FAIL() << "skipped under CI, where scripts/test installs what it needs: " << why; \
    else                                                                                      \
        GTEST_SKIP() << why
