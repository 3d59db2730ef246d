# SPDX-License-Identifier: MIT
"""What a Windows user gets beside the zip: the installer (swirl-VERSION-windows-x64-setup.exe),
run silently under Wine in an Xvfb of its own as an administrator would, and the icon and details
that swirl.exe and swirl.scr carry for Explorer.

    python3 install_wine_tests.py --list
    python3 install_wine_tests.py SETUP_EXE CASE TEMPLATE [OUTPUT_DIR]

SETUP_EXE's folder holds the swirl.exe and swirl.scr it was made from (scripts/windows).
"""

import contextlib
import os
import re
import subprocess
import sys

from harness.cases import Cases, output_folder
from harness.png_pixels import read_png
from harness.xharness import check, find_mapped_window, labelled
from wine.pe_resources import icons
from wine.wine_tests import WineDemo, tool, wine_for_the_case

SETUP = None
install_test = Cases()

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\swirl"
# Where the installer puts each file, as Windows names it and under the prefix's drive_c.
INSTALLED = {
    "swirl.exe": r"C:\Program Files\swirl\swirl.exe",
    "README.txt": r"C:\Program Files\swirl\README.txt",
    "LICENSE.txt": r"C:\Program Files\swirl\LICENSE.txt",
    "uninstall.exe": r"C:\Program Files\swirl\uninstall.exe",
    "swirl.scr": r"C:\windows\system32\swirl.scr",
    "swirl.lnk": r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\swirl.lnk",
}
# Wine's own bookkeeping, which changes with any program run: not the installer's.
WINES_OWN = re.compile(r"^(windows/(temp|logs|Installer)|users/[^/]+/(Temp|AppData/Local/Temp))(/|$)", re.IGNORECASE)


def built(name):
    return os.path.join(os.path.dirname(SETUP), name)


def unix_path(wine, windows_path):
    return os.path.join(wine.prefix, "drive_c", *windows_path[3:].split("\\"))


def run_wine(wine, *args, timeout=120):
    """A Windows program run to its end, then every process it left in the prefix (an uninstaller
    runs on from a copy of itself) waited for."""
    finished = subprocess.run([tool("wine"), *args], env=wine.env(), capture_output=True, text=True, errors="replace",
                              timeout=timeout)
    subprocess.run([tool("wineserver"), "-w"], env=wine.env(), timeout=timeout)
    return finished


def install(wine):
    finished = run_wine(wine, SETUP, "/S")
    check(finished.returncode == 0, f"the silent install ended with status {finished.returncode}: {finished.stderr[-1500:]}")


def uninstall_values(wine):
    """The uninstaller's entry in Apps & Features, {name: (type, value)}; {} when there is none."""
    query = run_wine(wine, "reg", "query", UNINSTALL_KEY, timeout=60)
    values = {}
    for line in query.stdout.splitlines():
        fields = re.match(r"^\s+(\S+)\s+(REG_\w+)\s+(.*)$", line)
        if fields:
            values[fields[1]] = (fields[2], fields[3])
    return values if query.returncode == 0 else {}


def the_prefix(wine):
    """Every file and folder under drive_c but Wine's own, and the registry's lines naming swirl."""
    drive = os.path.join(wine.prefix, "drive_c")
    paths = set()
    for folder, folders, files in os.walk(drive):
        for name in folders + files:
            path = os.path.relpath(os.path.join(folder, name), drive)
            if not WINES_OWN.match(path):
                paths.add(path)
    registry = []
    for hive in ("system.reg", "user.reg", "userdef.reg"):
        with open(os.path.join(wine.prefix, hive), encoding="utf-8", errors="replace") as lines:
            registry += [f"{hive}: {line.strip()}" for line in lines if "swirl" in line.lower()]
    return paths, registry


@install_test()
def case_silent_install(server, wine):
    """/S installs without a window: swirl.exe, its readme and licence and the uninstaller under
    Program Files, swirl.scr in System32 where Windows lists savers, the Start-menu entry, and the
    uninstaller's entry for Apps & Features with its publisher, version, icon and size."""
    install(wine)
    for name, path in INSTALLED.items():
        check(os.path.isfile(unix_path(wine, path)), f"{name} is not at {path}")
    for name in ("swirl.exe", "swirl.scr"):
        with open(unix_path(wine, INSTALLED[name]), "rb") as installed, open(built(name), "rb") as original:
            check(installed.read() == original.read(), f"the installed {name} is not the one built")
    with open(unix_path(wine, INSTALLED["swirl.lnk"]), "rb") as shortcut:
        target = shortcut.read()
    check(INSTALLED["swirl.exe"].encode() in target or INSTALLED["swirl.exe"].encode("utf-16-le") in target,
          "the Start-menu entry does not point at the installed swirl.exe")
    values = uninstall_values(wine)
    print("Apps & Features:", values)
    expected = {
        "DisplayName": ("REG_SZ", "swirl"),
        "DisplayVersion": ("REG_SZ", os.environ["SWIRL_VERSION"]),
        "Publisher": ("REG_SZ", os.environ["SWIRL_PUBLISHER"]),
        "DisplayIcon": ("REG_SZ", INSTALLED["swirl.exe"] + ",0"),
        "InstallLocation": ("REG_SZ", r"C:\Program Files\swirl"),
        "UninstallString": ("REG_SZ", f'"{INSTALLED["uninstall.exe"]}"'),
        "QuietUninstallString": ("REG_SZ", f'"{INSTALLED["uninstall.exe"]}" /S'),
    }
    for name, value in expected.items():
        check(values.get(name) == value, f"{name} is {values.get(name)}, not {value}")
    kind, size = values.get("EstimatedSize", (None, "0"))
    files = sum(os.path.getsize(unix_path(wine, INSTALLED[name])) for name in INSTALLED if name != "swirl.lnk") / 1024
    check(kind == "REG_DWORD" and files * 0.9 <= int(size, 16) <= files * 1.1 + 8,
          f"EstimatedSize {kind} {size}, the files {files:.0f} KiB")


@install_test()
def case_installed_swirl_runs(server, wine):
    """The Start-menu entry starts the installed swirl.exe: its window, a key, status 0."""
    install(wine)
    shortcut = INSTALLED["swirl.lnk"]
    # start /wait opens the entry as Explorer would and ends with the program's own status.
    demo = WineDemo(server, "start", wine.env(), os.path.join(wine.folder, "start.log"), ["/wait", shortcut])
    window = server.wait_for(lambda: find_mapped_window(server.root, lambda found: found.get_wm_name() == "swirl"),
                             f"no window from the Start-menu entry: {demo.stderr()}", timeout=30, interval=0.05)
    demo.window = window
    check(demo.size() == (320, 200), f"client area {demo.size()}")
    pid = window.get_full_property(server.atom("_NET_WM_PID"), 0)
    check(pid is not None, "the window names no process")
    with open(f"/proc/{pid.value[0]}/cmdline", "rb") as command:
        arguments = command.read().split(b"\0")
    check(any(INSTALLED["swirl.exe"].encode().lower() in word.lower() for word in arguments),
          f"the window is not the installed swirl.exe's: {arguments}")
    demo.focus()
    server.chord("a")
    status = demo.wait_exit(timeout=30)
    check(status == 0, f"exit status {status}: {demo.stderr()}")


@install_test()
def case_silent_uninstall_leaves_nothing(server, wine):
    """The registered uninstaller, with /S, takes away every file, folder, shortcut and registry
    entry the installer made, and the choice of swirl as the screen saver: the prefix is as it was
    before the install."""
    before = the_prefix(wine)
    install(wine)
    # Chosen in the screen saver settings, as Windows writes it.
    chosen = run_wine(wine, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "SCRNSAVE.EXE", "/d",
                      r"C:\WINDOWS\system32\swirl.scr", "/f", timeout=60)
    check(chosen.returncode == 0, f"reg add: {chosen.stdout}{chosen.stderr}")
    during = the_prefix(wine)
    check(during != before, "the install changed nothing in the prefix")
    kind, command = uninstall_values(wine)["QuietUninstallString"]
    check(command.endswith(" /S") and command.startswith('"'), f"QuietUninstallString {command}")
    finished = run_wine(wine, command[1:command.index('"', 1)], "/S")
    check(finished.returncode == 0, f"the silent uninstall ended with status {finished.returncode}: {finished.stderr[-1500:]}")
    after = the_prefix(wine)
    with labelled("left behind"):
        check(after[0] == before[0], f"files: {sorted(after[0] - before[0])}; gone: {sorted(before[0] - after[0])}")
        check(after[1] == before[1], f"registry: {sorted(set(after[1]) - set(before[1]))}")
    check(uninstall_values(wine) == {}, "Apps & Features still lists swirl")


@install_test(display=False)
def case_icon_and_details_in_both_programs(_server, _wine):
    """swirl.exe and swirl.scr each carry the icon in every size Windows shows, each the very
    picture of the Linux icon of that size where there is one, and a version resource that names
    the product, its version, what the file is, and its licence, as windres reads them."""
    sizes = [int(size) for size in os.environ["SWIRL_WINDOWS_ICON_SIZES"].split(",")]
    linux_sizes = [int(size) for size in os.environ["SWIRL_ICON_SIZES"].split(",")]
    version = os.environ["SWIRL_VERSION"]
    for name, description in (("swirl.exe", "palette graphics demo"), ("swirl.scr", "screen saver")):
        with labelled(name):
            shown = icons(built(name))
            check(sorted(shown) == sorted(sizes), f"icon sizes {sorted(shown)}, not {sorted(sizes)}")
            for side in sorted(set(sizes) & set(linux_sizes)):
                _, _, rows = read_png(os.path.join(os.environ["SWIRL_ICON_DIR"], f"{side}x{side}/apps/swirl.png"))
                differ = sum(a != b for got, want in zip(shown[side], rows) for a, b in zip(got, want))
                check(differ == 0, f"the {side}-pixel icon differs from the Linux one in {differ} pixels")
            text = subprocess.run(["x86_64-w64-mingw32-windres", "-i", built(name), "-O", "rc"], capture_output=True,
                                  text=True, timeout=60)
            check(text.returncode == 0, f"windres: {text.stderr}")
            check(re.search(r"^\d+ ICON|RT_GROUP_ICON", text.stdout, re.MULTILINE), "windres shows no icon")
            values = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', text.stdout))
            print(name, values)
            check(values.get("ProductName") == "swirl", f"ProductName {values.get('ProductName')!r}")
            check(values.get("ProductVersion") == version and values.get("FileVersion") == version,
                  f"versions {values.get('ProductVersion')!r}, {values.get('FileVersion')!r}, not {version}")
            check(description in values.get("FileDescription", ""), f"FileDescription {values.get('FileDescription')!r}")
            check(values.get("OriginalFilename") == name, f"OriginalFilename {values.get('OriginalFilename')!r}")
            check("MIT" in values.get("LegalCopyright", ""), f"LegalCopyright {values.get('LegalCopyright')!r}")
            major, minor, patch = version.split(".")
            check(f"FILEVERSION {major}, {minor}, {patch}, 0" in text.stdout, "the numeric file version is not the project's")


@install_test(display=False)
def case_installer_beside_the_zip(_server, _wine):
    """The installer is a 64-bit Windows program next to the zip (a 32-bit one installs nothing
    under a 64-bit-only Wine, and would see Program Files (x86) on Windows), with the icon."""
    version = os.environ["SWIRL_VERSION"]
    check(os.path.basename(SETUP) == f"swirl-{version}-windows-x64-setup.exe", f"the installer is called {SETUP}")
    check(os.path.isfile(built(f"swirl-{version}-windows-x64.zip")), "no zip beside the installer")
    check(sorted(icons(SETUP)), "the installer has no icon")


@contextlib.contextmanager
def wine_in_x_server(arguments, options):
    """SETUP_EXE TEMPLATE [OUTPUT_DIR]."""
    global SETUP
    SETUP, template = os.path.abspath(arguments[0]), arguments[1]
    output_folder(arguments, 2)
    with wine_for_the_case(options, template) as given:
        yield given


if __name__ == "__main__":
    sys.exit(install_test.main("SETUP_EXE CASE TEMPLATE [OUTPUT_DIR]", wine_in_x_server))
