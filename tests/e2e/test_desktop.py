# SPDX-License-Identifier: MIT
"""End-to-end tests of the real program on an X server with a window manager (openbox, or the one
TESSARO_TEST_WM names), driven from outside as a user would. Run under scripts/with-desktop.sh,
whose panel reserves a 60-pixel bar on the left and a 30-pixel bar at the bottom: the work area is
60,0 1220x770.

The program under test and the drag source are named by the environment variables
TESSARO_E2E_PROGRAM and TESSARO_E2E_DRAG_SOURCE. Without an X display the tests are skipped
(exit status 77)."""

import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

from desktop import (DragSource, Recorder, Screenshot, Tessaro, Unwritable, active_window,
                     column_left, main_section, managed_windows, missing_tools, settings_file,
                     stacking_order, titled_window, wait_equal, wait_until, window_section,
                     work_area, xdotool)

OPAQUE = "0xffffffff"
TRANSLUCENT = "0x7f7f7f7f"  # level 127 of 255

# Backgrounds of the main window and of the five secondary windows in colour schemes 0 and 3.
SCHEME_0 = ["#716F64"] + ["#ACA899"] * 5
SCHEME_3 = ["#173B49"] + ["#3E474C"] * 5

# The run mark's badge colours while running and after a failure.
MARK_RUNNING = "#1E5FB4"
MARK_FAILED = "#C0261C"
# The title xterm gives the window of the runner it runs for a console program.
RUNNER_TERMINAL = "tessaro-runner"


def parent_of(pid):
    """The process number of a process's parent."""
    stat = Path(f"/proc/{pid}/stat").read_text()
    return int(stat[stat.rindex(")") + 2:].split()[1])


def titled_settings(**extra_keys):
    """A settings file that names the windows "Window 0" to "Window 5", plus keys for some of them
    given as window_N={key: value}."""
    sections = []
    for n in range(6):
        lines = [f"[{n}]", f"FormTitle=Window {n}"]
        lines += [f"{key}={value}" for key, value in extra_keys.get(f"window_{n}", {}).items()]
        sections.append("\n".join(lines) + "\n")
    return "\n".join(sections)


class DesktopTest(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self._temporary = tempfile.TemporaryDirectory(prefix="tessaro-e2e-")
        self.folder = Path(self._temporary.name).resolve()
        self.addCleanup(self._temporary.cleanup)
        self.program = Tessaro(os.environ["TESSARO_E2E_PROGRAM"], self.folder / "program",
                               os.environ.get("TESSARO_E2E_RUNNER"))
        self.addCleanup(self._show_program_output)
        self.addCleanup(self.program.stop)

    def _show_program_output(self):
        if self.program.log.exists() and self.program.log.stat().st_size:
            sys.stderr.write("program output:\n" + self.program.log.read_text(errors="replace"))

    def source_folder(self, name):
        folder = self.folder / name
        folder.mkdir()
        return folder

    def restart_after_a_first_run(self):
        """Starts the program without a settings file, closes it, which writes the file, and
        starts it again; returns the six windows from the top, the outer height of a window and
        the file the first run wrote."""
        windows, height = self.start_without_settings()
        windows[0].close()
        self.assertEqual(self.program.wait_for_exit(), 0)
        first_run = self.program.settings.read_bytes()
        self.program.start()
        windows = sorted(self.program.windows(), key=lambda w: w.frame_position()[1])
        return windows, height, first_run

    def start_without_settings(self):
        """Starts the program with no settings file and waits for the default column; returns the
        six windows from the top (the main window first) and the outer height of a window."""
        self.program.start()
        windows = self.program.windows()
        _, _, top, bottom = windows[0].frame_extents()
        height = top + 50 + bottom
        # The main window's default place is -1,-1: 61 pixels left of the work area's left edge,
        # too far to snap, and 1 pixel above its top edge, which it snaps onto. The secondary
        # windows stand below it, each touching the one above. A window manager that keeps windows
        # out from under the bars shows the column at the bar's edge; the file keeps -1.
        column = [(column_left(), n * height) for n in range(6)]
        wait_equal(lambda: sorted((w.frame_position() for w in windows), key=lambda p: p[1]),
                   column, "the default column of windows")
        return sorted(windows, key=lambda w: w.frame_position()[1]), height

    def test_first_start(self):
        """Without a settings file: six windows titled "LATEX" in the stay-on-top band, ordinary
        windows (no window manager hides them while another application is active) out of the
        task bar and the pager, the main window snapped into the work area and the others in a
        column below it; closing the main window ends the program and writes every section in
        window order."""
        self.assertEqual(work_area(), (60, 0, 1220, 770))
        windows, height = self.start_without_settings()
        self.assertEqual(len(windows), 6)
        for window in windows:
            self.assertEqual(window.property("WM_NAME"), ["LATEX"])
            self.assertEqual(window.property("_NET_WM_WINDOW_TYPE")[0],
                             "_NET_WM_WINDOW_TYPE_NORMAL")
            self.assertIsNone(window.property("WM_TRANSIENT_FOR"))
            for state in ("_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
                          "_NET_WM_STATE_SKIP_PAGER"):
                self.assertIn(state, window.property("_NET_WM_STATE"))
            self.assertEqual(window.client_geometry()[2:], (115, 50))

        windows[0].close()
        self.assertEqual(self.program.wait_for_exit(), 0)
        self.assertEqual(self.program.settings_text(), settings_file(
            *(window_section(n, -1, n * height) for n in range(6)), main_section()))

    def test_drop(self):
        """Files dropped from another program through X drag-and-drop: the window's program runs on
        each, in drop order, in the file's folder, with names taken literally."""
        recorder = Recorder(self.folder)
        self.program.settings.write_text(titled_settings(
            window_2={"Executable": recorder.path, "ExecOption": "%F %B %E"}))
        latin = self.source_folder("my sources")
        japanese = self.source_folder("日本語 フォルダ")
        files = [latin / "with blank.tex", latin / "論文 第1稿.tex",
                 japanese / """it's "quoted" 50%.sty"""]
        for file in files:
            file.touch()
        self.program.start()
        target = self.program.window("Window 2")

        source = DragSource(os.environ["TESSARO_E2E_DRAG_SOURCE"], self.folder, files)
        self.addCleanup(source.stop)
        self.assertEqual(source.drag_onto(target), "finished copy")

        runs = recorder.wait_for_runs(3)
        self.assertEqual(runs, [
            [str(latin), "with blank.tex", "with blank", "tex"],
            [str(latin), "論文 第1稿.tex", "論文 第1稿", "tex"],
            [str(japanese), """it's "quoted" 50%.sty""", """it's "quoted" 50%""", "sty"],
        ])
        # The drop activates its window; the title stays, and the last file stays its file:
        # Enter runs that one again.
        wait_equal(active_window, target.id, "the drop target to become active")
        self.assertEqual(target.property("WM_NAME"), ["Window 2"])
        xdotool("key", "Return")
        self.assertEqual(recorder.wait_for_runs(4)[3], runs[2])

    def test_a_drop_on_each_window_in_turn(self):
        """A file dropped on each window in turn, as the user goes from one to the next: each drop
        runs its own window's program, also where the source lets go of its data as soon as it
        has sent the drop."""
        recorder = Recorder(self.folder)
        self.program.settings.write_text(titled_settings(**{
            f"window_{n}": {"Executable": recorder.path, "ExecOption": f"{n} %F"}
            for n in range(6)}))
        source = self.source_folder("paper")
        (source / "main.tex").touch()
        self.program.start()
        windows = self.program.button_windows()
        order = [1, 2, 3, 4, 5, 0, 3]
        for count, n in enumerate(order, start=1):
            folder = self.folder / f"drag-{count}"
            folder.mkdir()
            drag = DragSource(os.environ["TESSARO_E2E_DRAG_SOURCE"], folder, [source / "main.tex"])
            self.addCleanup(drag.stop)
            self.assertEqual(drag.drag_onto(windows[n]), "finished copy")
            drag.stop()
            self.assertEqual(recorder.wait_for_runs(count)[-1], [str(source), str(n), "main.tex"])
        self.assertEqual(len(recorder.runs()), len(order))

    def test_drop_of_a_name_that_is_not_utf8(self):
        """A file named in Shift-JIS, as old archives name them, dropped from another program: the
        window's program receives the name's exact bytes."""
        recorder = Recorder(self.folder)
        self.program.settings.write_text(titled_settings(
            window_1={"Executable": recorder.path, "ExecOption": "%F %B"}))
        source = self.source_folder("old archive")
        name = "論文 第1稿.tex".encode("shift_jis")
        path = os.fsencode(source) + b"/" + name
        with open(path, "wb"):
            pass
        self.program.start()
        target = self.program.window("Window 1")

        drag = DragSource(os.environ["TESSARO_E2E_DRAG_SOURCE"], self.folder, [os.fsdecode(path)])
        self.addCleanup(drag.stop)
        self.assertEqual(drag.drag_onto(target), "finished copy")

        runs = recorder.wait_for_runs(1)
        self.assertEqual([[os.fsencode(field) for field in run] for run in runs],
                         [[os.fsencode(source), name, name[:-len(b".tex")]]])

    def test_arrow_keys_and_enter(self):
        """The arrow keys activate the nearest window in their direction; Enter runs the window's
        file again."""
        recorder = Recorder(self.folder)
        self.program.settings.write_text(titled_settings(
            window_0={"Executable": recorder.path, "ExecOption": "%F"}))
        source = self.source_folder("paper")
        (source / "main.tex").touch()
        self.program.start(source / "main.tex")
        self.assertEqual(recorder.wait_for_runs(1), [[str(source), "main.tex"]])

        main = self.program.window("Window 0")
        main.activate()
        for key, title in (("Down", "Window 1"), ("Down", "Window 2"), ("Up", "Window 1"),
                           ("Up", "Window 0")):
            xdotool("key", key)
            wait_equal(active_window, self.program.window(title).id,
                       f"{title} to become active after {key}")
        xdotool("key", "Return")
        self.assertEqual(recorder.wait_for_runs(2), [[str(source), "main.tex"]] * 2)

    def test_stay_on_top_and_translucency(self):
        """Another application active: all six half-transparent and still above; back: opaque,
        above, and stacked over the other application."""
        self.program.settings.write_text(titled_settings())
        self.program.start()
        windows = self.program.button_windows()
        windows[0].activate()

        def opacities():
            return {n: w.opacity() for n, w in enumerate(windows)}

        other = subprocess.Popen(["xterm", "-geometry", "40x10+500+300", "-title", "other"])
        self.addCleanup(other.wait)
        self.addCleanup(other.terminate)
        terminal = wait_until(lambda: next(
            (w for w in managed_windows(other.pid) if w.viewable()), None), "the xterm window")
        terminal.click()
        wait_equal(active_window, terminal.id, "the xterm to become active")
        wait_equal(opacities, dict.fromkeys(range(6), TRANSLUCENT),
                   "all six windows to turn translucent")
        for n, window in enumerate(windows):
            self.assertIn("_NET_WM_STATE_ABOVE", window.property("_NET_WM_STATE"), f"Window {n}")

        windows[4].click()
        wait_equal(active_window, windows[4].id, "Window 4 to become active")
        wait_equal(opacities, dict.fromkeys(range(6), OPAQUE), "all six windows to turn opaque")
        stacking = stacking_order()
        for n, window in enumerate(windows):
            self.assertIn("_NET_WM_STATE_ABOVE", window.property("_NET_WM_STATE"), f"Window {n}")
            self.assertGreater(stacking.index(window.id), stacking.index(terminal.id),
                               f"Window {n} is stacked below the xterm")

    def test_colour_scheme_from_the_dialog(self):
        """A colour scheme chosen in the program-wide dialog recolours all windows at once, is
        written at shut-down and shown again at the next start."""
        self.program.settings.write_text(titled_settings())
        self.program.start()
        buttons = self.program.button_windows()

        def backgrounds():
            return [w.background() for w in buttons]
        wait_equal(backgrounds, SCHEME_0, "the windows in colour scheme 0")

        self.program.choose_from_menu(buttons[2], "a")
        dialog = self.program.dialog("全体設定")
        wait_equal(active_window, dialog.id, "the dialog to become active")
        # To the display page, into the colour list, then three items down to "カラー4".
        xdotool("key", "ctrl+Tab", "Tab", "Down", "Down", "Down")
        wait_equal(backgrounds, SCHEME_3, "the windows to take colour scheme 3 at once")
        xdotool("key", "Return")
        wait_until(lambda: not dialog.viewable(), "the dialog to close")

        self.program.choose_from_menu(buttons[1], "x")
        self.assertEqual(self.program.wait_for_exit(), 0)
        self.assertEqual(self.program.settings_value("MAIN", "ColorCode"), "3")

        self.program.start()
        buttons = self.program.button_windows()
        wait_equal(backgrounds, SCHEME_3, "the restarted windows in colour scheme 3")

    def test_dialog_captions_in_the_desktops_language(self):
        """The settings dialogs are captioned in the desktop's language: Japanese for a Japanese
        locale, English for an English one; the windows' own titles stay as set."""
        self.program.settings.write_text(titled_settings())
        captions = {"ja_JP.UTF-8": ("設定", "全体設定"),
                    "en_US.UTF-8": ("Settings", "Program Settings")}
        for locale, (window_caption, program_caption) in captions.items():
            with self.subTest(locale=locale):
                self.program.environment.pop("LC_ALL", None)
                self.program.environment.pop("LANGUAGE", None)
                self.program.environment["LANG"] = locale
                self.program.start()
                buttons = self.program.button_windows()
                for accelerator, caption in (("c", window_caption), ("a", program_caption)):
                    self.program.choose_from_menu(buttons[1], accelerator)
                    dialog = self.program.dialog(caption)
                    wait_equal(active_window, dialog.id, f"the dialog {caption!r} to become active")
                    xdotool("key", "Escape")
                    wait_until(lambda: not dialog.viewable(), f"the dialog {caption!r} to close")
                self.assertEqual(sorted(self.program.titled_windows()),
                                 [f"Window {n}" for n in range(6)])
                self.program.choose_from_menu(buttons[0], "x")
                self.assertEqual(self.program.wait_for_exit(), 0)

    def test_restart_restores_everything(self):
        """Moved and hidden windows come back where and as they were; the settings file is exactly
        what the closes wrote."""
        windows, height = self.start_without_settings()
        main, third, fourth, fifth = windows[0], windows[3], windows[4], windows[5]

        # Moved by another program; 5 pixels from the work area's left edge, a window snaps onto it.
        third.move_to(400, 300)
        wait_equal(third.frame_position, (400, 300), "window 3 to stand at 400,300")
        fourth.move_to(65, 400)
        wait_equal(fourth.frame_position, (60, 400), "window 4 to snap to 60,400")

        # Its own close button hides a secondary window and saves its section at once.
        fifth.close()
        wait_until(lambda: not fifth.viewable(), "window 5 to be hidden")
        fifth_closed = window_section(5, -1, 5 * height)
        wait_equal(self.program.settings_text, fifth_closed, "window 5's section")

        main.close()
        self.assertEqual(self.program.wait_for_exit(), 0)
        expected = settings_file(
            window_section(5, -1, 5 * height, visible=False),
            window_section(0, -1, 0), window_section(1, -1, height),
            window_section(2, -1, 2 * height), window_section(3, 400, 300),
            window_section(4, 60, 400), main_section())
        self.assertEqual(self.program.settings_text(), expected)

        self.program.start(windows=5)
        windows = self.program.windows()
        wait_equal(lambda: sorted(w.frame_position() for w in windows),
                   sorted([(column_left(), 0), (column_left(), height),
                           (column_left(), 2 * height), (400, 300), (60, 400)]),
                   "the five shown windows at their saved places")
        restarted_main = next(w for w in windows if w.frame_position() == (column_left(), 0))
        restarted_main.close()
        self.assertEqual(self.program.wait_for_exit(), 0)
        # Nothing changed, so nothing is written: the file is as the first run left it (the default
        # pattern, read back without its enclosing quotes, counts as unchanged).
        self.assertEqual(self.program.settings_text(), expected)

    def mark_colours(self, window):
        """The colours of the run mark's corner of a window's client area."""
        screenshot = Screenshot()
        return {screenshot.colour(*window.client_point(x, y))
                for x in range(100, 114) for y in range(1, 15)}

    def console_program(self, body):
        """A console program for the windows to run: a shell script with this body."""
        script = self.folder / "compile.sh"
        script.write_text("#!/bin/sh\n" + body)
        script.chmod(0o755)
        return script

    def test_failed_run_keeps_its_terminal(self):
        """A console program that fails runs in a terminal that stays open with its output until
        Enter is pressed; the window that ran it shows the failure in its corner."""
        compiler = self.console_program(
            'echo "dvipdf: not found" >&2\ntouch "$(dirname "$0")/ran"\nexit 12\n')
        self.program.environment["TESSARO_TERMINAL"] = "xterm"
        self.program.settings.write_text(titled_settings(
            window_0={"Executable": compiler, "ExecOption": "%F"}))
        source = self.source_folder("paper")
        (source / "main.tex").touch()
        self.program.start(source / "main.tex")
        main = self.program.window("Window 0")

        terminal = wait_until(lambda: titled_window(RUNNER_TERMINAL), "the terminal window")
        wait_until(lambda: (self.folder / "ran").exists(), "the program to run")
        wait_until(lambda: MARK_FAILED in self.mark_colours(main), "the failure mark")
        # The output stays readable: the window is still there 2 s after the program ended.
        time.sleep(2)
        self.assertTrue(terminal.viewable())

        terminal.activate()
        xdotool("key", "Return")
        wait_until(lambda: not terminal.viewable(), "the terminal to close after Enter")
        self.assertIn(MARK_FAILED, self.mark_colours(main))

        main.close()
        self.assertEqual(self.program.wait_for_exit(), 0)

    def test_quit_during_a_long_run(self):
        """A program that runs for an hour: the window shows it running, a termination request
        still ends the program at once with every setting saved, and the run goes on."""
        pid_file = self.folder / "long-run.pid"
        compiler = self.console_program(f'echo $$ >"{pid_file}"\nexec sleep 3600\n')
        self.program.environment["TESSARO_TERMINAL"] = "xterm"
        self.program.settings.write_text(titled_settings(
            window_0={"Executable": compiler, "ExecOption": "%F"}))
        source = self.source_folder("paper")
        (source / "main.tex").touch()
        self.program.start(source / "main.tex")
        main = self.program.window("Window 0")
        wait_until(pid_file.exists, "the long run to start")
        long_run = int(wait_until(lambda: pid_file.read_text().strip(), "its process number"))
        # sleep's parent is the runner, whose parent is the terminal.
        xterm = parent_of(parent_of(long_run))
        self.addCleanup(wait_until, lambda: not Path(f"/proc/{long_run}").exists(),
                        "the long run to end with its terminal")
        self.addCleanup(os.kill, xterm, signal.SIGTERM)
        wait_until(lambda: MARK_RUNNING in self.mark_colours(main), "the running mark")

        self.program.terminate()
        self.assertEqual(self.program.wait_for_exit(), 0)
        self.assertEqual(self.program.settings_value("0", "FormTitle"), "Window 0")
        self.assertTrue(Path(f"/proc/{long_run}").exists(), "the run ended with the program")

    def test_termination_request(self):
        """SIGTERM ends the program as closing the main window does, with every setting saved."""
        windows, height = self.start_without_settings()
        windows[1].move_to(500, 200)
        wait_equal(windows[1].frame_position, (500, 200), "window 1 to stand at 500,200")

        self.program.terminate()
        self.assertEqual(self.program.wait_for_exit(), 0)
        self.assertEqual(self.program.settings_text(), settings_file(
            window_section(0, -1, 0), window_section(1, 500, 200),
            *(window_section(n, -1, n * height) for n in range(2, 6)), main_section()))

    def test_unwritable_settings(self):
        """A settings file that cannot be written: closing a secondary window whose section has
        nothing new hides it without a write; closing the main window then shows the error report
        each time and the program goes on with the file untouched, its changes still held; once
        the file can be written, the next close saves them and ends the program."""
        windows, height, first_run = self.restart_after_a_first_run()
        main, second, third = windows[0], windows[2], windows[3]

        fault = Unwritable(self.program.folder, self.program.settings)
        self.addCleanup(fault.undo)
        if not fault.holds():
            self.skipTest("no file can be made unwritable here")
        third.close()
        wait_until(lambda: not third.viewable(), "window 3 to be hidden")
        second.move_to(400, 300)
        wait_equal(second.frame_position, (400, 300), "window 2 to stand at 400,300")

        for attempt in (1, 2):
            main.close()
            report = self.program.dialog("Tessaro")
            self.program.assert_running()
            self.assertTrue(main.viewable(), f"close {attempt}")
            self.assertEqual(self.program.settings.read_bytes(), first_run, f"close {attempt}")
            report.activate()
            xdotool("key", "Return")
            wait_until(lambda: "Tessaro" not in self.program.titled_windows(),
                       "the report to be dismissed")

        fault.undo()
        main.close()
        self.assertEqual(self.program.wait_for_exit(), 0)
        self.assertEqual(self.program.settings_text(), settings_file(
            window_section(0, -1, 0), window_section(1, -1, height),
            window_section(2, 400, 300), window_section(3, -1, 3 * height, visible=False),
            window_section(4, -1, 4 * height), window_section(5, -1, 5 * height),
            main_section()))

    def test_termination_with_a_box_open(self):
        """SIGTERM, SIGINT or SIGHUP with a box, a dialog or the file chooser open, each opened
        as the user opens it: the program ends at once with exit 0 and every setting saved. A box
        shown for a drop is shown while the drop is being delivered."""
        refused = self.folder / "refused.sh"
        refused.write_text("#!/bin/sh\n")
        refused.chmod(0o644)
        source = self.source_folder("paper")
        (source / "main.tex").touch()
        drag_source = os.environ["TESSARO_E2E_DRAG_SOURCE"]

        def drop(path):
            def open_it(window):
                folder = self.folder / f"drag-{path.name}"
                folder.mkdir()
                drag = DragSource(drag_source, folder, [path])
                self.addCleanup(drag.stop)
                threading.Thread(target=drag.drag_onto, args=(window,), daemon=True).start()
            return open_it

        def from_menu(key):
            return lambda window: self.program.choose_from_menu(window, key)

        def enter(window):
            window.activate()
            xdotool("key", "Return")

        cases = [
            ("the missing-file message of a drop", drop(source / "missing.tex"), "エラー",
             signal.SIGTERM),
            ("the error report of a drop", drop(source / "main.tex"), "Tessaro", signal.SIGHUP),
            ("the window's settings", from_menu("c"), "設定", signal.SIGINT),
            ("the program-wide settings", from_menu("a"), "全体設定", signal.SIGTERM),
            ("the file chooser", enter, "Window 2", signal.SIGTERM),
        ]
        for name, open_it, title, sent in cases:
            with self.subTest(name):
                self.program.settings.write_text(titled_settings(
                    window_2={"Executable": refused, "ExecOption": "%F"}))
                self.program.start()
                windows = self.program.button_windows()
                windows[4].move_to(500, 200)
                wait_equal(windows[4].frame_position, (500, 200), "window 4 to stand at 500,200")
                open_it(windows[2])
                buttons = {w.id for w in windows}
                shown = wait_until(lambda: [w for w in self.program.windows()
                                            if w.id not in buttons and w.viewable()],
                                   f"{name} to be shown")
                self.assertEqual([w.property("_NET_WM_NAME") for w in shown], [[title]])

                self.program.process.send_signal(sent)
                self.assertEqual(self.program.wait_for_exit(), 0)
                self.assertEqual(self.program.settings_value("4", "Left"), "500")
                self.assertEqual(self.program.settings_value("4", "Top"), "200")
                self.assertEqual(self.program.settings_value("MAIN", "StayOnTop"), "1")

    def test_termination_during_a_drag(self):
        """SIGTERM while the user drags a file over a window, or a window by its caption, with
        the button still held: the program ends at once with exit 0 and every setting saved."""
        source = self.source_folder("paper")
        (source / "main.tex").touch()
        drag_source = os.environ["TESSARO_E2E_DRAG_SOURCE"]

        def file_over(window):
            folder = self.folder / f"drag-{window.id}"
            folder.mkdir()
            drag = DragSource(drag_source, folder, [source / "main.tex"])
            self.addCleanup(drag.stop)
            drag.hover_over(window)

        def by_caption(window):
            x, y, _, _ = window.client_geometry()
            left, _, top, _ = window.frame_extents()
            start = window.frame_position()
            # Clear of the buttons, which KWin's Breeze puts from the middle on.
            grip_x, grip_y = x - left + 35, y - top // 2
            xdotool("mousemove", grip_x, grip_y)
            xdotool("mousedown", 1)
            for step in range(1, 5):
                xdotool("mousemove", grip_x + 20 * step, grip_y + 20 * step)
            wait_until(lambda: window.frame_position() != start, "the window to follow the drag")

        for name, drag in [("a file over a window", file_over), ("a window's caption", by_caption)]:
            with self.subTest(name):
                self.program.settings.write_text(titled_settings())
                self.program.start()
                windows = self.program.button_windows()
                windows[4].move_to(500, 200)
                wait_equal(windows[4].frame_position, (500, 200), "window 4 to stand at 500,200")
                try:
                    drag(windows[2])
                    self.program.terminate()
                    self.assertEqual(self.program.wait_for_exit(), 0)
                finally:
                    xdotool("mouseup", 1)
                for n in range(6):
                    self.assertEqual(self.program.settings_value(str(n), "FormTitle"),
                                     f"Window {n}")
                self.assertEqual(self.program.settings_value("4", "Left"), "500")
                self.assertEqual(self.program.settings_value("4", "Top"), "200")
                self.assertEqual(self.program.settings_value("MAIN", "StayOnTop"), "1")

    def test_termination_during_start_up(self):
        """SIGTERM while start-up shows the report of a command-line run the launcher refused:
        the program ends at once with exit 0 and every window's section saved."""
        refused = self.folder / "refused.sh"
        refused.write_text("#!/bin/sh\n")
        refused.chmod(0o644)
        self.program.settings.write_text(titled_settings(
            window_0={"Executable": refused, "ExecOption": "%F"}))
        source = self.source_folder("paper")
        (source / "main.tex").touch()
        self.program.start(source / "main.tex", windows=7)
        self.assertIn("Tessaro", self.program.titled_windows())

        self.program.terminate()
        self.assertEqual(self.program.wait_for_exit(), 0)
        for n in range(6):
            self.assertEqual(self.program.settings_value(str(n), "FormTitle"), f"Window {n}")
        self.assertEqual(self.program.settings_value("MAIN", "StayOnTop"), "1")

    def test_a_parent_that_ignores_child_signals(self):
        """Started by a parent that ignores SIGCHLD, the program still collects what it ran and
        shows how it ended."""
        compiler = self.console_program("exit 12\n")
        self.program.settings.write_text(titled_settings(
            window_0={"Executable": compiler, "ExecOption": "%F"}))
        source = self.source_folder("paper")
        (source / "main.tex").touch()
        self.program.start(source / "main.tex", ignore_child_signals=True)
        main = self.program.window("Window 0")
        wait_until(lambda: MARK_FAILED in self.mark_colours(main), "the failure mark")
        self.program.terminate()
        self.assertEqual(self.program.wait_for_exit(), 0)

    def test_termination_with_unwritable_settings(self):
        """SIGTERM while the file cannot be written and its report is shown: the program ends at
        once all the same, with the settings it could not write kept whole in a rescue file; the
        next start says where, once."""
        windows, height, first_run = self.restart_after_a_first_run()
        fault = Unwritable(self.program.folder, self.program.settings)
        self.addCleanup(fault.undo)
        if not fault.holds():
            self.skipTest("no file can be made unwritable here")
        windows[2].move_to(400, 300)
        wait_equal(windows[2].frame_position, (400, 300), "window 2 to stand at 400,300")
        windows[0].close()
        self.program.dialog("Tessaro")

        self.program.terminate()
        self.assertEqual(self.program.wait_for_exit(), 0)
        self.assertEqual(self.program.settings.read_bytes(), first_run)
        rescue_folder = self.program.state_home / "tessaro"
        rescued = sorted(rescue_folder.glob("tessaro-*.INI"))
        self.assertEqual(len(rescued), 1, list(rescue_folder.iterdir()))
        self.assertRegex(rescued[0].name, r"^tessaro-\d{4}-\d\d-\d\d-\d{6}\.INI$")
        self.assertEqual(rescued[0].read_text(), settings_file(
            window_section(0, -1, 0), window_section(1, -1, height),
            window_section(2, 400, 300),
            *(window_section(n, -1, n * height) for n in range(3, 6)), main_section()))

        fault.undo()
        self.program.start(windows=7)
        notice = self.program.window("Tessaro")
        self.assertEqual(notice.property("_NET_WM_NAME"), ["Tessaro"])
        notice.activate()
        xdotool("key", "Return")
        wait_until(lambda: "Tessaro" not in self.program.titled_windows(),
                   "the notice to be dismissed")
        self.program.terminate()
        self.assertEqual(self.program.wait_for_exit(), 0)

        self.program.start()
        self.assertNotIn("Tessaro", self.program.titled_windows())
        self.program.terminate()
        self.assertEqual(self.program.wait_for_exit(), 0)

    def test_termination_while_reading_a_large_log(self):
        """SIGTERM while a viewer still reads a huge log ends the program at once, as closing the
        main window does, with every setting saved."""
        recorder = Recorder(self.folder)
        self.program.settings.write_text(titled_settings(
            window_0={"Executable": recorder.path, "ExecOption": "%F"}))
        source = self.source_folder("paper")
        (source / "main.tex").touch()
        # 16 GiB of zeros in a sparse file: no room on the disk, minutes of reading.
        with open(source / "main.log", "wb") as log:
            log.truncate(16 << 30)
        self.program.start(source / "main.tex")
        self.assertEqual(recorder.wait_for_runs(1), [[str(source), "main.tex"]])
        windows = self.program.button_windows()
        windows[1].move_to(500, 200)
        wait_equal(windows[1].frame_position, (500, 200), "window 1 to stand at 500,200")

        self.program.choose_from_menu(windows[0], "l")
        viewer = self.program.dialog(str(source / "main.log"))
        wait_until(viewer.viewable, "the viewer to be shown")
        self.program.terminate()
        self.assertEqual(self.program.wait_for_exit(), 0)
        for n in range(6):
            self.assertEqual(self.program.settings_value(str(n), "FormTitle"), f"Window {n}")
        self.assertEqual(self.program.settings_value("1", "Left"), "500")
        self.assertEqual(self.program.settings_value("1", "Top"), "200")
        self.assertEqual(self.program.settings_value("MAIN", "StayOnTop"), "1")


if __name__ == "__main__":
    if not os.environ.get("DISPLAY"):
        print("no X display: run under scripts/with-desktop.sh")
        sys.exit(77)
    if missing_tools():
        sys.exit("missing tools (scripts/deps.sh --test installs them): "
                 + ", ".join(missing_tools()))
    unittest.main()
