# SPDX-License-Identifier: MIT
"""swirl-saver's package files against the saver daemons' own: python3 saver_package_tests.py CASE.

The daemons' Debian packages are downloaded (apt-get download) into SWIRL_SAVER_DEBS and never
installed: the file lists of xscreensaver-data and its siblings are compared with ours, the
format of mate-screensaver's own entries with our desktop entry, and the xscreensaver daemon,
unpacked into a folder of the test's, runs the installed hack in an Xvfb of its own. The build
is SWIRL_BUILD_DIR; swirl-render is SWIRL_RENDER.
"""

import configparser
import contextlib
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from harness.cases import Cases, Skip
from harness.picture_match import RenderedSteps, until_a_rendered_picture
from harness.xharness import TestFailure, XServer, check, labelled, window_screenshot
from package.package_tests import installed

package_test = Cases()
ENV = os.environ
# Every package of Debian's hacks and data: none of their files may be ours.
HACK_PACKAGES = ("xscreensaver-data", "xscreensaver-data-extra", "xscreensaver-gl", "xscreensaver-gl-extra")
DAEMON_PACKAGES = ("xscreensaver", "mate-screensaver")
OURS = {  # below the prefix
    "libexec/xscreensaver/swirl-saver",
    "share/xscreensaver/config/swirl-saver.xml",
    "share/applications/screensavers/swirl-saver.desktop",
    "share/man/man6/swirl-saver.6.gz",
}
LABEL = "Swirl (palette demo)"
NOBODY = 65534


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, **kwargs)


def debian_package(name):
    """The .deb of a Debian package, downloaded once into SWIRL_SAVER_DEBS."""
    folder = ENV["SWIRL_SAVER_DEBS"]
    found = glob.glob(os.path.join(folder, f"{name}_*.deb"))
    if not found:
        os.makedirs(folder, exist_ok=True)
        download = run(["apt-get", "download", name], cwd=folder)
        found = glob.glob(os.path.join(folder, f"{name}_*.deb"))
        if not found:
            raise Skip(f"apt-get download {name} failed: {download.stderr.strip()}")
    return found[0]


@package_test()
def case_debian_packages(temporary):
    """Downloads the daemons' and the hacks' packages once, for the cases after it."""
    for name in HACK_PACKAGES + DAEMON_PACKAGES:
        print(f"{name}: {os.path.basename(debian_package(name))}")


def deb_files(deb):
    listing = run(["dpkg-deb", "-c", deb])
    check(listing.returncode == 0, f"dpkg-deb -c {deb}: {listing.stderr}")
    return {line.split(None, 5)[5].removeprefix("./").split(" -> ")[0] for line in listing.stdout.splitlines()
            if not line.startswith("d")}


def stem(path):
    return os.path.basename(path).split(".")[0]


@package_test()
def case_no_file_of_the_hack_packages(temporary):
    """The saver's files are where the daemons look, and no path of Debian's hack packages is one of
    them, nor any name in the folders the daemons list hacks from."""
    _, files = installed(temporary)
    check(OURS <= files, f"not installed: {sorted(OURS - files)}")
    print("the saver's files: " + ", ".join("/usr/" + path for path in sorted(OURS)))
    ours = {"usr/" + path for path in OURS}
    folders = {os.path.dirname(path) for path in ours}
    for package in HACK_PACKAGES:
        theirs = deb_files(debian_package(package))
        check(theirs, f"{package} lists no files")
        same = ours & theirs
        check(not same, f"{package} ships {sorted(same)} too")
        names = {stem(path) for path in theirs if os.path.dirname(path) in folders}
        clash = {stem(path) for path in ours} & names
        check(not clash, f"{package} has a hack named {sorted(clash)}")
        print(f"{package}: {len(theirs)} files, none of them ours")


def desktop_fields(path):
    entry = configparser.ConfigParser(interpolation=None, strict=False)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    return dict(entry["Desktop Entry"])


@package_test()
def case_desktop_entry_as_mate_screensaver_writes_them(temporary):
    """Our entry has every key that mate-screensaver's own entries share (xfce4-screensaver reads the
    same folder in the same format), runs the installed hack, and validates."""
    prefix, _ = installed(temporary)
    ours = desktop_fields(os.path.join(prefix, "share/applications/screensavers/swirl-saver.desktop"))
    unpacked = os.path.join(temporary, "mate")
    check(run(["dpkg-deb", "-x", debian_package("mate-screensaver"), unpacked]).returncode == 0, "dpkg-deb -x mate-screensaver")
    theirs = [desktop_fields(path) for path in glob.glob(os.path.join(unpacked, "usr/share/applications/screensavers/*.desktop"))]
    check(theirs, "mate-screensaver ships no entries under share/applications/screensavers/")
    shared = set.intersection(*({key for key in fields if "[" not in key} for fields in theirs))
    check(not shared - set(ours), f"our entry lacks {sorted(shared - set(ours))}")
    for key in shared & {"Type", "Terminal", "StartupNotify", "Categories"}:
        check({fields[key] for fields in theirs} == {ours[key]}, f"{key}={ours[key]}, theirs {[f[key] for f in theirs]}")
    hack = os.path.join(prefix, "libexec/xscreensaver/swirl-saver")
    check(ours["Exec"].split() == [hack, "-root"] and ours["TryExec"] == hack, f"Exec={ours['Exec']} TryExec={ours['TryExec']}")
    check(os.access(hack, os.X_OK), f"{hack} cannot be run")
    check(ours["Name"] == LABEL, f"Name={ours['Name']}")
    check({"MATE", "XFCE"} <= set(ours.get("OnlyShowIn", "").split(";")), f"OnlyShowIn={ours.get('OnlyShowIn')}")
    result = run(["desktop-file-validate", os.path.join(prefix, "share/applications/screensavers/swirl-saver.desktop")])
    complaints = [line for line in (result.stdout + result.stderr).splitlines() if "hint:" not in line]
    check(result.returncode == 0 and not complaints, f"desktop-file-validate: {complaints}")
    # In the .deb (tests/package/ makes and unpacks it) the entry names the hack where the package puts it.
    deb_root = os.path.join(ENV["SWIRL_PACKAGE_DIR"], "root")
    if not os.path.isdir(deb_root):
        raise Skip(f"no unpacked .deb in {deb_root}: the package tests of tests/package/ are left out")
    packaged = desktop_fields(os.path.join(deb_root, "usr/share/applications/screensavers/swirl-saver.desktop"))
    check(packaged["Exec"] == "/usr/libexec/xscreensaver/swirl-saver -root", f"the .deb's Exec={packaged['Exec']}")
    check(os.access(os.path.join(deb_root, "usr/libexec/xscreensaver/swirl-saver"), os.X_OK), "the .deb has no hack there")


def config_command(prefix):
    """The hack's command line as xscreensaver's settings make it from the config file."""
    tree = ElementTree.parse(os.path.join(prefix, "share/xscreensaver/config/swirl-saver.xml"))
    saver = tree.getroot()
    check(saver.tag == "screensaver" and saver.get("name") == "swirl-saver", f"<{saver.tag} name={saver.get('name')}>")
    check(saver.get("_label") == LABEL, f"_label={saver.get('_label')}")
    description = saver.find("_description")
    check(description is not None and description.text.strip(), "no _description")
    return ["swirl-saver"] + [command.get("arg") for command in saver.findall("command")]


@contextlib.contextmanager
def xscreensaver_daemon(server, folder, home, path):
    """The unpacked xscreensaver daemon on the server, as nobody when the test runs as root (it
    launches no hacks for root), in a process group of its own that goes with it."""
    command = [os.path.join(folder, "usr/bin/xscreensaver"), "--no-splash", "--verbose"]
    if os.geteuid() == 0:
        command = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] + command
    log = open(os.path.join(home, "..", "xscreensaver.log"), "w+")
    daemon = subprocess.Popen(command, env=server.env(HOME=home, PATH=path), stdout=log, stderr=subprocess.STDOUT,
                              start_new_session=True)
    try:
        yield daemon, log
    finally:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(daemon.pid, signal.SIGKILL)
        daemon.wait()
        log.close()


def log_text(log):
    log.flush()
    log.seek(0)
    return log.read()[-3000:]


@package_test()
def case_xscreensaver_runs_the_hack(temporary):
    """The xscreensaver daemon, told of the hack as its settings would tell it (from the config
    file's command, with its name), finds it in the installed hacks folder, or by its full path
    outside it, and runs it in its own window, which then shows swirl-render's picture to the
    pixel, on a 24-bit display and on a 30-bit one."""
    os.chmod(temporary, 0o755)  # nobody reads the installed hack and the daemon from here
    prefix, _ = installed(temporary)
    daemon_root = os.path.join(temporary, "xscreensaver")
    check(run(["dpkg-deb", "-x", debian_package("xscreensaver"), daemon_root]).returncode == 0, "dpkg-deb -x xscreensaver")
    home = os.path.join(temporary, "home")
    os.makedirs(home)
    command = " ".join(config_command(prefix))
    # The daemon puts its own hacks folder first on PATH; it is not on this machine, the unpacked one is.
    daemon_path = [os.path.join(daemon_root, "usr/libexec/xscreensaver"), os.path.join(daemon_root, "usr/bin"), ENV["PATH"]]
    tool = os.path.join(daemon_root, "usr/bin/xscreensaver-command")
    # Found by name in the hacks folder; and, as after an install under another prefix (/usr/local),
    # in neither its folder nor on PATH but by the full path the manual page says to give.
    hack, *options = config_command(prefix)
    full_path = " ".join([os.path.join(prefix, "libexec/xscreensaver", hack)] + options)
    for depth, line, path in ((24, command, [os.path.join(prefix, "libexec/xscreensaver")] + daemon_path),
                              (30, full_path, daemon_path)):
        with open(os.path.join(home, ".xscreensaver"), "w") as settings:
            settings.write(f"mode: one\nselected: 0\ntimeout: 0:30:00\nlock: False\nfade: False\nunfade: False\n"
                           f"splash: False\nprograms: \"{LABEL}\"  {line} \\n\n")
        if os.geteuid() == 0:
            os.chown(home, NOBODY, NOBODY)
            os.chown(os.path.join(home, ".xscreensaver"), NOBODY, NOBODY)
        with labelled(f"depth {depth}, {line}"):
            daemon_runs_the_hack(daemon_root, home, ":".join(path), tool, line, depth)


def daemon_runs_the_hack(daemon_root, home, path, tool, command, depth):
    """The daemon on a display of that depth activated: the screen shows the picture, the log
    names the hack, and the hack says nothing."""
    with XServer(width=640, height=400, depth=depth) as server:
        with RenderedSteps() as rendered, xscreensaver_daemon(server, daemon_root, home, path) as (daemon, log):
            env = server.env(HOME=home, PATH=path)
            server.wait_for(lambda: daemon.poll() is not None or run([tool, "--time"], env=env).returncode == 0,
                            "xscreensaver did not come up", timeout=20, interval=0.1)
            check(daemon.poll() is None, f"xscreensaver ended: {log_text(log)}")
            pictures = rendered.pictures(120, 120, 1000)  # before the hack starts: it runs at its own pace
            activate = run([tool, "--activate"], env=env)
            check(activate.returncode == 0, f"xscreensaver-command --activate: {activate.stdout}{activate.stderr}")
            try:
                steps, _ = until_a_rendered_picture(lambda: window_screenshot(server.root), pictures, "the screen", 30)
            except TestFailure as failure:
                raise TestFailure(f"{failure}; xscreensaver said: {log_text(log)}")
            launched = f'forked "{command}"' in log_text(log)
            check(launched, f"xscreensaver did not say it ran {command!r}: {log_text(log)}")
            print(f"depth {depth}: xscreensaver ran {command!r}: the screen equals swirl-render's picture after {steps} steps")
            stop = run([tool, "--exit"], env=env)
            check(stop.returncode == 0, f"xscreensaver-command --exit: {stop.stderr}")
            status = daemon.wait(timeout=20)
            check(status == 0, f"xscreensaver ended with {status}")
            text = log_text(log)
            check("swirl-saver:" not in text and "swirl:" not in text, f"the hack complained: {text}")


SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# An existing list as a person may have it: entries of their own, the last without a \ after it.
EXISTING_SETTINGS = 'mode: random\nprograms: \\\n  "Their Eyes"  xeyes \\n\\\n  - xclock -update 1 \\n\n'


def documented_lines():
    """The programs: lines the manual page gives, as it reads: for a new ~/.xscreensaver, and the
    line to add to an existing list. The README gives the same."""
    page = run(["groff", "-man", "-Tascii", "-P-cbou", os.path.join(ENV["SWIRL_BUILD_DIR"], "dist/swirl-saver.6")])
    check(page.returncode == 0, f"groff: {page.stderr}")
    lines = page.stdout.splitlines()
    starts = [i for i, line in enumerate(lines) if line.strip() == "programs: \\"]
    check(len(starts) == 1, f"the manual page gives {len(starts)} lines 'programs: \\' for a new file")
    new_file = [lines[starts[0]].strip(), lines[starts[0] + 1].rstrip()]
    indent = len(lines[starts[0]]) - len(lines[starts[0]].lstrip())
    new_file[1] = new_file[1][indent:]
    added = [line for line in lines if line.rstrip().endswith("\\n\\") and LABEL in line]
    check(len(added) == 1, f"the manual page gives {len(added)} lines to add to an existing list")
    to_add = added[0][indent:].rstrip()
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as readme:
        text = readme.read()
    for line in new_file + [to_add]:
        check(f"    {line}\n" in text, f"the README does not give {line!r} as the manual page does")
    return "\n".join(new_file) + "\n", to_add


def settings_list(server, daemon_root, home):
    """The names xscreensaver-settings lists, read through its accessibility bus, as nobody when
    the test runs as root (as the daemon is run)."""
    helper = os.path.join(os.path.dirname(os.path.abspath(__file__)), "xscreensaver_list.py")
    command = [shutil.which("dbus-run-session") or "dbus-run-session", "--", sys.executable, helper,
               os.path.join(daemon_root, "usr/bin/xscreensaver-settings")]
    if os.geteuid() == 0:
        command = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] + command
    # A session of its own: the bus, the settings and any preview they start go with it.
    session = subprocess.Popen(command, env=server.env(HOME=home), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               text=True, start_new_session=True)
    try:
        out, err = session.communicate(timeout=120)
    finally:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(session.pid, signal.SIGKILL)
        session.wait()
    check(session.returncode == 0, f"the settings' list could not be read: {err[-2000:]}")
    return out.splitlines()


@package_test()
def case_xscreensaver_settings_list_the_name(temporary):
    """xscreensaver-settings, reading ~/.xscreensaver made as the manual page and the README say
    (a new file, or the line added to an existing list), lists the saver as "Swirl (palette
    demo)", never by its command's name, and keeps the list's other entries."""
    for program in ("dbus-run-session", "setpriv", "groff"):
        if not shutil.which(program):
            raise Skip(f"{program} is not installed (Debian: dbus-daemon, util-linux, groff)")
    try:
        subprocess.run([sys.executable, "-c", "import pyatspi"], check=True, capture_output=True, timeout=60)
    except subprocess.CalledProcessError:
        raise Skip("pyatspi is missing (Debian: python3-pyatspi, at-spi2-core)")
    os.chmod(temporary, 0o755)
    daemon_root = os.path.join(temporary, "xscreensaver")
    check(run(["dpkg-deb", "-x", debian_package("xscreensaver"), daemon_root]).returncode == 0, "dpkg-deb -x xscreensaver")
    new_file, to_add = documented_lines()
    head, rest = EXISTING_SETTINGS.split("programs: \\\n")
    existing = f"{head}programs: \\\n{to_add}\n{rest}"
    for way, settings, theirs in (("a new ~/.xscreensaver", new_file, []), ("added to a list", existing, ["Their Eyes"])):
        home = os.path.join(temporary, f"home-{len(theirs)}")
        os.makedirs(home)
        with open(os.path.join(home, ".xscreensaver"), "w") as file:
            file.write(settings)
        if os.geteuid() == 0:
            for path in (home, os.path.join(home, ".xscreensaver")):
                os.chown(path, NOBODY, NOBODY)
        with XServer(width=1024, height=768) as server:
            names = settings_list(server, daemon_root, home)
        ours = [name for name in names if name.lower().startswith("swirl")]
        print(f"{way}: the settings list {len(names)} names; {ours} of them swirl's or xscreensaver's own")
        check(LABEL in names, f"{way}: the settings do not list {LABEL!r}: {ours}\n{settings}")
        check("Swirl-saver" not in names, f"{way}: the settings list the command's name too: {ours}")
        for name in theirs:
            check(name in names, f"{way}: the list's own entry {name!r} is gone: {settings}")


@contextlib.contextmanager
def folder(arguments, options):
    temporary = tempfile.mkdtemp()
    try:
        yield (temporary,)
    finally:
        shutil.rmtree(temporary, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(package_test.main("CASE", folder))
