#!/usr/bin/python3
"""LibreOffice's text export of documents after accepting all their tracked
changes: the deletions (and the sources of moves) LibreOffice read taken out
of its own model, the insertions kept, which is what accepting them does.

Usage: accept_changes.py PROFILE_DIR INPUT=OUTPUT...

Runs by Debian's python3, whose uno module (python3-uno) is the bridge to
LibreOffice: starts soffice headless with its own profile, loads each input
by LibreOffice's own type detection into a document without a view (the
headless build without a user interface cannot make Writer's view of every
file, so Edit > Track Changes > Accept All, a command of the view, is not at
hand), turns change recording off, deletes the text of every deletion it
lists, and stores the text as the check's plain conversion does ("Text
(encoded)", UTF-8). An input LibreOffice cannot open writes no output; the
check then says so.
"""
import os
import subprocess
import sys
import time

import uno  # noqa: E402  (python3-uno)
from com.sun.star.beans import PropertyValue  # noqa: E402
from com.sun.star.connection import NoConnectException  # noqa: E402


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def connect(pipe, profile):
    office = subprocess.Popen(
        ["soffice", "-env:UserInstallation=" + uno.systemPathToFileUrl(os.path.abspath(profile)),
         "--headless", "--invisible", "--norestore", "--nologo",
         "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.time() + 60
    while True:
        try:
            ctx = resolver.resolve(
                "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            return office, ctx
        except NoConnectException:
            if time.time() > deadline or office.poll() is not None:
                office.kill()
                sys.exit("accept_changes: soffice did not start")
            time.sleep(0.5)


def accept_all(doc):
    """Accepts every change: a deletion's text goes, an insertion's stays."""
    doc.RecordChanges = False
    deletions = []
    e = doc.getRedlines().createEnumeration()
    while e.hasMoreElements():
        r = e.nextElement()
        if r.RedlineType == "Delete":
            deletions.append((r.RedlineStart, r.RedlineEnd))
    for start, end in reversed(deletions):
        try:
            cursor = start.getText().createTextCursorByRange(start)
            cursor.gotoRange(end, True)
            cursor.setString("")
        except Exception as ex:
            print("accept_changes: a deletion left: %s" % ex, file=sys.stderr)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    profile, pairs = sys.argv[1], [a.split("=", 1) for a in sys.argv[2:]]
    office, ctx = connect("quillet_accept_%d" % os.getpid(), profile)
    smgr = ctx.ServiceManager
    desktop = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    detection = smgr.createInstanceWithContext("com.sun.star.document.TypeDetection", ctx)
    try:
        for src, out in pairs:
            doc = None
            try:
                url = uno.systemPathToFileUrl(os.path.abspath(src))
                kind, _ = detection.queryTypeByDescriptor((prop("URL", url),), True)
                info = {p.Name: p.Value for p in detection.getByName(kind)} if kind else {}
                if not info.get("PreferredFilter"):
                    raise RuntimeError("no filter for it")
                doc = smgr.createInstanceWithContext("com.sun.star.text.TextDocument", ctx)
                doc.load((prop("URL", url), prop("FilterName", info["PreferredFilter"])))
                accept_all(doc)
                os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
                doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(out)),
                               (prop("FilterName", "Text (encoded)"),
                                prop("FilterOptions", "UTF8")))
            except Exception as e:  # one file's failure leaves the others
                print("accept_changes: %s: %s" % (src, e), file=sys.stderr)
            finally:
                if doc is not None:
                    try:
                        doc.close(True)
                    except Exception:
                        pass
    finally:
        try:
            desktop.terminate()
        except Exception:
            pass
        try:
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()


if __name__ == "__main__":
    main()
