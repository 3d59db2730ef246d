# SPDX-License-Identifier: MIT
"""The test harness of swirl's Python tests: X servers and the demo in them (xharness), the one
window contract every backend's adapter runs (window_contract, its tables in window_contract.json),
PNG pixels, the one matcher of screenshots against swirl-render's pictures (picture_match),
namespaces of a case's own (own_pid_namespace, own_mounts), a PATH without a program
(programs_on_path), and the one case driver (cases)."""
