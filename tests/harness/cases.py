# SPDX-License-Identifier: MIT
"""The one case driver of the Python tests. A test file declares each case once, with a Cases
object used as a decorator, and ends with `sys.exit(its_cases.main(...))`:

    python3 FILE.py --list       the cases' names, for CMake, which registers one CTest test each
    python3 FILE.py ARGS... CASE runs one case: exit 0 passed, 1 failed, 77 skipped

A case that cannot run raises Skip; CTest shows it as skipped (SKIP_RETURN_CODE 77). Under CI
(CI=true) every prerequisite is one that scripts/test installs, so a skip there is a failure.
"""

import os
import shutil
import sys

SKIPPED = 77


class Skip(Exception):
    """The case cannot run here: a program or a permission it needs is missing."""


def program(name, debian):
    """The path of a program found on PATH; without it the case cannot run (Debian: `debian` has it)."""
    path = shutil.which(name)
    if path is None:
        raise Skip(f"{name} is not installed (Debian: {debian})")
    return path


def skipping_fails():
    return os.environ.get("CI", "").lower() == "true"


def cannot_run(name, why):
    """The exit code of a case, or of any test script, that cannot run here: skipped, or under CI
    a failure. Every Python test decides it here, and tests/skip.h the same way for GoogleTest."""
    if skipping_fails():
        print(f"FAILED {name}: skipped under CI, where scripts/test installs what it needs: {why}")
        return 1
    print(f"SKIPPED {name}: {why}")
    return SKIPPED


def output_folder(arguments, place):
    """The optional OUTPUT_DIR at arguments[place], where a case keeps its screenshots: made
    if missing, None when not given."""
    folder = arguments[place] if len(arguments) > place else None
    if folder:
        os.makedirs(folder, exist_ok=True)
    return folder


class Cases:
    def __init__(self):
        self.declared = {}

    def __call__(self, **options):
        """Declares a case; its options tell the file's own setup what the case needs."""
        def declare(function):
            self.declared[function.__name__.removeprefix("case_")] = (function, options)
            return function
        return declare

    def main(self, usage, setup, argv=None):
        """usage names the arguments before CASE; setup(arguments, options) is a context manager
        that gives the case its arguments (servers, folders) and ends what it started."""
        argv = sys.argv[1:] if argv is None else argv
        if argv == ["--list"]:
            print(";".join(self.declared))
            return 0
        names = [i for i, word in enumerate(argv) if word in self.declared]
        if not names:
            print(f"usage: {os.path.basename(sys.argv[0])} {usage}; CASE one of {', '.join(self.declared)}", file=sys.stderr)
            return 2
        place = names[0]
        name, arguments = argv[place], argv[:place] + argv[place + 1:]
        case, options = self.declared[name]
        try:
            with setup(arguments, options) as given:
                case(*given)
        except Skip as why:
            return cannot_run(name, why)
        except AssertionError as failure:  # TestFailure and the harness's checks
            print(f"FAILED {name}: {failure}")
            return 1
        print(f"passed {name}")
        return 0
