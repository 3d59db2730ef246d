# SPDX-License-Identifier: MIT
"""What swirl ships, checked as a packager and a user would: python3 package_tests.py CASE.

Each case is declared once, here, by @package_test; `package_tests.py --list` names them for
CMake. The build to check is described by the environment CMake sets: SWIRL_SOURCE_DIR,
SWIRL_BUILD_DIR, SWIRL_VERSION, SWIRL_APP_ID, SWIRL_ICON_STEPS, SWIRL_RENDER, SWIRL_PACKAGE_DIR
(where the `deb` case leaves the package and what it holds) and SWIRL_WEB_DIR (a web build).
"""

import contextlib
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

from harness.cases import Cases
from harness.png_pixels import read_png

# @package_test() declares a case; each gets a temporary folder of its own.
package_test = Cases()
ENV = os.environ
ICON_SIZES = (16, 32, 48, 64, 128, 256)
SHIPPED = {  # below the prefix; mode and the kind of file
    "bin/swirl": 0o755,
    "bin/swirl-render": 0o755,
    "share/applications/swirl.desktop": 0o644,
    **{f"share/icons/hicolor/{n}x{n}/apps/swirl.png": 0o644 for n in ICON_SIZES},
    "share/metainfo/{app_id}.metainfo.xml": 0o644,
    "share/man/man6/swirl.6.gz": 0o644,
    "share/man/man1/swirl-render.1.gz": 0o644,
    "share/doc/swirl/copyright": 0o644,
    "share/doc/swirl/changelog.gz": 0o644,
}
# What the programs link, as Debian 12 names the packages.
DEPENDS = {"libc6", "libgcc-s1", "libgif7", "libpng16-16", "libsdl2-2.0-0", "libstdc++6", "libx11-6"}


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def shipped_files():
    return {path.format(app_id=ENV["SWIRL_APP_ID"]): mode for path, mode in SHIPPED.items()}


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def files_below(root):
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names}


def package_path():
    return os.path.join(ENV["SWIRL_PACKAGE_DIR"], f"swirl_{ENV['SWIRL_VERSION']}_amd64.deb")


def extracted_root():
    return os.path.join(ENV["SWIRL_PACKAGE_DIR"], "root")


@package_test()
def case_install_tree(temporary):
    prefix = os.path.join(temporary, "prefix")
    result = run(["cmake", "--install", ENV["SWIRL_BUILD_DIR"], "--prefix", prefix])
    check(result.returncode == 0, f"cmake --install failed: {result.stderr}")
    installed = files_below(prefix)
    expected = shipped_files()
    check(installed == set(expected), f"missing {sorted(set(expected) - installed)}, unexpected {sorted(installed - set(expected))}")
    for path, mode in expected.items():
        actual = os.stat(os.path.join(prefix, path)).st_mode & 0o777
        check(actual == mode, f"{path} has mode {actual:o}, not {mode:o}")
    # The installed programs work from where they were put.
    version = run([os.path.join(prefix, "bin/swirl-render"), "--version"])
    check(version.returncode == 0 and ENV["SWIRL_VERSION"] in version.stdout, f"--version says {version.stdout!r}")
    picture = os.path.join(temporary, "picture.png")
    render = run([os.path.join(prefix, "bin/swirl-render"), "--steps", "120", "-o", picture])
    check(render.returncode == 0 and read_png(picture)[:2] == (320, 200), f"installed swirl-render: {render.stderr}")


@package_test()
def case_desktop_entry(temporary):
    entry = os.path.join(ENV["SWIRL_SOURCE_DIR"], "dist/swirl.desktop")
    result = run(["desktop-file-validate", entry])
    check(result.returncode == 0 and not (result.stdout + result.stderr).strip(),
          f"desktop-file-validate: {result.stdout}{result.stderr}")
    with open(entry) as source:
        fields = dict(line.rstrip("\n").split("=", 1) for line in source if "=" in line)
    for key, value in (("Exec", "swirl"), ("Icon", "swirl"), ("Terminal", "false"), ("Type", "Application")):
        check(fields.get(key) == value, f"{key}={fields.get(key)}, not {value}")


@package_test()
def case_metainfo(temporary):
    metainfo = os.path.join(ENV["SWIRL_BUILD_DIR"], "dist", ENV["SWIRL_APP_ID"] + ".metainfo.xml")
    result = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
    check(result.returncode == 0, f"appstreamcli validate: {result.stdout}{result.stderr}")
    check("warnings" not in result.stdout and "errors" not in result.stdout, f"appstreamcli validate: {result.stdout}")
    with open(metainfo) as source:
        text = source.read()
    check(f'<release version="{ENV["SWIRL_VERSION"]}"' in text, "the metainfo names another version")
    for part in ("<project_license>MIT</project_license>", "<screenshot ", "<launchable type=\"desktop-id\">swirl.desktop<"):
        check(part in text, f"the metainfo has no {part}")


@package_test()
def case_man_pages(temporary):
    for page in ("swirl.6.gz", "swirl-render.1.gz"):
        path = os.path.join(ENV["SWIRL_BUILD_DIR"], "dist", page)
        with gzip.open(path, "rt") as source:
            text = source.read()
        check(f"swirl {ENV['SWIRL_VERSION']}" in text.splitlines()[1], f"{page} names another version")
        groff = run(["groff", "-man", "-ww", "-z"], input=text)
        check(groff.returncode == 0 and groff.stderr == "", f"groff on {page}: {groff.stderr}")
        for width in ("80", "60"):  # a narrow terminal must not make it warn either
            man = run(["man", "--warnings", "-l", path], env={**ENV, "MANWIDTH": width, "LC_ALL": "C.UTF-8"})
            check(man.returncode == 0 and man.stderr == "", f"man --warnings -l {page} at {width} columns: {man.stderr}")
            check("EXIT STATUS" in man.stdout, f"{page} has no EXIT STATUS section")


@package_test()
def case_release_notes(temporary):
    with open(os.path.join(ENV["SWIRL_SOURCE_DIR"], "NEWS.md")) as news:
        first = next(line for line in news if line.startswith("## "))
    check(first.split()[1] == ENV["SWIRL_VERSION"], f"NEWS.md begins with {first.strip()!r}, not this version")
    with gzip.open(os.path.join(ENV["SWIRL_BUILD_DIR"], "dist/changelog.gz"), "rt") as changelog:
        top = changelog.readline()
    check(top.startswith(f"swirl ({ENV['SWIRL_VERSION']}) "), f"the Debian changelog begins {top!r}")


def block_average(rows, left, top, block):
    pixels = [rows[top + y][left + x] for y in range(block) for x in range(block)]
    area = len(pixels)
    return tuple((sum(p[i] for p in pixels) + area // 2) // area for i in range(3))


@package_test()
def case_icon_is_the_picture(temporary):
    """Every icon is the centre of the demo's own picture, by whole pixels only."""
    picture = os.path.join(temporary, "picture.png")
    subprocess.run([ENV["SWIRL_RENDER"], "--steps", ENV["SWIRL_ICON_STEPS"], "-o", picture], check=True)
    width, height, rows = read_png(picture)
    for size in ICON_SIZES:
        icon_path = os.path.join(ENV["SWIRL_BUILD_DIR"], f"dist/icon/hicolor/{size}x{size}/apps/swirl.png")
        icon_width, icon_height, icon = read_png(icon_path)
        check((icon_width, icon_height) == (size, size), f"the {size} icon is {icon_width} x {icon_height}")
        if size >= 128:
            side, repeat = 128, size // 128
            left, top = (width - side) // 2, (height - side) // 2
            expected = [[rows[top + y // repeat][left + x // repeat] for x in range(size)] for y in range(size)]
        else:
            side, block = 192, 192 // size
            left, top = (width - side) // 2, (height - side) // 2
            expected = [[block_average(rows, left + x * block, top + y * block, block) for x in range(size)]
                        for y in range(size)]
        check(icon == expected, f"the {size} icon is not the picture's centre by whole pixels")


@package_test()
def case_favicon_is_the_icon(temporary):
    favicon = read_png(os.path.join(ENV["SWIRL_SOURCE_DIR"], "web/favicon.png"))
    icon = read_png(os.path.join(ENV["SWIRL_BUILD_DIR"], "dist/icon/hicolor/32x32/apps/swirl.png"))
    check(favicon == icon, "web/favicon.png is not the 32 x 32 icon: copy dist/icon/hicolor/32x32/apps/swirl.png "
                           "of a build over it")


@package_test()
def case_deb(temporary):
    """Makes the package as scripts/package does and unpacks it, for the cases after it."""
    out = ENV["SWIRL_PACKAGE_DIR"]
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    cpack = run(["cpack", "-G", "DEB", "-B", out], cwd=ENV["SWIRL_BUILD_DIR"])
    check(cpack.returncode == 0, f"cpack failed: {cpack.stdout}{cpack.stderr}")
    check(os.path.isfile(package_path()), f"no {package_path()}: {os.listdir(out)}")
    extract = run(["dpkg-deb", "-x", package_path(), extracted_root()])
    check(extract.returncode == 0, f"dpkg-deb -x: {extract.stderr}")


@package_test()
def case_deb_contents(temporary):
    listing = run(["dpkg-deb", "-c", package_path()])
    check(listing.returncode == 0, f"dpkg-deb -c: {listing.stderr}")
    files, folders = {}, []
    for line in listing.stdout.splitlines():
        mode, owner, _, _, _, path = line.split(None, 5)
        check(owner == "root/root", f"{path} belongs to {owner}")
        path = path.removeprefix("./")
        if mode.startswith("d"):
            folders.append((path, mode))
        else:
            files[path] = mode
    expected = {"usr/" + path: mode for path, mode in shipped_files().items()}
    check(set(files) == set(expected), f"missing {sorted(set(expected) - set(files))}, unexpected {sorted(set(files) - set(expected))}")
    for path, mode in expected.items():
        wanted = "-rwxr-xr-x" if mode == 0o755 else "-rw-r--r--"
        check(files[path] == wanted, f"{path} is {files[path]}")
    check(all(mode == "drwxr-xr-x" for _, mode in folders), f"folder modes: {folders}")


@package_test()
def case_deb_fields(temporary):
    def field(name):
        result = run(["dpkg-deb", "-f", package_path(), name])
        check(result.returncode == 0, f"dpkg-deb -f {name}: {result.stderr}")
        return result.stdout.strip()

    check(field("Package") == "swirl" and field("Version") == ENV["SWIRL_VERSION"], "name or version")
    check(field("Architecture") == "amd64", f"Architecture: {field('Architecture')}")
    depends = {re.sub(r"\s*\(.*\)", "", d).strip() for d in field("Depends").split(",")}
    check(depends == DEPENDS, f"Depends: {field('Depends')}")
    check(field("Section") and field("Maintainer") and "<" in field("Maintainer"), "no section or maintainer")
    description = field("Description").splitlines()
    check(len(description) > 2 and description[1].strip() != description[0], f"Description: {description}")


@package_test()
def case_lintian(temporary):
    result = run(["lintian", "--fail-on", "error,warning", package_path()])
    check(result.returncode == 0, f"lintian: {result.stdout}")
    tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
    check(not tags, f"lintian: {tags}")


@package_test()
def case_installed_window(temporary):
    """The packaged swirl, and one that cmake --install put in a prefix, each show their window
    with the icon and end on a key with status 0."""
    from harness.xharness import Demo, XServer

    prefix = os.path.join(temporary, "prefix")
    result = run(["cmake", "--install", ENV["SWIRL_BUILD_DIR"], "--prefix", prefix])
    check(result.returncode == 0, f"cmake --install failed: {result.stderr}")
    server = XServer()
    try:
        for root in (os.path.join(extracted_root(), "usr"), prefix):
            demo = Demo(server, os.path.join(root, "bin/swirl"))
            demo.find_window()
            demo.focus()
            check(demo.title() == "swirl" and demo.size() == (320, 200), f"{root}: window {demo.title()!r} {demo.size()}")
            images = demo.icon_images()
            check((48, 48) in images, f"{root}: _NET_WM_ICON has no 48 x 48 image, only {sorted(images)}")
            _, _, rows = read_png(os.path.join(root, "share/icons/hicolor/48x48/apps/swirl.png"))
            expected = [0xFF000000 | r << 16 | g << 8 | b for row in rows for r, g, b in row]
            check(images[(48, 48)] == expected, f"{root}: the window's 48 x 48 icon is not the installed 48 x 48 PNG")
            server.chord("q")
            status = demo.wait_exit(5)
            check(status == 0, f"{root}: exit status {status}: {demo.stderr()}")
    finally:
        server.close()


@package_test()
def case_web_tarball(temporary):
    archive = os.path.join(temporary, "web.tar.gz")
    script = os.path.join(ENV["SWIRL_SOURCE_DIR"], "dist/web-tarball")
    result = run([script, ENV["SWIRL_WEB_DIR"], ENV["SWIRL_VERSION"], archive])
    check(result.returncode == 0, f"dist/web-tarball: {result.stderr}")
    listing = run(["tar", "tzvf", archive]).stdout.split("\n")
    folder = f"swirl-{ENV['SWIRL_VERSION']}-web/"
    names = sorted(line.split()[-1] for line in listing if line)
    expected = [folder] + [folder + name for name in
                           ("favicon.png", "index.html", "page.js", "screenshot.png", "swirl.js", "swirl.wasm")]
    check(names == expected, f"the tarball holds {names}")
    check(all(line.split()[1] == "0/0" for line in listing if line), "files of the tarball belong to someone")
    again = os.path.join(temporary, "again.tar.gz")
    run([script, ENV["SWIRL_WEB_DIR"], ENV["SWIRL_VERSION"], again])
    with open(archive, "rb") as first, open(again, "rb") as second:
        check(first.read() == second.read(), "the same files gave another tarball")


@contextlib.contextmanager
def temporary_folder(arguments, options):
    folder = tempfile.mkdtemp()
    try:
        yield (folder,)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    sys.exit(package_test.main("CASE", temporary_folder))
