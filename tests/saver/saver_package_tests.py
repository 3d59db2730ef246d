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
from harness.xharness import TestFailure, XServer, check, window_screenshot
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
    file's command), finds it in the installed hacks folder and runs it in its own window, which
    then shows swirl-render's picture to the pixel."""
    os.chmod(temporary, 0o755)  # nobody reads the installed hack and the daemon from here
    prefix, _ = installed(temporary)
    daemon_root = os.path.join(temporary, "xscreensaver")
    check(run(["dpkg-deb", "-x", debian_package("xscreensaver"), daemon_root]).returncode == 0, "dpkg-deb -x xscreensaver")
    home = os.path.join(temporary, "home")
    os.makedirs(home)
    command = " ".join(config_command(prefix))
    with open(os.path.join(home, ".xscreensaver"), "w") as settings:
        settings.write(f"mode: one\nselected: 0\ntimeout: 0:30:00\nlock: False\nfade: False\nunfade: False\n"
                       f"splash: False\nprograms: {command} \\n\n")
    if os.geteuid() == 0:
        os.chown(home, NOBODY, NOBODY)
        os.chown(os.path.join(home, ".xscreensaver"), NOBODY, NOBODY)
    # The daemon puts its own hacks folder first on PATH; it is not on this machine, the unpacked one is.
    path = ":".join([os.path.join(prefix, "libexec/xscreensaver"), os.path.join(daemon_root, "usr/libexec/xscreensaver"),
                     os.path.join(daemon_root, "usr/bin"), ENV["PATH"]])
    tool = os.path.join(daemon_root, "usr/bin/xscreensaver-command")
    with XServer(width=640, height=400) as server:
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
            print(f"xscreensaver ran {command!r}: the screen equals swirl-render's picture after {steps} steps")
            stop = run([tool, "--exit"], env=env)
            check(stop.returncode == 0, f"xscreensaver-command --exit: {stop.stderr}")
            status = daemon.wait(timeout=20)
            check(status == 0, f"xscreensaver ended with {status}")
            text = log_text(log)
            check("swirl:" not in text, f"the hack complained: {text}")


@contextlib.contextmanager
def folder(arguments, options):
    temporary = tempfile.mkdtemp()
    try:
        yield (temporary,)
    finally:
        shutil.rmtree(temporary, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(package_test.main("CASE", folder))
