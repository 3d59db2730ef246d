# SPDX-License-Identifier: MIT
"""What swirl ships, checked as a packager and a user would: python3 package_tests.py CASE.

Each case is declared once, here, by @package_test; `package_tests.py --list` names them for
CMake. The build to check is described by the environment CMake sets: SWIRL_SOURCE_DIR,
SWIRL_BUILD_DIR, SWIRL_VERSION, SWIRL_APP_ID, SWIRL_ICON_STEPS, SWIRL_ICON_SIZES (comma-separated),
SWIRL_RENDER, SWIRL_PACKAGE_DIR (where the `deb` case leaves the package and what it holds),
SWIRL_WEB_DIR (a web build) and SWIRL_WINDOWS_ZIP (the zip that scripts/windows made).
"""

import contextlib
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

from harness.cases import Cases, program
from harness.png_pixels import read_png
from harness.xharness import Demo, XServer, check

# @package_test() declares a case; each gets a temporary folder of its own. needs= names the
# packagers' tools it runs: without one it shows as skipped (a failure under CI).
package_test = Cases()
ENV = os.environ
ICON_SIZES = tuple(int(size) for size in ENV.get("SWIRL_ICON_SIZES", "48").split(","))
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
    # The screen saver (tests/saver/ checks them against the saver daemons).
    "libexec/xscreensaver/swirl-saver": 0o755,
    "share/xscreensaver/config/swirl-saver.xml": 0o644,
    "share/applications/screensavers/swirl-saver.desktop": 0o644,
    "share/man/man6/swirl-saver.6.gz": 0o644,
}
# What the programs link, as Debian 12 names the packages.
DEPENDS = {"libc6", "libdecor-0-0", "libgcc-s1", "libgif7", "libpng16-16", "libsdl2-2.0-0", "libstdc++6", "libwayland-client0",
           "libx11-6", "libxkbcommon0"}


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


def installed(temporary):
    """cmake --install into a prefix of the case's own: the prefix, and the files below it."""
    prefix = os.path.join(temporary, "usr")
    result = run(["cmake", "--install", ENV["SWIRL_BUILD_DIR"], "--prefix", prefix])
    check(result.returncode == 0, f"cmake --install failed: {result.stderr}")
    return prefix, files_below(prefix)


@package_test()
def case_install_tree(temporary):
    prefix, files = installed(temporary)
    expected = shipped_files()
    check(files == set(expected), f"missing {sorted(set(expected) - files)}, unexpected {sorted(files - set(expected))}")
    for path, mode in expected.items():
        actual = os.stat(os.path.join(prefix, path)).st_mode & 0o777
        check(actual == mode, f"{path} has mode {actual:o}, not {mode:o}")
    # The installed programs work from where they were put.
    version = run([os.path.join(prefix, "bin/swirl-render"), "--version"])
    check(version.returncode == 0 and ENV["SWIRL_VERSION"] in version.stdout, f"--version says {version.stdout!r}")
    picture = os.path.join(temporary, "picture.png")
    render = run([os.path.join(prefix, "bin/swirl-render"), "--steps", "120", "-o", picture])
    check(render.returncode == 0 and read_png(picture)[:2] == (320, 200), f"installed swirl-render: {render.stderr}")


@package_test(needs=("desktop-file-validate",))
def case_desktop_entry(temporary):
    entry = os.path.join(ENV["SWIRL_SOURCE_DIR"], "dist/swirl.desktop")
    result = run(["desktop-file-validate", entry])
    check(result.returncode == 0 and not (result.stdout + result.stderr).strip(),
          f"desktop-file-validate: {result.stdout}{result.stderr}")
    with open(entry) as source:
        fields = dict(line.rstrip("\n").split("=", 1) for line in source if "=" in line)
    for key, value in (("Exec", "swirl"), ("Icon", "swirl"), ("Terminal", "false"), ("Type", "Application")):
        check(fields.get(key) == value, f"{key}={fields.get(key)}, not {value}")


def news_release():
    """The newest entry of NEWS.md as (version, date)."""
    with open(os.path.join(ENV["SWIRL_SOURCE_DIR"], "NEWS.md")) as news:
        first = next(line for line in news if line.startswith("## "))
    found = re.fullmatch(r"## (\S+) \((\d{4}-\d\d-\d\d)\)\n?", first)
    check(found, f"NEWS.md begins with {first.strip()!r}, not '## VERSION (YYYY-MM-DD)'")
    return found.group(1), found.group(2)


@package_test(needs=("appstreamcli",))
def case_metainfo(temporary):
    """The metainfo validates pedantically without the network, names no address it cannot
    hold to (a homepage and screenshot only when SWIRL_HOMEPAGE gives a site), and dates the
    release as NEWS.md does."""
    metainfo = os.path.join(ENV["SWIRL_BUILD_DIR"], "dist", ENV["SWIRL_APP_ID"] + ".metainfo.xml")
    result = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
    check(result.returncode == 0, f"appstreamcli validate: {result.stdout}{result.stderr}")
    check("warnings" not in result.stdout and "errors" not in result.stdout, f"appstreamcli validate: {result.stdout}")
    with open(metainfo) as source:
        text = source.read()
    _, date = news_release()
    check(f'<release version="{ENV["SWIRL_VERSION"]}" date="{date}">' in text,
          f"the metainfo's release is not {ENV['SWIRL_VERSION']} of {date}, as NEWS.md says")
    for part in ("<project_license>MIT</project_license>", "<launchable type=\"desktop-id\">swirl.desktop<"):
        check(part in text, f"the metainfo has no {part}")
    check("example.org" not in text, "the metainfo names a placeholder address")
    homepage = ENV.get("SWIRL_HOMEPAGE", "").rstrip("/")
    if homepage:
        check(f"<url type=\"homepage\">{homepage}/</url>" in text and f">{homepage}/screenshot.png</image>" in text,
              f"the metainfo does not point at {homepage}")
    else:
        check("<url" not in text and "<screenshot" not in text, "the metainfo names addresses, with no SWIRL_HOMEPAGE")


@package_test(needs=("groff", "man"))
def case_man_pages(temporary):
    for page in ("swirl.6.gz", "swirl-render.1.gz", "swirl-saver.6.gz"):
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
    """NEWS.md's newest entry is this version, and the Debian changelog and the manual pages carry
    its date."""
    version, date = news_release()
    check(version == ENV["SWIRL_VERSION"], f"NEWS.md begins with {version}, not this version")
    with gzip.open(os.path.join(ENV["SWIRL_BUILD_DIR"], "dist/changelog.gz"), "rt") as changelog:
        lines = changelog.read().splitlines()
    check(lines[0].startswith(f"swirl ({ENV['SWIRL_VERSION']}) "), f"the Debian changelog begins {lines[0]!r}")
    signed = run(["date", "-u", "-R", "-d", f"{date} 12:00:00"]).stdout.strip()
    newest_signature = next((line for line in lines if line.startswith(" -- ")), "")
    check(newest_signature.endswith(f"  {signed}"), f"the Debian changelog's newest entry is signed {newest_signature!r}, not on {signed}")
    for page in ("swirl.6.gz", "swirl-render.1.gz", "swirl-saver.6.gz"):
        with gzip.open(os.path.join(ENV["SWIRL_BUILD_DIR"], "dist", page), "rt") as source:
            heading = source.read().splitlines()[1]
        check(f" {date} " in heading, f"{page} is dated {heading!r}, not {date}")


def icon_path(size):
    return os.path.join(ENV["SWIRL_BUILD_DIR"], f"dist/icon/hicolor/{size}x{size}/apps/swirl.png")


def luminance(path):
    from PIL import Image

    with Image.open(path) as image:
        return image.convert("RGB").convert("L")


def spread(image):
    """The standard deviation of an image's luminance, 0 to 255."""
    from PIL import ImageStat

    return ImageStat.Stat(image).stddev[0]


def correlation(first, second):
    a, b = list(first.getdata()), list(second.getdata())
    mean_a, mean_b = sum(a) / len(a), sum(b) / len(b)
    covariance = sum((x - mean_a) * (y - mean_b) for x, y in zip(a, b))
    scale = (sum((x - mean_a) ** 2 for x in a) * sum((y - mean_b) ** 2 for y in b)) ** 0.5
    return covariance / scale if scale else 0.0


@package_test()
def case_icon_is_the_picture(temporary):
    """Every size of the icon shows the demo's own picture: shrunk alike, the icon's light and
    dark follow those of the picture's central 192 x 192 (another crop, or another picture, would
    not). The 256 px one is not a smaller one enlarged by whole pixels."""
    from PIL import Image

    picture = os.path.join(temporary, "picture.png")
    subprocess.run([ENV["SWIRL_RENDER"], "--steps", ENV["SWIRL_ICON_STEPS"], "-o", picture], check=True)
    source = luminance(picture)
    left, top = (source.width - 192) // 2, (source.height - 192) // 2
    reference = source.crop((left, top, left + 192, top + 192)).resize((16, 16), Image.BOX)
    for size in ICON_SIZES:
        icon = luminance(icon_path(size))
        check(icon.size == (size, size), f"the {size} icon is {icon.size[0]} x {icon.size[1]}")
        likeness = correlation(icon.resize((16, 16), Image.BOX), reference)
        check(likeness >= 0.9, f"the {size} icon is not the picture's centre: correlation {likeness:.2f}, under 0.9")
    big = luminance(icon_path(max(ICON_SIZES)))
    pixels = big.load()
    doubled = sum(1 for y in range(0, big.height, 2) for x in range(0, big.width, 2)
                  if pixels[x, y] == pixels[x + 1, y] == pixels[x, y + 1] == pixels[x + 1, y + 1])
    check(doubled < big.width * big.height // 8, f"the {big.width} icon is made of {doubled} doubled pixels")


@package_test()
def case_icon_reads_at_menu_sizes(temporary):
    """At 16 and 32 px the icon keeps the contrast of its 256 px size (the standard deviation of
    its luminance at least three quarters of that one's), rather than averaging into one colour."""
    largest = spread(luminance(icon_path(256)))
    for size in (16, 32):
        small = spread(luminance(icon_path(size)))
        print(f"  luminance spread: {small:.1f} at {size} px, {largest:.1f} at 256 px")
        check(small >= 0.75 * largest, f"the {size} px icon's luminance spreads {small:.1f}, under 3/4 of the "
                                       f"256 px one's {largest:.1f}")
    check(largest >= 12, f"the 256 px icon's luminance spreads only {largest:.1f} of 255")


@package_test()
def case_favicon_is_the_icon(temporary):
    favicon = read_png(os.path.join(ENV["SWIRL_SOURCE_DIR"], "web/favicon.png"))
    icon = read_png(icon_path(32))
    check(favicon == icon, "web/favicon.png is not the 32 x 32 icon: copy dist/icon/hicolor/32x32/apps/swirl.png "
                           "of a build over it")


@package_test(needs=("dpkg-deb",))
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


@package_test(needs=("dpkg-deb",))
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


@package_test(needs=("dpkg-deb",))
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


@package_test(needs=("lintian",))
def case_lintian(temporary):
    result = run(["lintian", "--fail-on", "error,warning", package_path()])
    check(result.returncode == 0, f"lintian: {result.stdout}")
    tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
    check(not tags, f"lintian: {tags}")


@package_test()
def case_installed_window(temporary):
    """The packaged swirl, and one that cmake --install put in a prefix, each show their window
    with the icon and end on a key with status 0."""
    prefix, _ = installed(temporary)
    with XServer() as server:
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
            status = demo.wait_exit()
            check(status == 0, f"{root}: exit status {status}: {demo.stderr()}")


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


# Words that would send a Windows user to a Linux shell.
LINUX_COMMANDS = ("apt", "apt-get", "sudo", "dpkg", "cmake", "make", "bash", "sh", "chmod", "scripts/", "./",
                  "xdg-open", "wine", "gcc", "git")


def check_windows_text(name, data):
    check(data.count(b"\r\n") > 0 and data.endswith(b"\r\n"), f"{name} does not end its lines with CR LF")
    check(data.count(b"\n") == data.count(b"\r\n") == data.count(b"\r"), f"{name} has a line end that is not CR LF")
    check(b"\0" not in data and b"\x1b" not in data, f"{name} is not plain text")
    return data.decode("utf-8")


@package_test()
def case_windows_readme(temporary):
    """The zip's README.txt is the Windows user's own: plain text with CR LF line ends, no Markdown,
    no Linux command; it says how to install (with the installer or from the zip), start, use and
    leave the demo, and how the screen saver ends and that it has no settings."""
    with zipfile.ZipFile(ENV["SWIRL_WINDOWS_ZIP"]) as archive:
        check(sorted(archive.namelist())[:3] == ["LICENSE.txt", "README.txt", "swirl.exe"],
              f"the zip holds {archive.namelist()}")
        readme = check_windows_text("README.txt", archive.read("README.txt"))
        check_windows_text("LICENSE.txt", archive.read("LICENSE.txt"))
    lines = readme.split("\r\n")
    check(not any(re.match(r"\s*(#|```|[*-] \[|>)", line) for line in lines), "README.txt has Markdown headings or fences")
    check(not re.search(r"!?\[[^]]*\]\([^)]*\)", readme), "README.txt has Markdown links or images")
    for command in LINUX_COMMANDS:
        pattern = re.escape(command) if command.endswith("/") else rf"(?<![\w.-]){re.escape(command)}(?![\w-])"
        check(not re.search(pattern, readme, re.IGNORECASE), f"README.txt names {command!r}")
    for said in ("swirl.exe", "Alt+Enter", "LICENSE.txt", "MIT", "windows-x64-setup.exe", "/S", "swirl.scr",
                 "It has no settings", "move the mouse"):
        check(said in readme, f"README.txt does not mention {said}")
    check(max(len(line) for line in lines) <= 80, "README.txt has lines wider than 80 columns")


# The packagers' tools the cases run, and the Debian packages that have them.
TOOL_PACKAGES = {"desktop-file-validate": "desktop-file-utils", "appstreamcli": "appstream", "groff": "groff",
                 "man": "man-db", "dpkg-deb": "dpkg", "lintian": "lintian"}


@contextlib.contextmanager
def temporary_folder(arguments, options):
    for tool in options.get("needs", ()):
        program(tool, TOOL_PACKAGES[tool])
    folder = tempfile.mkdtemp()
    try:
        yield (folder,)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    sys.exit(package_test.main("CASE", temporary_folder))
