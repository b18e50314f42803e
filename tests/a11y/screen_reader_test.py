#!/usr/bin/python3
"""What a screen reader finds in the program, read over AT-SPI: every control
of the main window and of each dialog has a name, the status bar's panels are
read and their changes announced, and the file list names the row that has
the focus. Run inside tests/a11y/a11y-session; argument: the program."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

PROGRAM = sys.argv[1]
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what, flush=True)


def pump(seconds):
    """Lets AT-SPI events arrive for `seconds`."""
    end = time.monotonic() + seconds
    ctx = GLib.MainContext.default()
    while time.monotonic() < end:
        if not ctx.iteration(False):
            time.sleep(0.01)


def wait_for(what, probe, timeout=15):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception:  # objects vanish while a window is built or closed
            found = None
        if found:
            return found
        pump(0.05)
    raise SystemExit("FAIL: timed out waiting for " + what)


def states(obj):
    return obj.getState()


def actions(obj):
    try:
        return obj.queryAction().nActions
    except NotImplementedError:
        return 0


def walk(obj):
    """obj and everything under it that is showing."""
    if obj is None or not states(obj).contains(pyatspi.STATE_SHOWING):
        return
    yield obj
    for child in obj:
        yield from walk(child)


# Roles that always stand for something the user reads or works.
CONTROL_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON,
                 pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_IMAGE,
                 pyatspi.ROLE_RADIO_BUTTON}


def describe(obj):
    return "%s %r (tooltip %r)" % (obj.getRoleName(), obj.name, obj.description)


def check_names(window, label):
    """Every focusable or actionable control in sight has a name. Scroll bars
    are left out: their role and orientation are what a reader says of them."""
    for obj in walk(window):
        role = obj.getRole()
        if role == pyatspi.ROLE_SCROLL_BAR:
            continue
        s = states(obj)
        control = (s.contains(pyatspi.STATE_FOCUSABLE) or actions(obj) > 0
                   or role in CONTROL_ROLES)
        if control and not obj.name.strip():
            fail("%s: %s has no name" % (label, describe(obj)))


def names_in(window):
    return {obj.name for obj in walk(window)}


def expect_names(window, label, expected):
    missing = sorted(set(expected) - names_in(window))
    if missing:
        fail("%s: no control named %s" % (label, ", ".join(repr(m) for m in missing)))


def find(window, pred):
    for obj in walk(window):
        if pred(obj):
            return obj
    return None


def named(window, name, role=None):
    return find(window, lambda o: o.name == name and (role is None or o.getRole() == role))


def labelled_by(obj):
    for rel in obj.getRelationSet():
        if rel.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return [rel.getTarget(i).name for i in range(rel.getNTargets())]
    return []


# A folder for the program: settings beside it, so that the file dialog
# opens here, with a subfolder and three documents to list. The user's
# folders are elsewhere, so that nothing the program or a library makes
# there (the spelling's word lists) shows in the list.
home = tempfile.mkdtemp(prefix="quillet-a11y-")
user = tempfile.mkdtemp(prefix="quillet-a11y-user-")
os.chmod(user, 0o700)
program = os.path.join(home, "quillet")
shutil.copy(PROGRAM, program)
os.mkdir(os.path.join(home, "sub"))
for name in ("a.rtf", "b.rtf", "d.rtf"):
    with open(os.path.join(home, name), "w") as f:
        f.write("{\\rtf1 %s}" % name)
env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
           HOME=user, XDG_CONFIG_HOME=user + "/config", XDG_STATE_HOME=user + "/state",
           XDG_RUNTIME_DIR=user,
           # The copy keeps its settings beside itself, not in the test's folder.
           QUILLET_SETTINGS_FOLDER="")
proc = subprocess.Popen([program], cwd=home, env=env)

events = []


def on_event(event):
    try:
        events.append((event.type, event.source.name, event.source.getRoleName(),
                       states(event.source).contains(pyatspi.STATE_SHOWING), event.detail1))
    except Exception:
        pass


for kind in ("object:state-changed:focused", "object:property-change:accessible-name",
             "object:text-changed", "object:selection-changed", "object:active-descendant-changed",
             "focus:"):
    pyatspi.Registry.registerEventListener(on_event, kind)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == proc.pid:
            return app
    return None


def showing_window(title_part):
    for w in application():
        if w is not None and title_part in w.name and states(w).contains(pyatspi.STATE_SHOWING):
            return w
    return None


def window(title_part):
    return wait_for("the window " + title_part, lambda: showing_window(title_part))


def closed(title_part):
    wait_for(title_part + " to close", lambda: showing_window(title_part) is None)


def press(window_, name):
    """Presses a button through its action. A button that opens a modal
    dialog answers only when the dialog closes: the call is not waited for."""
    button = wait_for("the button " + name, lambda: named(window_, name) or find(
        window_, lambda o: o.description.startswith(name)))
    pyatspi.setTimeout(300, 15000)
    try:
        button.queryAction().doAction(0)
    except Exception:
        pass
    pyatspi.setTimeout(25000, 15000)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys), check=True)


def events_since(start):
    return events[start:]


def settle(done, timeout=10):
    """Lets events arrive until done() holds or the time is up."""
    end = time.monotonic() + timeout
    while not done() and time.monotonic() < end:
        pump(0.05)


try:
    main = wait_for("the main window", lambda: application() and window("Quillet"), 30)
    pump(0.5)

    # The main window: a frame with its tool bars, every control named.
    if main.getRole() != pyatspi.ROLE_FRAME:
        fail("main window: role %s, not frame" % main.getRoleName())
    bars = [o for o in walk(main) if o.getRole() == pyatspi.ROLE_TOOL_BAR]
    if len(bars) < 2:
        fail("main window: %d tool bars exposed as tool bars" % len(bars))
    check_names(main, "main window")
    expect_names(main, "main window", [
        "New document", "Open", "Save", "Undo", "Find", "Replace", "HTML Properties",
        "Select All", "Cut", "Copy", "Paste", "Delete", "About", "Bold", "Italic",
        "Underline", "Strike-out", "Font Color", "Align Left", "Center", "Align Right",
        "Increase Indent", "Decrease Indent", "Font family", "Font size", "Document"])
    unnamed_buttons = [o for o in walk(main)
                       if o.getRole() == pyatspi.ROLE_PUSH_BUTTON and not o.name]
    if unnamed_buttons:
        fail("main window: %d button(s) without a name, the spacer among them"
             % len(unnamed_buttons))

    # The status bar: its panels read by name; typing announces the new texts.
    status = find(main, lambda o: o.getRole() == pyatspi.ROLE_STATUS_BAR)
    if status is None:
        fail("main window: no status bar")
    else:
        panels = [c.name for c in status]
        for text in ("1 : 1", "Lines: 0     Chars: 0"):
            if text not in panels:
                fail("status bar: no panel reads %r (panels: %r)" % (text, panels))
        start = len(events)
        wanted = {"1 : 2", "Lines: 1     Chars: 1", "CAPS"}

        def announced():
            return {name for (_, name, _, _, _) in events_since(start)}
        key("x", "Caps_Lock")
        settle(lambda: wanted <= announced())
        key("Caps_Lock")
        for text in sorted(wanted - announced()):
            fail("status bar: the change to %r was not announced (heard %r)"
                 % (text, sorted(announced())))
        key("BackSpace")

    # The dialogs, each opened from its tool button and closed by its own.
    for button, title, close, expected in [
            ("Find", "Find", "Cancel", ["Find what:", "Find Next"]),
            ("Replace", "Replace", "Cancel", ["Find what:", "Replace with:", "Replace All"]),
            ("About", "About", "Close", ["Webpage"]),
            ("HTML Properties", "HTML Properties", "Cancel",
             ["What is the title of this document?"])]:
        press(main, button)
        dialog = window(title)
        pump(0.3)
        check_names(dialog, title)
        expect_names(dialog, title, expected)
        if title == "HTML Properties":
            field = find(dialog, lambda o: o.getRole() == pyatspi.ROLE_TEXT)
            if field is None or "What is the title of this document?" not in labelled_by(field):
                fail("HTML Properties: the title field is not labelled by its question")
        if title == "About":
            picture = find(dialog, lambda o: o.getRole() == pyatspi.ROLE_IMAGE)
            if picture is None or not picture.name:
                fail("About: the picture has no name")
        press(dialog, close)
        closed(title)

    # Book Properties, by its key: every control named, the fields labelled.
    pump(0.5)
    key("ctrl+shift+p")
    dialog = window("Book Properties")
    pump(0.3)
    check_names(dialog, "Book Properties")
    expect_names(dialog, "Book Properties",
                 ["Title", "Subtitle", "Authors", "Authors filed as", "Publisher",
                  "Publication date", "ISBN", "Description", "Subject", "Keywords", "Series",
                  "Number in series", "Copyright line", "Cover picture", "Choose cover picture",
                  "Remove cover picture", "Cover description",
                  "Exempt as a microenterprise (EAA)", "OK", "Cancel"])
    # A combo box says its choice; its label says what it is.
    for caption in ["Language:", "Paragraphs:"]:
        if not find(dialog, lambda o: o.getRole() == pyatspi.ROLE_COMBO_BOX and any(
                t.replace("&", "").strip() == caption for t in labelled_by(o))):
            fail("Book Properties: no choice labelled by %r" % caption)
    for field, caption in [("Title", "Title:"), ("ISBN", "ISBN:"), ("Series", "Series:")]:
        obj = named(dialog, field, pyatspi.ROLE_TEXT)
        if obj is None or caption not in [t.replace("&", "") for t in labelled_by(obj)]:
            fail("Book Properties: %s is not labelled by %r" % (field, caption))
    press(dialog, "Cancel")
    closed("Book Properties")

    for button, title in [("Open", "Open"), ("Save", "Save")]:
        press(main, button)
        dialog = window(title)
        pump(0.5)
        label = "file dialog (%s)" % title
        check_names(dialog, label)
        expect_names(dialog, label, ["Up One Level", "Create New Folder", "View Menu"])
        for role, caption in [(pyatspi.ROLE_COMBO_BOX, "Look in:"),
                              (pyatspi.ROLE_TEXT, "File name:"),
                              (pyatspi.ROLE_COMBO_BOX, "File type:")]:
            if not find(dialog, lambda o: o.getRole() == role and any(
                    t.strip() == caption for t in labelled_by(o))):
                fail("%s: no field labelled by %r" % (label, caption))
        # The focus is in File name: nothing else claims it, "Parent" least.
        focused = [describe(o) for o in walk(dialog) if states(o).contains(pyatspi.STATE_FOCUSED)]
        if len(focused) != 1:
            fail("%s: %d objects claim the focus: %s" % (label, len(focused), focused))

        if title == "Open":
            files = find(dialog, lambda o: o.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE,
                                                            pyatspi.ROLE_TREE_TABLE)
                         and o.name and "a.rtf" in [c.name for c in o])
            if files is None:
                fail("%s: no named file list showing a.rtf" % label)
            else:
                files.queryComponent().grabFocus()
                pump(0.5)
                start = len(events)

                def focus_events():
                    return [(name, role, showing) for (kind, name, role, showing, on)
                            in events_since(start) if "focus" in kind and on]
                key("Down", "Down")  # the parent entry, sub, a.rtf
                settle(lambda: focus_events() and focus_events()[-1][0] == "a.rtf", 5)
                pump(0.3)  # anything the hidden view would add
                heard = focus_events()
                if not heard or heard[-1][0] != "a.rtf":
                    fail("%s: Down to a.rtf announced %r" % (label, heard))
                hidden = [e for e in events_since(start) if not e[3]]
                if hidden:
                    fail("%s: events from hidden objects: %r" % (label, hidden))
                # The focused row: name, size, type and date as its cells.
                rows = [r for r in files if states(r).contains(pyatspi.STATE_FOCUSED)]
                cells = [c.name for c in rows[0]] if len(rows) == 1 else []
                if len(cells) < 4 or cells[0] != "a.rtf" or not all(cells[:4]):
                    fail("%s: the focused row (%d of them) has the cells %r"
                         % (label, len(rows), cells))

                # The details view: a table, its focus on the name cell.
                press(dialog, "View Menu")
                pump(0.3)
                key("Up", "Return")  # its last entry, Details
                table = wait_for("the details table", lambda: find(
                    dialog, lambda o: o.getRole() == pyatspi.ROLE_TABLE and o.name))
                table.queryComponent().grabFocus()
                settle(lambda: focus_events() and focus_events()[-1][0] == "a.rtf", 5)
                start = len(events)
                key("Down")
                settle(lambda: focus_events() and focus_events()[-1][0] == "b.rtf", 5)
                heard = focus_events()
                if not heard or heard[-1][0] != "b.rtf":
                    fail("%s: Down to b.rtf in the details view announced %r" % (label, heard))
                headers = [c.name for c in table][:4]
                if not all(headers):
                    fail("%s: the details table's headers read %r" % (label, headers))
        press(dialog, "Cancel")
        closed(dialog.name)

    # The book panel (F5) over a two-chapter book: a list whose items are
    # named by heading and words, the counts as text; Down and Enter take the
    # caret to the second chapter.
    proc.kill()
    proc.wait()
    with open(os.path.join(home, "book.rtf"), "w") as f:
        f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs52 Chapter One\\par"
                "\\fs24 It began here.\\par\\fs52 Chapter Two\\par\\fs24 It ended.\\par}")
    proc = subprocess.Popen([program, "book.rtf"], cwd=home, env=env)
    main = wait_for("the book's window", lambda: application() and window("book.rtf"), 30)
    pump(0.5)
    key("F5")
    chapters = wait_for("the book panel's list", lambda: find(
        main, lambda o: o.getRole() == pyatspi.ROLE_LIST and o.name == "Chapters"))
    items = [c.name for c in chapters]
    if items != ["Chapter One, 5 words", "Chapter Two, 4 words"]:
        fail("book panel: the list reads %r" % items)
    counts = [o.name for o in walk(main) if o.getRole() == pyatspi.ROLE_LABEL]
    for text in ("Document: 9 words", "Selection: 0 words"):
        if text not in counts:
            fail("book panel: no text reads %r (read %r)" % (text, counts))
    if not states(chapters).contains(pyatspi.STATE_FOCUSED):
        fail("book panel: F5 leaves the keyboard elsewhere")
    start = len(events)
    key("Down", "Return")
    editor = named(main, "Document")
    settle(lambda: states(editor).contains(pyatspi.STATE_FOCUSED), 5)
    if not states(editor).contains(pyatspi.STATE_FOCUSED):
        fail("book panel: Enter leaves the keyboard in the panel")
    caret = editor.queryText().caretOffset
    if caret != 27:
        fail("book panel: Enter put the caret at %d, not at the second chapter (27)" % caret)
finally:
    proc.kill()
    proc.wait()
    shutil.rmtree(home, ignore_errors=True)
    shutil.rmtree(user, ignore_errors=True)

if failures:
    print("%d accessibility fault(s)" % len(failures))
    sys.exit(1)
print("every control is named; the status bar, the file list and the book panel are read")
