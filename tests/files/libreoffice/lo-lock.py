#!/usr/bin/python3
# Lets LibreOffice itself take part in the lock tests, through its Python
# bridge and a private profile in a temporary folder:
#   lo-lock.py record DOCUMENT OUT   opens DOCUMENT, copies the lock file
#                                    LibreOffice writes beside it to OUT, closes
#   lo-lock.py check DOCUMENT        opens DOCUMENT and prints "in use by NAME"
#                                    or "in use" when LibreOffice finds it
#                                    locked (headless, it opens such a file
#                                    read-only without asking, so NAME is
#                                    seldom known), "free" when it does not
# Exits 77 when LibreOffice or its bridge is missing.
import os
import shutil
import subprocess
import sys
import tempfile
import time

try:
    import uno
    import unohelper
    from com.sun.star.task import XInteractionHandler
    from com.sun.star.beans import PropertyValue
except ImportError:
    print("no LibreOffice Python bridge (python3-uno)", file=sys.stderr)
    sys.exit(77)

SOFFICE = shutil.which("soffice")
if not SOFFICE:
    print("no LibreOffice (soffice)", file=sys.stderr)
    sys.exit(77)


class Handler(unohelper.Base, XInteractionHandler):
    """Answers LibreOffice's questions: notes whom a lock names when asked
    about one, and opens the document read-only where it may."""

    def __init__(self):
        self.locked_by = None

    def handle(self, request):
        req = request.getRequest()
        if hasattr(req, "UserInfo"):
            self.locked_by = req.UserInfo
        for wanted in ("com.sun.star.task.XInteractionApprove",
                       "com.sun.star.task.XInteractionAbort"):
            for c in request.getContinuations():
                if wanted in [t.typeName for t in c.getTypes()]:
                    c.select()
                    return


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("record", "check"):
        print(__doc__ or "usage", file=sys.stderr)
        return 2
    mode, document = sys.argv[1], os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="lo-lock-")
    pipe = "quillet_lo_%d" % os.getpid()
    office = subprocess.Popen(
        [SOFFICE, "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
         "-env:UserInstallation=" + uno.systemPathToFileUrl(os.path.join(work, "profile")),
         "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        ctx = None
        for _ in range(600):
            try:
                ctx = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                if office.poll() is not None:
                    break
                time.sleep(0.1)
        if ctx is None:
            print("LibreOffice did not start", file=sys.stderr)
            return 77
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        handler = Handler()
        url = uno.systemPathToFileUrl(document)
        doc = desktop.loadComponentFromURL(
            url, "_blank", 0, (prop("Hidden", True), prop("InteractionHandler", handler)))
        folder, name = os.path.split(document)
        lock = os.path.join(folder, ".~lock." + name + "#")
        if mode == "record":
            if doc is None or not os.path.exists(lock):
                print("LibreOffice wrote no lock", file=sys.stderr)
                return 1
            shutil.copyfile(lock, sys.argv[3])
        else:
            readonly = doc is not None and doc.getArgs() and any(
                a.Name == "ReadOnly" and a.Value for a in doc.getArgs())
            if handler.locked_by is not None:
                print("in use by " + str(handler.locked_by))
            elif readonly:
                print("in use")
            else:
                print("free")
        if doc is not None:
            doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass
        return 0
    finally:
        try:
            office.wait(timeout=20)
        except subprocess.TimeoutExpired:
            office.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
