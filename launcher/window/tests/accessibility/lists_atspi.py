#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader sees of sarnhold's main window, read through AT-SPI.

Starts the real program on the X server of DISPLAY with a settings folder of
its own and checks, as Orca would get them over AT-SPI: both lists with their
lines, texts and ticks, the names of the two text boxes, that Space on the
current line ticks it and announces the change, that the "Toggle" action
of a line does the same, and that a line moved by Ctrl+Down or by "Nach oben"
in its context menu is announced at its new place and saved in that order,
and that the menu's entries announce a change of their state to a client
that stays connected across openings. Run it through run-lists-atspi, which provides the X
server and the session and accessibility buses.

    lists_atspi.py <path of sarnhold>
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

LONG_NAME = "@Sehr_langer_Modordnername_der_nicht_mehr_in_die_Liste_passt_und_weiter"
PARAMETERS = [("-nosplash", True), ("-world=empty", False), ("-name=Jäger", True)]
MODS = [("@ACE", False), (LONG_NAME, True)]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FEHLER: " + message, flush=True)
    return condition


def write_list(folder, name, header, marks_name, marks_header, entries):
    with open(os.path.join(folder, name), "wb") as out:
        out.write((header + "\r\n").encode("cp1252"))
        for text, _ in entries:
            out.write((text + "\r\n").encode("cp1252"))
    with open(os.path.join(folder, marks_name), "wb") as out:
        out.write((marks_header + "\r\n").encode("cp1252"))
        for _, marked in entries:
            out.write(("1" if marked else "0").encode() + b"\r\n")


def pump_events():
    # libatspi learns of new applications and changes through D-Bus signals,
    # which only the event loop takes in.
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, seconds=60.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump_events()
        try:
            found = probe()
        except Exception:  # the program may still be setting itself up
            found = None
        if found:
            return found
        time.sleep(0.05)
    raise SystemExit("FEHLER: nicht gefunden: " + what)


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def find(root, role, name):
    return pyatspi.findDescendant(
        root, lambda node: node is not None and node.getRole() == role and node.name == name
    )


def state(node, which):
    return node.getState().contains(which)


def rows(listbox):
    return [listbox.getChildAtIndex(i) for i in range(listbox.childCount)]


def check_list(app, name, entries):
    listbox = find(app, pyatspi.ROLE_LIST, name)
    if not check(listbox is not None, "keine Liste namens " + name):
        return None
    lines = rows(listbox)
    check(len(lines) == len(entries), "%s: %d Zeilen statt %d" % (name, len(lines), len(entries)))
    for line, (text, marked) in zip(lines, entries):
        check(line.name == text, "%s: Zeile %r statt %r" % (name, line.name, text))
        check(line.getRole() == pyatspi.ROLE_CHECK_BOX, "%s: %r ist kein Kontrollkästchen" % (name, text))
        check(
            state(line, pyatspi.STATE_CHECKED) == marked,
            "%s: %r ist %sangekreuzt" % (name, text, "nicht " if marked else ""),
        )
    return listbox


def run_until(condition, seconds):
    """Runs the event loop until condition() holds or the time is up."""
    loop = GLib.MainLoop()
    deadline = time.monotonic() + seconds

    def poll():
        if condition() or time.monotonic() > deadline:
            loop.quit()
            return False
        return True

    GLib.timeout_add(50, poll)
    loop.run()
    return condition()


def main():
    sarnhold = sys.argv[1]
    scratch = tempfile.mkdtemp(prefix="sarnhold-atspi-")
    settings = os.path.join(scratch, "config", "sarnhold")
    os.makedirs(settings)
    os.makedirs(os.path.join(scratch, "home"))
    write_list(settings, "settingsarma.log", "//ArmA Parameter", "settingsarmalog.log",
               "//ArmA parameterlog", PARAMETERS)
    write_list(settings, "settingsmod.log", "//Modortner", "settingsmodlog.log",
               "//Modortnerlog", MODS)

    environment = dict(os.environ)
    environment.update({
        "HOME": os.path.join(scratch, "home"),
        "XDG_CONFIG_HOME": os.path.join(scratch, "config"),
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
    })
    program = subprocess.Popen([sarnhold], env=environment)
    starts = 1

    def started_application():
        # A program that ended before it showed (it could not reach the X
        # server in time) is started again, twice at most; one that runs but
        # never shows through AT-SPI still fails.
        nonlocal program, starts
        if program.poll() is not None and starts < 3:
            print("sarnhold endete beim Start (Code %d); neuer Start" % program.returncode,
                  file=sys.stderr)
            program = subprocess.Popen([sarnhold], env=environment)
            starts += 1
        return find_application("sarnhold")

    try:
        app = wait_for("Programm sarnhold über AT-SPI", started_application)
        wait_for("Parameterliste", lambda: find(app, pyatspi.ROLE_LIST, "Parameterliste"))

        parameters = check_list(app, "Parameterliste", PARAMETERS)
        check_list(app, "Modordnerliste", MODS)
        for name in ("Parameter", "Modordner"):
            box = pyatspi.findDescendant(
                app,
                lambda node: node is not None and node.name == name
                and node.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY),
            )
            check(box is not None, "kein Textfeld namens " + name)
        if parameters is None:
            return 1

        heard = []

        def listener(event):
            heard.append((event.source.name, event.detail1))

        pyatspi.Registry.registerEventListener(listener, "object:state-changed:checked")

        # Space on the current line, with the keyboard focus in the list.
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "^Sarnhold$"],
                                check=True, capture_output=True, text=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        asked = [0.0]

        def focused():
            # Asked again each second until it holds: on a busy machine the
            # window may take a while to become active.
            if state(parameters, pyatspi.STATE_FOCUSED):
                return True
            if time.monotonic() - asked[0] > 1.0:
                asked[0] = time.monotonic()
                subprocess.run(["xdotool", "windowfocus", window], check=False)
                parameters.queryComponent().grabFocus()
            return False

        if not check(run_until(focused, 30), "die Parameterliste bekommt den Fokus nicht"):
            return 1
        subprocess.run(["xdotool", "key", "--window", window, "Down", "space"], check=True)
        first = parameters.getChildAtIndex(0)
        check(run_until(lambda: ("-nosplash", 0) in heard, 30),
              "kein Ereignis für das Abhaken von -nosplash gehört: %r" % heard)
        check(not state(first, pyatspi.STATE_CHECKED), "-nosplash ist nach Leertaste noch angekreuzt")
        check(state(first, pyatspi.STATE_SELECTED), "-nosplash ist nicht die aktuelle Zeile")

        # The "Toggle" action, as a screen reader offers it.
        second = parameters.getChildAtIndex(1)
        action = second.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if check("Toggle" in names, "-world=empty hat keine Aktion Toggle: %r" % names):
            action.doAction(names.index("Toggle"))
            check(run_until(lambda: ("-world=empty", 1) in heard, 30),
                  "kein Ereignis für das Ankreuzen von -world=empty gehört: %r" % heard)
            check(state(second, pyatspi.STATE_CHECKED), "-world=empty ist nicht angekreuzt")
        pyatspi.Registry.deregisterEventListener(listener, "object:state-changed:checked")

        # Ctrl+Down moves the current line (-world=empty, ticked) below the
        # next one; the focus follows it, and the screen reader hears the
        # line at its new place and the names of the lines that changed.
        focus_heard = []
        names_heard = []

        def focus_listener(event):
            if event.detail1:
                focus_heard.append(event.source.name)

        def name_listener(event):
            names_heard.append(event.source.name)

        pyatspi.Registry.registerEventListener(focus_listener, "object:state-changed:focused")
        pyatspi.Registry.registerEventListener(name_listener, "object:property-change:accessible-name")

        def order_is(expected):
            def probe():
                lines = rows(parameters)
                return [line.name for line in lines] == [text for text, _ in expected] and all(
                    state(line, pyatspi.STATE_CHECKED) == marked for line, (_, marked) in zip(lines, expected))
            return probe

        def current_is(row, name):
            line = parameters.getChildAtIndex(row)
            return (line.name == name and state(line, pyatspi.STATE_SELECTED)
                    and state(line, pyatspi.STATE_FOCUSED))

        moved = [("-nosplash", False), ("-name=Jäger", True), ("-world=empty", True)]
        subprocess.run(["xdotool", "key", "--window", window, "ctrl+Down"], check=True)
        check(run_until(order_is(moved), 30),
              "Strg+Unten: Zeilen %r statt %r" % ([l.name for l in rows(parameters)], moved))
        check(run_until(lambda: current_is(2, "-world=empty"), 30),
              "Strg+Unten: -world=empty ist nicht die aktuelle Zeile mit Fokus")
        check(run_until(lambda: "-world=empty" in focus_heard, 30),
              "kein Fokus-Ereignis für das verschobene -world=empty gehört: %r" % focus_heard)
        check(run_until(lambda: "-name=Jäger" in names_heard, 30),
              "kein Namensereignis für die Zeile, auf die -name=Jäger rückte: %r" % names_heard)

        # The context menu from the menu key: on the last line "Nach unten" is
        # disabled, so Down leads to "Nach oben" alone, and Return moves the
        # line back up; the focus returns to it in the list.
        focus_heard.clear()
        subprocess.run(["xdotool", "key", "--window", window, "Menu"], check=True)
        time.sleep(1.0)
        # The screen reader meets the menu's entries at this first opening,
        # as Orca does: the entry that takes the focus, and its menu's others.
        menu_entries = []

        def entry_listener(event):
            if event.detail1 and event.source.getRole() == pyatspi.ROLE_MENU_ITEM:
                menu_entries.append(event.source)

        pyatspi.Registry.registerEventListener(entry_listener, "object:state-changed:focused")
        subprocess.run(["xdotool", "key", "Down"], check=True)
        check(run_until(lambda: any(e.name == "Nach oben" for e in menu_entries), 30),
              "kein Fokus-Ereignis für den Menüeintrag \"Nach oben\" gehört")
        pyatspi.Registry.deregisterEventListener(entry_listener, "object:state-changed:focused")
        menu = next((e.parent for e in menu_entries if e.name == "Nach oben"), None)
        down_entry = None
        if menu is not None:
            down_entry = next((menu.getChildAtIndex(i) for i in range(menu.childCount)
                               if menu.getChildAtIndex(i).name == "Nach unten"), None)
        if check(down_entry is not None, "das Kontextmenü hat keinen Eintrag \"Nach unten\""):
            check(not state(down_entry, pyatspi.STATE_ENABLED),
                  "\"Nach unten\" ist auf der letzten Zeile nicht ausgegraut")
        subprocess.run(["xdotool", "key", "Return"], check=True)
        moved = [("-nosplash", False), ("-world=empty", True), ("-name=Jäger", True)]
        check(run_until(order_is(moved), 30),
              "Nach oben: Zeilen %r statt %r" % ([l.name for l in rows(parameters)], moved))
        check(run_until(lambda: current_is(1, "-world=empty"), 30),
              "nach dem Kontextmenü hat -world=empty nicht den Fokus")
        check(run_until(lambda: "-world=empty" in focus_heard, 30),
              "kein Fokus-Ereignis nach \"Nach oben\" gehört: %r" % focus_heard)
        pyatspi.Registry.deregisterEventListener(focus_listener, "object:state-changed:focused")
        pyatspi.Registry.deregisterEventListener(name_listener, "object:property-change:accessible-name")

        # The same client, still connected, opens the menu again on the middle
        # line: "Nach unten" applies there, and the change is announced, so
        # the entry is no longer greyed out for the screen reader.
        enabled_heard = []

        def enabled_listener(event):
            enabled_heard.append((event.source.name, event.detail1))

        pyatspi.Registry.registerEventListener(enabled_listener, "object:state-changed:enabled",
                                               "object:state-changed:sensitive")
        subprocess.run(["xdotool", "key", "--window", window, "Menu"], check=True)
        check(run_until(lambda: ("Nach unten", 1) in enabled_heard, 30),
              "keine Zustandsänderung von \"Nach unten\" gehört: %r" % enabled_heard)
        check(down_entry is not None
              and run_until(lambda: state(down_entry, pyatspi.STATE_ENABLED), 30),
              "\"Nach unten\" bleibt für den Bildschirmleser ausgegraut")
        check(("Nach oben", 0) not in enabled_heard,
              "\"Nach oben\" als ausgegraut gemeldet: %r" % enabled_heard)
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        time.sleep(0.5)
        pyatspi.Registry.deregisterEventListener(enabled_listener, "object:state-changed:enabled",
                                                 "object:state-changed:sensitive")

        # Ctrl+S saves the order.
        subprocess.run(["xdotool", "key", "--window", window, "ctrl+s"], check=True)
        saved = os.path.join(settings, "settingsarma.log")

        def saved_order():
            with open(saved, "rb") as file:
                return file.read().decode("cp1252").split("\r\n")[1:4]

        expected_file = [text for text, _ in moved]
        check(run_until(lambda: saved_order() == expected_file, 30),
              "gespeicherte Reihenfolge %r statt %r" % (saved_order(), expected_file))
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
    print("Listen, Häkchen und Textfelder sind über AT-SPI lesbar.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
