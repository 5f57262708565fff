# SPDX-License-Identifier: MIT
"""The Debian package as a user gets it: made with CPack from the build tree, checked with
dpkg-deb, lintian, appstreamcli and desktop-file-validate, installed with dpkg, started as an
ordinary user on the test's X display, and purged.

The package is installed into a private root (dpkg --root) rather than into this machine's /usr:
other tests must never start an installed /usr/bin/tessaro by mistake, and dpkg's lock and
triggers are not shared with whatever else runs here. apt-get checks, without installing, that
this machine can satisfy the package's dependencies.

The build tree is named by TESSARO_PACKAGE_BUILD_DIR and the version the package must carry by
TESSARO_PACKAGE_VERSION. Needs root (for dpkg and to start the program as another user); without
root, dpkg or an X display the test is skipped (exit status 77).
"""

import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from desktop import managed_windows, wait_equal, wait_until

TOOLS = ("dpkg-deb", "dpkg-shlibdeps", "file", "cpack", "lintian", "appstreamcli",
         "desktop-file-validate", "update-desktop-database", "xdg-mime", "apt-get",
         "wmctrl", "xprop", "xwininfo")

# Every file of the package with its mode; folders are left out.
CONTENTS = {
    "./usr/bin/tessaro": "-rwxr-xr-x",
    "./usr/libexec/tessaro/tessaro-runner": "-rwxr-xr-x",
    "./usr/share/applications/tessaro.desktop": "-rw-r--r--",
    "./usr/share/doc/tessaro/changelog.gz": "-rw-r--r--",
    "./usr/share/doc/tessaro/copyright": "-rw-r--r--",
    "./usr/share/icons/hicolor/scalable/apps/tessaro.svg": "-rw-r--r--",
    "./usr/share/man/man1/tessaro.1.gz": "-rw-r--r--",
    "./usr/share/metainfo/org.example.tessaro.metainfo.xml": "-rw-r--r--",
}

# The ordinary user the installed program runs as after root, who could write its settings beside
# it in /usr/bin.
USER = pwd.getpwnam("nobody")


def run(*command, **options):
    """Runs a tool and returns what it printed; a failure shows all it printed."""
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} ended with status {result.returncode}:\n"
                             + result.stdout + result.stderr)
    return result.stdout


def alternatives(field):
    """A relationship field as a list of alternatives, each a list of package names."""
    return [[choice.split()[0] for choice in group.split("|")] for group in field.split(",")]


class PackageTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        temporary = tempfile.TemporaryDirectory(prefix="tessaro-package-")
        cls.addClassCleanup(temporary.cleanup)
        cls.folder = Path(temporary.name)
        cls.folder.chmod(0o755)
        build = Path(os.environ["TESSARO_PACKAGE_BUILD_DIR"])
        output = cls.folder / "package"
        # The folders of the package are made with the umask, as scripts/package.sh sets it.
        old_umask = os.umask(0o022)
        try:
            run("cpack", "-G", "DEB", "--config", str(build / "CPackConfig.cmake"),
                "-B", str(output))
        finally:
            os.umask(old_umask)
        packages = list(output.glob("*.deb"))
        if len(packages) != 1:
            raise AssertionError(f"cpack made {packages}, not one package")
        cls.package = packages[0]

    def field(self, name):
        return run("dpkg-deb", "--field", str(self.package), name).strip()

    def test_name_version_and_relationships(self):
        version = os.environ["TESSARO_PACKAGE_VERSION"]
        architecture = run("dpkg", "--print-architecture").strip()
        self.assertEqual(self.package.name, f"tessaro_{version}_{architecture}.deb")
        self.assertEqual(self.field("Package"), "tessaro")
        self.assertEqual(self.field("Version"), version)
        self.assertEqual(self.field("Architecture"), architecture)
        depends = alternatives(self.field("Depends"))
        # The libraries come from dpkg-shlibdeps; the font and the opener are named in the build.
        for needed in ("libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6",
                       "fonts-ipafont-gothic", "xdg-utils"):
            self.assertIn([needed], depends)
        self.assertIn(["xterm", "x-terminal-emulator"], alternatives(self.field("Recommends")))
        info = run("dpkg-deb", "--info", str(self.package))
        self.assertIn(" Homepage: https://tessaro.example.org/\n", info)
        self.assertIn(" Section: tex\n", info)

    def test_contents(self):
        listed = {}
        for line in run("dpkg-deb", "--contents", str(self.package)).splitlines():
            mode, owner, _, _, _, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", path)
            if mode.startswith("d"):
                self.assertEqual(mode, "drwxr-xr-x", path)
            else:
                listed[path] = mode
        self.assertEqual(listed, CONTENTS)

    def test_lintian_finds_no_error_and_no_warning(self):
        run("lintian", "--fail-on", "error,warning", str(self.package))

    def test_this_machine_can_satisfy_the_dependencies(self):
        run("apt-get", "install", "--simulate", "--no-install-recommends", str(self.package),
            env=dict(os.environ, LC_ALL="C.UTF-8"))

    def test_install_run_and_purge(self):
        root = self.folder / "root"
        admin = root / "var/lib/dpkg"
        for folder in ("info", "updates", "triggers"):
            (admin / folder).mkdir(parents=True)
        (admin / "status").touch()
        # The private root holds no other package; the dependencies are this machine's, checked
        # by test_this_machine_can_satisfy_the_dependencies.
        run("dpkg", f"--root={root}", "--force-depends", "--install", str(self.package))

        applications = root / "usr/share/applications"
        metainfo = root / "usr/share/metainfo/org.example.tessaro.metainfo.xml"
        run("desktop-file-validate", str(applications / "tessaro.desktop"))
        run("appstreamcli", "validate", "--no-net", "--pedantic", str(metainfo))
        self.assert_opens_tex_files(root)

        # Root first, who may write the installed folders, then an ordinary user: each keeps
        # the settings in a config folder of their own, and nothing is written beside the
        # program.
        for user in (pwd.getpwuid(0), USER):
            with self.subTest(user.pw_name):
                home = self.folder / f"home-{user.pw_name}"
                runtime = self.folder / f"runtime-{user.pw_name}"
                home.mkdir()
                runtime.mkdir(mode=0o700)
                for folder in (home, runtime):
                    os.chown(folder, user.pw_uid, user.pw_gid)
                self.run_as_user(root / "usr/bin/tessaro", user, home, runtime)
                settings = home / ".config/tessaro/tessaro.INI"
                text = settings.read_text(encoding="utf-8")
                for section in ("[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[MAIN]"):
                    self.assertIn(section + "\n", text)
                self.assertEqual(settings.stat().st_uid, user.pw_uid)
                self.assertEqual(sorted(p.name for p in (root / "usr/bin").iterdir()),
                                 ["tessaro"])

        run("dpkg", f"--root={root}", "--purge", "tessaro")
        left = sorted(str(p.relative_to(root)) for p in root.rglob("*")
                      if not p.is_relative_to(root / "var"))
        self.assertEqual(left, [])

    def assert_opens_tex_files(self, root):
        """Offered for .tex files in "Open with", found the way desktops find it: through the
        cache that desktop-file-utils' trigger builds from the entries' types."""
        applications = root / "usr/share/applications"
        run("update-desktop-database", str(applications))
        environment = {key: value for key, value in os.environ.items()
                       if not key.startswith("XDG_") and "DESKTOP" not in key}
        environment.update(XDG_DATA_DIRS=str(root / "usr/share"),
                           XDG_DATA_HOME=str(self.folder / "no-data"),
                           XDG_CONFIG_HOME=str(self.folder / "no-config"),
                           XDG_CONFIG_DIRS=str(self.folder / "no-config"))
        default = run("xdg-mime", "query", "default", "text/x-tex", env=environment).strip()
        self.assertEqual(default, "tessaro.desktop")
        # The cache is the trigger's, not the package's; purging leaves it to the trigger.
        (applications / "mimeinfo.cache").unlink()

    def run_as_user(self, program, user, home, runtime):
        """Starts the installed program as the user with no settings yet, waits for its six
        windows in the default column, and closes the main window at its top."""
        environment = dict(
            os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
            XDG_RUNTIME_DIR=str(runtime), QT_QPA_PLATFORM="xcb", QT_QPA_PLATFORMTHEME="",
            LC_ALL="C.UTF-8", TESSARO_TERMINAL="")
        log = self.folder / "tessaro.log"
        with open(log, "wb") as output:
            process = subprocess.Popen([str(program)], cwd=home, env=environment,
                                       user=user.pw_uid, group=user.pw_gid, extra_groups=[],
                                       stdout=output, stderr=subprocess.STDOUT)
        try:
            def in_the_band():
                if process.poll() is not None:
                    raise AssertionError(f"the program ended with status {process.returncode}:"
                                         f"\n{log.read_text(errors='replace')}")
                found = managed_windows(process.pid)
                return len(found) == 6 and all(
                    "_NET_WM_STATE_ABOVE" in (w.property("_NET_WM_STATE") or []) for w in found)
            wait_until(in_the_band, "6 windows of the installed program in the stay-on-top band")
            windows = managed_windows(process.pid)
            _, _, top, bottom = windows[0].frame_extents()
            height = top + 50 + bottom
            wait_equal(lambda: sorted(w.frame_position() for w in windows),
                       [(-1, n * height) for n in range(6)], "the default column of windows")
            min(windows, key=lambda w: w.frame_position()[1]).close()
            self.assertEqual(process.wait(timeout=20), 0, log.read_text(errors="replace"))
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()


if __name__ == "__main__":
    if shutil.which("dpkg") is None:
        print("no dpkg: the Debian package is not made here")
        sys.exit(77)
    if os.geteuid() != 0:
        print("not root: dpkg cannot install the package and the program cannot change its user")
        sys.exit(77)
    if not os.environ.get("DISPLAY"):
        print("no X display: run under scripts/with-desktop.sh")
        sys.exit(77)
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        sys.exit("missing tools (scripts/deps.sh --test installs them): " + ", ".join(missing))
    unittest.main()
