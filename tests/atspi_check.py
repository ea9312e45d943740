#!/usr/bin/python3
"""The library's widgets as a screen reader meets them on the accessibility bus.

Run inside a private D-Bus session on a real X server:
    dbus-run-session -- atspi_check.py HOST
Starts HOST with Qt's accessibility bridge on and checks that its bulletin reaches
the bus as an alert named by its message, and that the styled question's buttons
are found by their captions. Every wait is bounded; exits 0 on success, 1 on failure.
"""
import os
import subprocess
import sys
import time

import pyatspi

MESSAGE = "磁盘空间不足"
CAPTIONS = {"取消", "否", "是"}
DEADLINE = 20.0


def walk(obj, depth=0):
    if obj is None or depth > 40:
        return
    yield obj
    try:
        children = list(obj)
    except Exception:
        return
    for child in children:
        yield from walk(child, depth + 1)


def app_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def main():
    host = sys.argv[1]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    proc = subprocess.Popen([host], env=env)
    found_alert = None
    found_buttons = set()
    try:
        start = time.monotonic()
        while time.monotonic() - start < DEADLINE:
            if proc.poll() is not None:
                print("host ended early with", proc.returncode)
                return 1
            app = app_of(proc.pid)
            if app is not None:
                dialogs = []
                for obj in walk(app):
                    try:
                        role, name = obj.getRole(), obj.name
                    except Exception:
                        continue
                    if role == pyatspi.ROLE_ALERT and name == MESSAGE:
                        found_alert = obj
                    if role == pyatspi.ROLE_DIALOG:
                        dialogs.append(obj)
                for dialog in dialogs:
                    for obj in walk(dialog):
                        try:
                            if obj.getRole() == pyatspi.ROLE_PUSH_BUTTON and obj.name in CAPTIONS:
                                found_buttons.add(obj.name)
                        except Exception:
                            continue
            if found_alert is not None and found_buttons == CAPTIONS:
                print("alert:", found_alert.name, "| description:", found_alert.description)
                print("buttons:", " ".join(sorted(found_buttons)))
                return 0
            time.sleep(0.2)
        print("timed out: alert", "found" if found_alert else "missing",
              "| buttons found:", sorted(found_buttons))
        return 1
    finally:
        proc.kill()
        proc.wait(timeout=5)


if __name__ == "__main__":
    sys.exit(main())
