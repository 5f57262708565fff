# SPDX-License-Identifier: MIT
"""Drives the real Tessaro program on an X desktop from outside, as a user would.

The program runs as a copy in a folder of its own, so that the settings file beside it is the
test's. Windows are found with wmctrl and read with xprop and xwininfo; the keyboard and mouse
are xdotool's; pixels come from ImageMagick's import. Waits poll a condition until a deadline.
"""

import os
import re
import shutil
import signal
import subprocess
import time
from pathlib import Path

# Seconds to wait for anything the program or the window manager does; generous for slow machines.
DEADLINE = 20.0
POLL_INTERVAL = 0.05

TOOLS = ("wmctrl", "xdotool", "xprop", "xwininfo", "import", "xterm")


def missing_tools():
    return [tool for tool in TOOLS if shutil.which(tool) is None]


def wait_until(condition, what, timeout=DEADLINE):
    """Polls condition() until it returns a true value and returns that value."""
    end = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            raise AssertionError(f"gave up after {timeout:g} s waiting for {what}")
        time.sleep(POLL_INTERVAL)


def wait_equal(read, expected, what, timeout=DEADLINE):
    """Polls read() until it returns expected; on timeout the failure shows the last value read."""
    end = time.monotonic() + timeout
    while True:
        value = read()
        if value == expected:
            return
        if time.monotonic() > end:
            raise AssertionError(
                f"gave up after {timeout:g} s waiting for {what}:\n"
                f"  expected {expected!r}\n  last got {value!r}")
        time.sleep(POLL_INTERVAL)


# The tools print non-ASCII titles as escapes unless the locale is UTF-8.
_TOOL_ENVIRONMENT = dict(os.environ, LC_ALL="C.UTF-8")


def run(*command, check=True):
    """Runs an X tool and returns what it printed; without check, a failure (a window already
    gone) gives what it printed all the same."""
    return subprocess.run(command, check=check, capture_output=True, text=True,
                          env=_TOOL_ENVIRONMENT).stdout


def xdotool(*arguments):
    run("xdotool", *map(str, arguments))


def _property_values(output, name):
    """The values of one property as xprop -notype prints them, or None when it is not set."""
    line = output.strip()
    # Window-valued properties print as "NAME: window id # 0x..., 0x...".
    for separator in (" = ", ": window id # "):
        if line.startswith(name + separator):
            text = line[len(name) + len(separator):]
            break
    else:
        return None
    if text.startswith('"'):
        return [text[1:-1]]
    return [value for value in text.split(", ") if value]


def root_property(name):
    return _property_values(run("xprop", "-root", "-notype", name), name)


def work_area():
    return tuple(int(v) for v in root_property("_NET_WORKAREA")[:4])


def column_left():
    """Where the default column of windows stands: at -1, one pixel left of the screen, or at the
    bar's edge under a window manager that keeps windows out from under the bars and wholly on the
    screen (xfwm4, mutter and KWin; openbox leaves them where the program puts them)."""
    return -1 if os.environ.get("TESSARO_TEST_WM", "openbox") == "openbox" else work_area()[0]


def active_window():
    """The window the window manager holds active, as a number (0 when there is none)."""
    values = root_property("_NET_ACTIVE_WINDOW")
    return int(values[0], 16) if values else 0


def stacking_order():
    """Managed windows from bottom to top."""
    return [int(v, 16) for v in root_property("_NET_CLIENT_LIST_STACKING") or []]


def managed_windows(pid):
    """The windows the window manager manages for a process: mapped top-level windows."""
    windows = []
    # wmctrl fails when a window goes or comes while it reads the list; the next poll sees it.
    for line in run("wmctrl", "-lp", check=False).splitlines():
        fields = line.split(None, 4)
        if len(fields) >= 4 and int(fields[2]) == pid:
            windows.append(Window(int(fields[0], 16)))
    return windows


class Screenshot:
    """The whole screen's pixels at one moment."""

    def __init__(self):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                              check=True, capture_output=True).stdout
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        self.width = int(header.group(1))
        self.pixels = data[header.end():]

    def colour(self, x, y):
        """The colour of a pixel as "#RRGGBB"."""
        offset = 3 * (y * self.width + x)
        return "#" + self.pixels[offset:offset + 3].hex().upper()


class Window:
    """A top-level X window, named by its number."""

    def __init__(self, wid):
        self.id = wid

    def __repr__(self):
        return f"Window({self.id:#x})"

    def property(self, name):
        """The property's values (atoms, numbers or one text), or None when it is not set."""
        return _property_values(run("xprop", "-id", str(self.id), "-notype", name, check=False),
                                name)

    def opacity(self):
        """_NET_WM_WINDOW_OPACITY in hexadecimal, or None when the window has none."""
        values = self.property("_NET_WM_WINDOW_OPACITY")
        return f"{int(values[0]):#010x}" if values else None

    def _info(self):
        """xwininfo's fields, or an empty dictionary once the window is gone."""
        fields = {}
        for line in run("xwininfo", "-id", str(self.id), check=False).splitlines():
            key, _, value = line.strip().partition(": ")
            fields[key] = value.strip()
        return fields

    def viewable(self):
        return self._info().get("Map State") == "IsViewable"

    def override_redirect(self):
        return self._info().get("Override Redirect State") == "yes"

    def client_geometry(self):
        """Left, top, width and height of the window itself on the screen, frame excluded."""
        info = self._info()
        return tuple(int(info[key]) for key in
                     ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def frame_extents(self):
        """Left, right, top and bottom widths of the window manager's frame."""
        return tuple(int(v) for v in self.property("_NET_FRAME_EXTENTS"))

    def frame_position(self):
        """The outer top-left corner: the position the program stores and snaps."""
        x, y, _, _ = self.client_geometry()
        left, _, top, _ = self.frame_extents()
        return (x - left, y - top)

    def client_point(self, dx, dy):
        x, y, _, _ = self.client_geometry()
        return (x + dx, y + dy)

    def centre(self):
        x, y, width, height = self.client_geometry()
        return (x + width // 2, y + height // 2)

    def background(self):
        """The colour the window draws near its client area's top-left corner, inside the active
        frame. Taken from the window itself: a compositing manager (KWin) lays the shadow of the
        active window above over the top of the one below it on the screen."""
        data = subprocess.run(["import", "-window", str(self.id), "-crop", "1x1+5+5", "-depth",
                               "8", "ppm:-"], check=True, capture_output=True).stdout
        header = re.match(rb"P6\s+1\s+1\s+255\s", data)
        return "#" + data[header.end():header.end() + 3].hex().upper()

    def click(self, button=1):
        xdotool("mousemove", *self.centre())
        xdotool("click", button)

    def activate(self):
        xdotool("windowactivate", "--sync", self.id)

    def move_to(self, x, y):
        """Asks the window manager to move the window as another program would; with the
        window's north-west gravity the frame's top-left corner goes to x,y."""
        xdotool("windowmove", self.id, x, y)

    def close(self):
        """Closes the window as its title bar's close button does (a _NET_CLOSE_WINDOW request)."""
        run("wmctrl", "-ic", hex(self.id))


class Tessaro:
    """A copy of the program in a folder of its own, whose settings file starts as the test
    writes it."""

    def __init__(self, executable, folder, runner=None):
        self.folder = Path(folder)
        self.program = self.folder / "tessaro"
        self.settings = self.folder / "tessaro.INI"
        self.log = self.folder / "tessaro.log"
        # Beside the program's folder, which a test may make unwritable.
        self.state_home = self.folder.parent / "state"
        self.folder.mkdir()
        shutil.copy2(executable, self.program)
        # The runner that terminals start for console programs, beside the program as installed.
        if runner:
            shutil.copy2(runner, self.folder / "tessaro-runner")
        runtime = self.folder / "runtime"
        runtime.mkdir(mode=0o700)
        self.environment = dict(
            os.environ, QT_QPA_PLATFORM="xcb", QT_QPA_PLATFORMTHEME="", LC_ALL="C.UTF-8",
            XDG_CONFIG_HOME=str(self.folder / "config"), XDG_RUNTIME_DIR=str(runtime),
            XDG_STATE_HOME=str(self.state_home),
            # Programs are started directly, never inside a terminal window.
            TESSARO_TERMINAL="")
        self.process = None

    def start(self, *arguments, windows=6, ignore_child_signals=False):
        """Starts the program and waits until its start-up has placed the given number of windows
        in the stay-on-top band, the last thing start-up does to them. With
        ignore_child_signals, the program inherits SIGCHLD ignored, as from some parents."""
        def ignore():
            signal.signal(signal.SIGCHLD, signal.SIG_IGN)
        with open(self.log, "ab") as log:
            self.process = subprocess.Popen([str(self.program), *map(str, arguments)],
                                            cwd=self.folder, env=self.environment,
                                            stdout=log, stderr=subprocess.STDOUT,
                                            preexec_fn=ignore if ignore_child_signals else None)

        def started():
            self.assert_running()
            found = self.windows()
            return len(found) == windows and all(
                "_NET_WM_STATE_ABOVE" in (w.property("_NET_WM_STATE") or []) for w in found)
        wait_until(started, f"{windows} windows of the program in the stay-on-top band")

    def assert_running(self):
        if self.process.poll() is not None:
            raise AssertionError(f"the program ended with status {self.process.returncode}:\n"
                                 + self.log.read_text(errors="replace"))

    def windows(self):
        return managed_windows(self.process.pid)

    def titled_windows(self):
        """The managed windows by title (a button window's title is its FormTitle)."""
        return {w.property("_NET_WM_NAME")[0]: w for w in self.windows()}

    def window(self, title):
        found = self.titled_windows().get(title)
        if found is None:
            raise AssertionError(f"no window titled {title!r}")
        return found

    def button_windows(self):
        """The windows titled "Window 0" to "Window 5", in that order."""
        titled = self.titled_windows()
        return [titled[f"Window {n}"] for n in range(6)]

    def dialog(self, title):
        """The managed window with this title once it is shown."""
        return wait_until(lambda: self.titled_windows().get(title), f"the window {title!r}")

    def popup_menu(self):
        """Waits for a context menu of the program: an unmanaged window taller than a tooltip."""
        def shown():
            found = run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "",
                        check=False)
            for wid in map(int, found.split()):
                window = Window(wid)
                if window.override_redirect() and window.client_geometry()[3] > 100:
                    return window
            return None
        return wait_until(shown, "the context menu")

    def choose_from_menu(self, window, accelerator):
        """Opens a window's context menu with the right button and picks an item by its key."""
        window.click(3)
        self.popup_menu()
        xdotool("key", accelerator)

    def wait_for_exit(self):
        try:
            return self.process.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {DEADLINE:g} s") from None

    def terminate(self):
        self.process.send_signal(signal.SIGTERM)

    def stop(self):
        """Ends the program if it still runs (after a failed test)."""
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def settings_text(self):
        return self.settings.read_text(encoding="utf-8") if self.settings.exists() else ""

    def settings_value(self, section, key):
        current = None
        for line in self.settings_text().splitlines():
            if line.startswith("[") and line.endswith("]"):
                current = line[1:-1]
            elif current == section and line.startswith(key + "="):
                return line[len(key) + 1:]
        return None


class Unwritable:
    """Files and folders that refuse every change until undone. Root ignores permission bits, so
    it gets the immutable flag (where the file system and its capabilities allow); other users
    get the permission bits."""

    def __init__(self, *paths):
        self.paths = [Path(p) for p in paths]
        self.applied = []
        for path in self.paths:
            if os.geteuid() == 0:
                done = subprocess.run(["chattr", "+i", str(path)], capture_output=True,
                                      check=False).returncode == 0
            else:
                path.chmod(path.stat().st_mode & ~0o222)
                done = True
            if done:
                self.applied.append(path)

    def holds(self):
        """Whether no file can be made in the folders and no file opened for writing."""
        if len(self.applied) != len(self.paths):
            return False
        for path in self.paths:
            probe = path / "probe" if path.is_dir() else path
            try:
                with open(probe, "ab"):
                    pass
            except OSError:
                continue
            if probe != path:
                probe.unlink()
            return False
        return True

    def undo(self):
        for path in self.applied:
            if os.geteuid() == 0:
                subprocess.run(["chattr", "-i", str(path)], check=True, capture_output=True)
            else:
                path.chmod(path.stat().st_mode | 0o200)
        self.applied = []


RECORDER_SCRIPT = """#!/bin/sh
# Records one run: its folder and its arguments, NUL-separated, in a file named after its process.
runs=$(dirname "$0")/runs
printf '%s\\0' "$(pwd -P)" "$@" >"$runs/$$.part" && mv "$runs/$$.part" "$runs/$$"
"""


class Recorder:
    """A program for the windows to run that records where and with which arguments it ran."""

    def __init__(self, folder):
        self.path = Path(folder) / "record.sh"
        self.runs_folder = Path(folder) / "runs"
        self.runs_folder.mkdir()
        self.path.write_text(RECORDER_SCRIPT)
        self.path.chmod(0o755)

    def runs(self):
        """Each finished run as [folder, argument...], in the order the runs were started.

        Runs started one after the other may finish in any order; their process numbers follow
        the order of starting, since the program starts each before it goes on."""
        records = sorted((int(p.name), p) for p in self.runs_folder.iterdir()
                         if p.name.isdigit())
        # A name that is not UTF-8 keeps its bytes, as os.fsdecode() gives them.
        return [p.read_bytes().decode("utf-8", "surrogateescape").split("\0")[:-1]
                for _, p in records]

    def wait_for_runs(self, count):
        wait_until(lambda: len(self.runs()) >= count, f"{count} runs of the recording script")
        return self.runs()


class DragSource:
    """The second program that drags files onto a window, as a file manager does."""

    def __init__(self, executable, folder, paths):
        self.status = Path(folder) / "drag-status"
        runtime = Path(folder) / "drag-runtime"
        runtime.mkdir(mode=0o700)
        self.process = subprocess.Popen(
            [str(executable), str(self.status), *map(str, paths)],
            env=dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=str(runtime)))
        self.window = wait_until(self._window, "the drag source's window")

    def _window(self):
        found = managed_windows(self.process.pid)
        return found[0] if found and found[0].viewable() else None

    def _status(self):
        return self.status.read_text().splitlines() if self.status.exists() else []

    def drag_onto(self, target):
        """Presses on the source, moves the pointer onto the target, waits until the target
        accepts the drop there, then releases the button."""
        self.hover_over(target)
        return self.release()

    def hover_over(self, target):
        """Presses on the source and holds the drag over the target until it accepts the drop."""
        xdotool("mousemove", *self.window.centre())
        xdotool("mousedown", 1)
        x, y = target.centre()
        xdotool("mousemove", (x + self.window.centre()[0]) // 2, y)
        xdotool("mousemove", x, y)
        nudge = [0]

        def accepted():
            if "accepted" in self._status():
                return True
            # The target answers position messages, which only pointer motion sends.
            nudge[0] = 1 - nudge[0]
            xdotool("mousemove", x + nudge[0], y)
            return False
        try:
            wait_until(accepted, "the target to accept the drop")
        except BaseException:
            xdotool("mouseup", 1)
            raise

    def release(self):
        """Ends the drag with a release of the button; the source's own word on how it ended."""
        xdotool("mouseup", 1)
        wait_until(lambda: any(line.startswith("finished") for line in self._status()),
                   "the end of the drag")
        return [line for line in self._status() if line.startswith("finished")][0]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()


def titled_window(title):
    """The managed window with this title, once it is shown; None when there is none."""
    for line in run("wmctrl", "-l").splitlines():
        fields = line.split(None, 3)
        if len(fields) == 4 and fields[3] == title:
            window = Window(int(fields[0], 16))
            return window if window.viewable() else None
    return None


def window_section(index, left, top, visible=True):
    """A window's section with the default settings, as the program writes it."""
    return (f"[{index}]\nFormTitle=LATEX\nExecutable=platex\nExecOption=\"%F\"\nEnableLog=1\n"
            f"LogExt=log\nVisible={int(visible)}\nLeft={left}\nTop={top}\n")


def main_section():
    """The program-wide section with colour scheme 0 and the windows on top."""
    return "[MAIN]\nColorCode=0\nStayOnTop=1\n"


def settings_file(*sections):
    """Sections in file order, separated by an empty line as the program writes them."""
    return "\n".join(sections)
