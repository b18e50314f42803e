#!/usr/bin/python3
"""The program on a Wayland desktop: a headless sway compositor, the program
on Qt's wayland platform, keys from wtype through the compositor's virtual
keyboard. A line is typed and saved through the program's own file dialog;
F5 shows the book panel, Esc hides it and Ctrl+plus zooms (each kept beside
the spelling settings); more is typed, and the window is closed by the compositor; the question about
the changes is answered by keys and the document saved again. The settings
file then keeps the stored position (Wayland tells no window positions) and
holds the size.

Argument: the program. Skipped (exit 77) where sway cannot run here; a failure
instead when CI is set. sway refuses to run as root: as root, the compositor
and the program run as the user quillet-wayland, created when missing.
On a failure a screenshot is left in the working folder."""
import ctypes
import glob
import json
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM = sys.argv[1]
USER = "quillet-wayland"
APP_ID = "example.quillet_software.Quillet"
SCREENSHOT = os.path.abspath("wayland-failure.png")
# A stored position the compositor will never report back.
SEEDED = {"FormLeft": "123", "FormTop": "77", "FormWidth": "700", "FormHeight": "500"}


class Skip(Exception):
    pass


class Failure(Exception):
    pass


def on_signal(signum, frame):
    raise Failure("timed out" if signum == signal.SIGALRM else "ended by signal %d" % signum)


# Both end the test through its clean-up; the alarm comes before ctest's
# timeout, which would end the test at once.
signal.signal(signal.SIGTERM, on_signal)
signal.signal(signal.SIGALRM, on_signal)
signal.alarm(150)


LIBC = ctypes.CDLL(None)


def die_with_parent():
    """In the child after the user switch (which clears it): a SIGTERM when
    this script ends, however it ends."""
    LIBC.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class Desktop:
    """sway on a headless output, with the program's user, folders and
    environment."""

    def __init__(self, base):
        self.base = base
        self.procs = []
        self.sway = self.keyboard = None
        self.uid = self.gid = None
        if os.geteuid() == 0:
            try:
                pw = pwd.getpwnam(USER)
            except KeyError:
                made = subprocess.run(
                    ["useradd", "--system", "--user-group", "--no-create-home",
                     "--home-dir", "/nonexistent", "--shell", "/usr/sbin/nologin", USER],
                    capture_output=True, text=True)
                if made.returncode != 0:
                    raise Skip("cannot create the user %s for sway: %s"
                               % (USER, made.stderr.strip()))
                pw = pwd.getpwnam(USER)
            self.uid, self.gid = pw.pw_uid, pw.pw_gid
        self.own(base)
        self.run = self.folder("run", 0o700)
        self.home = self.folder("home")
        self.env = {"HOME": self.home, "XDG_RUNTIME_DIR": self.run,
                    "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8"}

    def folder(self, name, mode=0o755):
        path = os.path.join(self.base, name)
        os.makedirs(path, exist_ok=True)
        os.chmod(path, mode)
        self.own(path)
        return path

    def own(self, path):
        if self.uid is not None:
            os.chown(path, self.uid, self.gid)

    def popen(self, args, log, stdin=subprocess.DEVNULL, **env):
        with open(os.path.join(self.base, log), "wb") as out:
            p = subprocess.Popen(args, env={**self.env, **env}, stdout=out, stderr=subprocess.STDOUT,
                                 stdin=stdin, user=self.uid, group=self.gid,
                                 extra_groups=[] if self.uid is not None else None,
                                 preexec_fn=die_with_parent, cwd=self.home)
        self.procs.append(p)
        return p

    def call(self, args, timeout=20):
        r = subprocess.run(args, env=self.env, capture_output=True, user=self.uid,
                           group=self.gid, extra_groups=[] if self.uid is not None else None,
                           timeout=timeout, cwd=self.home, preexec_fn=die_with_parent)
        if r.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), r.stderr.decode(errors="replace")))
        return r.stdout

    def start(self):
        config = os.path.join(self.base, "sway.conf")
        with open(config, "w") as f:
            f.write("xwayland disable\noutput HEADLESS-1 resolution 1280x1024\n")
        self.own(config)
        self.sway = self.popen(["sway", "--config", config], "sway.log", WLR_BACKENDS="headless",
                               WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1")
        end = time.monotonic() + 20
        while time.monotonic() < end and self.sway.poll() is None:
            names = os.listdir(self.run)
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            display = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            if ipc and display:
                self.env.update(SWAYSOCK=os.path.join(self.run, ipc[0]), WAYLAND_DISPLAY=display[0])
                try:
                    self.call(["swaymsg", "-t", "get_outputs"], timeout=5)
                    break
                except (Failure, subprocess.TimeoutExpired):
                    pass
            time.sleep(0.1)
        else:
            raise Skip("sway did not start:\n" + self.log("sway.log"))
        # The headless seat has no keyboard. Each wtype run brings one and
        # takes it away again: the seat gains the keyboard capability only
        # then, and a client asks for its keyboard only on hearing of it, by
        # which time the first key's press has gone to no one. A keyboard
        # that stays, as a real one does: wtype reading keys it is never given.
        self.keyboard = self.popen(["wtype", "-"], "keyboard.log", stdin=subprocess.PIPE)
        wait_for("the seat's keyboard", self.has_keyboard, 10)

    def has_keyboard(self):
        seats = json.loads(self.call(["swaymsg", "-t", "get_seats"]))
        return any(d.get("type") == "keyboard" for s in seats for d in s.get("devices", []))

    def log(self, name):
        try:
            with open(os.path.join(self.base, name), errors="replace") as f:
                return f.read()[-3000:]
        except OSError:
            return ""

    def windows(self):
        """The compositor's windows: dicts with name, app_id, pid, focused, rect."""
        found = []

        def walk(node):
            if node.get("pid"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(json.loads(self.call(["swaymsg", "-t", "get_tree"])))
        return found

    def keys(self, *args):
        """Keys through wtype, at a typist's pace after a short pause."""
        self.call(["wtype", "-s", "100", "-d", "40", *args])

    def screenshot(self):
        try:
            self.call(["grim", os.path.join(self.base, "shot.png")])
            shutil.copy(os.path.join(self.base, "shot.png"), SCREENSHOT)
            return SCREENSHOT
        except Exception as e:  # the failure being reported matters more
            return "none (%s)" % e

    def stop(self):
        if self.keyboard and self.keyboard.stdin:
            self.keyboard.stdin.close()
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


def wait_for(what, probe, timeout=15):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


def text(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return ""


def settings(path):
    return dict(line.split("=", 1) for line in text(path).splitlines() if "=" in line)


def run(desktop):
    program_folder = desktop.folder("program")
    documents = desktop.folder("documents")
    program = os.path.join(program_folder, "quillet")
    # A copy in a folder of its own keeps the settings there, away from the build.
    shutil.copy(PROGRAM, program)
    ini = os.path.join(program_folder, "Quillet.ini")
    with open(ini, "w", encoding="utf-8") as f:
        f.write("SourcePath=%s/\n" % documents)
        f.writelines("%s=%s\n" % kv for kv in SEEDED.items())
    desktop.own(ini)
    saved = os.path.join(documents, "wayland.html")

    desktop.start()
    quillet = desktop.popen([program], "quillet.log", QT_QPA_PLATFORM="wayland")

    def window(title):
        """The program's focused window titled `title`."""
        def probe():
            if quillet.poll() is not None:
                raise Failure("the program ended (%s):\n%s"
                              % (quillet.returncode, desktop.log("quillet.log")))
            for w in desktop.windows():
                if w["pid"] == quillet.pid and w["name"] == title and w["focused"]:
                    return w
            return None
        return probe

    main = wait_for("the main window focused", window("untitled.rtf - Quillet"))
    if main.get("app_id") != APP_ID:
        raise Failure("app_id %r, not %r" % (main.get("app_id"), APP_ID))

    def save_through_dialog():
        wait_for("the save dialog focused", window("Save As HTML"))
        # The name box has the focus; Tab to the type box, Tab to OK.
        desktop.keys("-M", "ctrl", "-k", "a", "-m", "ctrl", "wayland.html",
                     "-k", "Tab", "-k", "Tab", "-k", "space")

    desktop.keys("Written on Wayland")
    desktop.keys("-M", "ctrl", "-k", "s", "-m", "ctrl")
    save_through_dialog()
    named = wait_for("the main window with the saved file's name", window("wayland.html - Quillet"))
    try:
        wait_for("the line in the saved file", lambda: "Written on Wayland" in text(saved), 10)
    except Failure as e:
        raise Failure("%s; the file holds:\n%s" % (e, text(saved)))

    # The book panel and the zoom: F5 shows the panel and gives it the
    # keyboard, Esc gives the keyboard back; Ctrl+plus zooms. Each is kept
    # beside the spelling settings at once.
    desk = os.path.join(program_folder, "Spelling.ini")
    desktop.keys("-k", "F5")
    wait_for("the book panel shown", lambda: settings(desk).get("BookPanel") == "1")
    desktop.keys("-k", "Escape")
    wait_for("the book panel hidden", lambda: "BookPanel" not in settings(desk))
    desktop.keys("-M", "ctrl", "-k", "plus", "-m", "ctrl")
    wait_for("the text zoomed", lambda: settings(desk).get("Zoom") == "110")

    desktop.keys(" and more")
    # The compositor's close, as its key binding or a click on a task bar does.
    desktop.call(["swaymsg", "[pid=%d] kill" % quillet.pid])
    wait_for("the question about the changes", window("Information"))
    desktop.keys("y")  # Yes: saved through the dialog again
    save_through_dialog()
    try:
        quillet.wait(15)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after the save")
    if quillet.returncode != 0:
        raise Failure("the program ended with %d:\n%s"
                      % (quillet.returncode, desktop.log("quillet.log")))
    if "Written on Wayland and more" not in text(saved):
        raise Failure("the file saved on closing holds:\n" + text(saved))

    # The size as the window had it; the position as it was stored.
    stored = settings(ini)
    for key in ("FormLeft", "FormTop"):
        if stored.get(key) != SEEDED[key]:
            raise Failure("%s is %r, stored before as %s" % (key, stored.get(key), SEEDED[key]))
    inner = named["window_rect"]
    for key, expected in (("FormWidth", inner["width"]), ("FormHeight", inner["height"])):
        if stored.get(key) != str(expected):
            raise Failure("%s is %r, the window was %d" % (key, stored.get(key), expected))


def main():
    for tool in ("sway", "swaymsg", "wtype", "grim"):
        if not shutil.which(tool):
            raise Skip("%s is not installed (scripts/install-deps)" % tool)
    if not glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"):
        raise Skip("Qt's wayland platform is not installed (qt6-wayland)")
    # As root, in a folder the compositor's user can reach.
    base = tempfile.mkdtemp(prefix="quillet-wayland-", dir="/tmp" if os.geteuid() == 0 else None)
    desktop = None
    try:
        desktop = Desktop(base)
        try:
            run(desktop)
        except Failure as e:
            shot = desktop.screenshot() if desktop.sway and desktop.sway.poll() is None else "none"
            raise Failure("%s\nscreenshot: %s\nwindows: %s\nthe program's output:\n%s" % (
                e, shot, [(w["name"], w["focused"]) for w in safe_windows(desktop)],
                desktop.log("quillet.log")))
    finally:
        if desktop:
            desktop.stop()
        shutil.rmtree(base, ignore_errors=True)


def safe_windows(desktop):
    try:
        return desktop.windows()
    except Exception:
        return []


if __name__ == "__main__":
    try:
        main()
    except Skip as e:
        if os.environ.get("CI"):
            print("FAIL (CI is set): the Wayland test cannot run: %s" % e, file=sys.stderr)
            sys.exit(1)
        print("Wayland test skipped: %s" % e, file=sys.stderr)
        sys.exit(77)
    except Failure as e:
        print("FAIL: %s" % e, file=sys.stderr)
        sys.exit(1)
    print("Wayland test passed")
