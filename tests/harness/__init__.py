# SPDX-License-Identifier: MIT
"""The test harness of swirl's Python tests: X servers and the demo in them (xharness), PNG pixels,
matching screenshots against swirl-render's pictures, and the one case driver (cases)."""
