#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader hears of vellmark's inputs, read through AT-SPI.

Starts the real program on the X server of DISPLAY in a mission folder of its
own, waits for the main window and checks every drop-down and text box: each
has a name that is not the value it shows, the count drop-downs are named
after the weapon or magazine beside them and are labelled by that label
(labelled-by), and a typed value changes the value but not the name. Then
"Mission prüfen" (F7) on a mission with faults: its dialog is read as its
sentence, its findings one row each, read as their whole text, and its
buttons. Run it
through run-inputs-atspi, which provides the X server and the session and
accessibility buses.

    inputs_atspi.py <path of vellmark>
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FEHLER: " + message, flush=True)
    return condition


def pump_events():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, seconds=90.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump_events()
        try:
            found = probe()
        except Exception:  # the program may still be setting itself up
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise SystemExit("FEHLER: nicht gefunden: " + what)


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower() == name:
            return app
    return None


def all_of(root, roles):
    found = []
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        if node.getRole() in roles:
            found.append(node)
            continue  # the edit field inside a drop-down is the drop-down's value
        stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
    return found


def value_of(node):
    try:
        text = node.queryText()
        return text.getText(0, -1)
    except NotImplementedError:
        pass
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None and child.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
            return value_of(child)
    return None


def labels_of(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                names.append(relation.getTarget(i).name.strip())
    return names


# "<file>, Zeile <n>: <sentence>", or "<file>: <sentence>" for the whole file.
FINDING = re.compile(r"^[^,:]+(, Zeile [1-9][0-9]*)?: \S")


def check_mission_dialog(app, mission):
    """F7 in the main window: the check's dialog, read through AT-SPI."""
    # Written after the start, so that the offer to load it does not come.
    with open(os.path.join(mission, "description.ext"), "wb") as file:
        file.write(b'#include "fehlt.hpp"\r\nrespawn = 3;\r\nrespawn = 4;\r\n'
                   b"class Header { maxPlayers = 8 };\r\n")
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Vellmark v"],
                            capture_output=True, text=True).stdout.split()
    if not check(window, "kein Fenster namens Vellmark"):
        return
    subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=False)
    subprocess.run(["xdotool", "key", "--window", window[0], "F7"], check=False)

    def dialog():
        for node in all_of(app, (pyatspi.ROLE_DIALOG,)):
            if node.name == "Mission prüfen":
                return node
        return None

    shown = wait_for("Dialog „Mission prüfen“ über AT-SPI", dialog, 30)
    rows = [node.name for node in all_of(shown, (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM,
                                                 pyatspi.ROLE_LIST_ITEM))]
    labels = [node.name for node in all_of(shown, (pyatspi.ROLE_LABEL,))]
    buttons = [node.name for node in all_of(shown, (pyatspi.ROLE_PUSH_BUTTON,))]
    check("Schließen" in buttons, "der Dialog hat keinen Knopf „Schließen“: %r" % buttons)
    if rows:
        check("Alle kopieren" in buttons, "kein Knopf „Alle kopieren“: %r" % buttons)
        for row in rows:
            check(FINDING.match(row) is not None,
                  "eine Zeile liest sich nicht als Befund mit Datei: %r" % row)
        check(any("fehlt.hpp" in row for row in rows),
              "kein Befund nennt die fehlende Datei: %r" % rows)
        check(any(label.startswith("Die Prüfung von") for label in labels),
              "der Satz über den Befunden fehlt: %r" % labels)
    else:
        check(False, "die Prüfung fand in der Mission mit Fehlern nichts: %r" % labels)
    subprocess.run(["xdotool", "key", "--window", window[0], "Escape"], check=False)
    wait_for("Dialog geschlossen", lambda: dialog() is None, 20)


def main():
    vellmark = sys.argv[1]
    scratch = tempfile.mkdtemp(prefix="vellmark-atspi-")
    mission = os.path.join(scratch, "Mission.Stratis")
    os.makedirs(mission)
    os.makedirs(os.path.join(scratch, "home"))
    environment = dict(os.environ)
    environment.update({
        "HOME": os.path.join(scratch, "home"),
        "XDG_CONFIG_HOME": os.path.join(scratch, "config"),
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
    })
    program = subprocess.Popen([vellmark, mission], env=environment)
    starts = 1

    def main_window_inputs():
        nonlocal program, starts
        if program.poll() is not None and starts < 3:
            print("vellmark endete beim Start (Code %d); neuer Start" % program.returncode,
                  file=sys.stderr)
            program = subprocess.Popen([vellmark, mission], env=environment)
            starts += 1
        app = find_application("vellmark")
        if app is None:
            return None
        combos = all_of(app, (pyatspi.ROLE_COMBO_BOX,))
        return (app, combos) if len(combos) >= 95 else None

    try:
        app, combos = wait_for("Hauptfenster von vellmark über AT-SPI", main_window_inputs)
        texts = [node for node in all_of(app, (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY))]
        check(len(combos) == 95, "%d Drop-downs statt 95" % len(combos))
        check(len(texts) == 95 + 2, "%d Textfelder statt 97" % len(texts))
        by_name = {}
        for node in combos + texts:
            value = value_of(node)
            check(node.name.strip() != "", "ein Eingabefeld ohne Namen (Wert %r)" % value)
            check(node.name != value, "%r heißt wie sein Wert" % node.name)
            by_name.setdefault(node.name, node)  # a drop-down before its edit field
        for name, label in (("M16A2", "M16A2"), ("30Rnd_556x45_Stanag", "30Rnd_556x45_Stanag"),
                            ("Respawn Unit Typ", "Respawn Unit Typ"),
                            ("Missions Text", "Missions Text")):
            node = by_name.get(name)
            if check(node is not None, "kein Eingabefeld namens %r" % name):
                check(labels_of(node) == [label],
                      "%r: beschriftet von %r statt %r" % (name, labels_of(node), label))
        check("Sielerzahl Max" in by_name, "kein Drop-down namens 'Sielerzahl Max'")

        # A typed count changes the value, not the name.
        m16 = by_name.get("M16A2")
        if m16 is not None:
            field = m16
            for i in range(m16.childCount):
                child = m16.getChildAtIndex(i)
                if child is not None and child.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
                    field = child
            try:
                field.queryEditableText().setTextContents("12")
                wait_for("Wert 12", lambda: value_of(m16) == "12", 20)
                check(m16.name == "M16A2", "nach der Eingabe heißt M16A2 %r" % m16.name)
            except NotImplementedError:
                check(False, "das Eingabefeld von M16A2 nimmt keinen Text an")

        check_mission_dialog(app, mission)
    finally:
        program.send_signal(signal.SIGTERM)
        try:
            program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            program.kill()
        subprocess.run(["rm", "-rf", scratch])

    if failures:
        print("%d Fehler" % len(failures))
        return 1
    print("Jedes Drop-down und Textfeld hat über AT-SPI einen eigenen Namen; "
          "der Dialog „Mission prüfen“ liest sich.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
