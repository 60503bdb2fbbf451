"""An assistive technology's view of the real program, through pyatspi.

Run by atspi-session.sh on its private desktop, one scenario an argument:
  plain  no accessibility bus: nothing of GLib or the bridge is loaded
  deaf   the bus runs, but the session bus takes connections and never
         answers: the program works as ever and loads nothing of the bridge
  off    the bus runs, switched off: nothing of the bridge is loaded; once
         switched on the program appears
  on     switched on from the start: the tree, values, text, the link's
         action, focus, the About box
Exits non-zero at the first failed check.
"""

import os
import socket
import subprocess
import tempfile
import sys
import time

import pyatspi

EXE = os.environ["DIALORA_EXE"]
RECORDS = os.environ["DIALORA_RECORDS"]
TARGET = "https://dialora.example.org/"
BRIDGE_LIBRARIES = ("libatk-1.0", "libatk-bridge-2.0", "libatspi")

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def wait_until(test, seconds=10.0):
    deadline = time.monotonic() + seconds
    while True:
        value = test()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.05)


def set_enabled(on):
    subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
         "variant:boolean:" + ("true" if on else "false")],
        check=True, stdout=subprocess.DEVNULL)


def start_program(env=None):
    program = subprocess.Popen([EXE], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    shown = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid),
                            "--name", "^Dialora$"], timeout=20, capture_output=True)
    check(shown.returncode == 0, "the dialog shows")
    return program


def mapped(program):
    with open("/proc/%d/maps" % program.pid) as maps:
        return maps.read()


def stop(program):
    program.terminate()
    try:
        program.wait(5)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "dialora":
            return app
    return None


def find(root, role, name=None):
    found = pyatspi.findDescendant(
        root, lambda a: a.getRole() == role and (name is None or a.name == name), True)
    return found


def states(accessible):
    return set(accessible.getState().getStates())


def related(accessible, kind):
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == kind:
            return [relation.getTarget(i) for i in range(relation.getNTargets())]
    return []


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def scenario_plain():
    program = start_program()
    time.sleep(1.0)
    maps = mapped(program)
    check("libglib-2.0" not in maps, "without an accessibility bus GLib is not loaded")
    check(not any(lib in maps for lib in BRIDGE_LIBRARIES), "without an accessibility bus no bridge is loaded")
    stop(program)


def scenario_deaf():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "deaf-bus")
        deaf = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        deaf.bind(path)
        deaf.listen(16)  # connections wait in the backlog, never read
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS="unix:path=" + path)
        program = start_program(env)
        time.sleep(1.0)
        maps = mapped(program)
        check(not any(lib in maps for lib in BRIDGE_LIBRARIES), "over a deaf bus nothing of the bridge is mapped")
        # The loop still answers: Escape ends the dialog at once.
        key("Escape")
        try:
            program.wait(5)
        except subprocess.TimeoutExpired:
            pass
        check(program.returncode == 0, "over a deaf bus the program still ends with Escape, status 0")
        if program.returncode is None:
            stop(program)
        deaf.close()


def scenario_off():
    set_enabled(False)
    program = start_program()
    time.sleep(1.5)
    maps = mapped(program)
    check(not any(lib in maps for lib in BRIDGE_LIBRARIES), "switched off, nothing of the bridge is mapped")
    check(application() is None, "switched off, the program is not on the desktop")
    # A screen reader that starts later switches it on.
    set_enabled(True)
    check(wait_until(application) is not None, "switched on later, the program appears")
    check("libatk-bridge-2.0" in mapped(program), "switched on, the bridge is loaded")
    stop(program)
    # The toolkits' common switch keeps it off, even with a reader running.
    program = start_program(dict(os.environ, NO_AT_BRIDGE="1"))
    time.sleep(1.5)
    check(not any(lib in mapped(program) for lib in BRIDGE_LIBRARIES), "NO_AT_BRIDGE=1 keeps the bridge out")
    stop(program)
    set_enabled(False)


def expect_records(seconds=10.0):
    def one():
        names = [n for n in os.listdir(RECORDS) if not n.startswith(".")]
        return names[0] if names else None
    name = wait_until(one, seconds)
    if not name:
        return None
    path = os.path.join(RECORDS, name)
    with open(path) as f:
        text = f.read().splitlines()
    os.remove(path)
    return text


def scenario_on():
    set_enabled(True)
    program = start_program()
    app = wait_until(application)
    check(app is not None, "the program is on the desktop as \"dialora\"")
    if app is None:
        stop(program)
        return
    dialog = wait_until(lambda: app.childCount == 1 and app[0])
    check(dialog is not None and dialog.getRole() == pyatspi.ROLE_DIALOG and dialog.name == "Dialora",
          "its one child is the dialog \"Dialora\"")
    check(pyatspi.STATE_ACTIVE in states(dialog), "the dialog is active")

    # The children in Tab order: the buttons first, the link last.
    roles = [c.getRole() for c in dialog]
    check(roles[:2] == [pyatspi.ROLE_PUSH_BUTTON] * 2 and roles[-1] == pyatspi.ROLE_LINK,
          "the dialog's children: %s" % [c.getRoleName() for c in dialog])
    ok = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK")
    cancel = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Cancel")
    check(ok is not None and pyatspi.STATE_IS_DEFAULT in states(ok), "OK is the default button")
    check(cancel is not None and pyatspi.STATE_IS_DEFAULT not in states(cancel), "Cancel is not the default")
    check(ok is not None and pyatspi.STATE_FOCUSED in states(ok), "OK has the focus")

    dials = [c for c in dialog if c.getRole() == pyatspi.ROLE_DIAL]
    check([d.name for d in dials] == ["Static Link Demo", "EditBox Link Demo", "ComboBox Link Demo"],
          "the dials are named by their group boxes: %s" % [d.name for d in dials])
    values = [d.queryValue() for d in dials]
    check([v.currentValue for v in values] == [225, 90, 45], "the dials' values are their angles")
    check(all(v.minimumValue == 0 and v.maximumValue == 359 and v.minimumIncrement == 1 for v in values),
          "the dials go from 0 to 359 by 1")
    labels = related(dials[0], pyatspi.RELATION_LABELLED_BY)
    check(len(labels) == 1 and labels[0].getRole() == pyatspi.ROLE_PANEL and labels[0].name == "Static Link Demo",
          "the first dial is labelled by its group box")
    described = related(dials[0], pyatspi.RELATION_DESCRIBED_BY)
    check(len(described) == 1 and described[0].getRole() == pyatspi.ROLE_LABEL and described[0].name == "225",
          "the first dial is described by its text")

    # Setting a dial's value turns it as the user does: its text follows.
    values[0].currentValue = 100
    check(wait_until(lambda: values[0].currentValue == 100), "the first dial takes the value 100")
    check(wait_until(lambda: described[0].name == "100"), "its text reads 100")
    entry = related(dials[1], pyatspi.RELATION_DESCRIBED_BY)
    check(len(entry) == 1 and entry[0].getRole() == pyatspi.ROLE_TEXT, "the second dial is described by the edit box")
    values[1].currentValue = 271.6
    check(wait_until(lambda: values[1].currentValue == 271), "the second dial takes 271")
    text = entry[0].queryText()
    check(wait_until(lambda: text.getText(0, -1) == "271"), "the edit box reads 271")
    # Typing through the edit box's text turns its dial.
    entry[0].queryEditableText().setTextContents("33")
    check(wait_until(lambda: values[1].currentValue == 33), "setting the edit box's text to 33 turns its dial")

    combo = find(dialog, pyatspi.ROLE_COMBO_BOX)
    items = [] if combo is None else [i.name for i in pyatspi.findAllDescendants(
        combo, lambda a: a.getRole() == pyatspi.ROLE_LIST_ITEM)]
    check(items[:3] == ["45", "90", "135"], "the combo box lists its items: %s" % items)

    link = find(dialog, pyatspi.ROLE_LINK)
    check(link is not None and link.name == "Check for new version or other free source codes.",
          "the link is named by its text")
    check(link is not None and link.description == TARGET, "the link's description is its target")
    check(link is not None and link.queryHyperlink().getURI(0) == TARGET, "the link's URI is its target")
    action = link.queryAction()
    check(action.nActions == 1 and action.getName(0) == "click", "the link's action is click")
    action.doAction(0)
    record = expect_records()
    check(record == [TARGET], "the link's action opens the target: %s" % record)

    # Focus follows Tab.
    key("Tab")
    check(wait_until(lambda: pyatspi.STATE_FOCUSED in states(cancel)), "Tab moves the focus to Cancel")
    check(pyatspi.STATE_FOCUSED not in states(ok), "OK no longer has it")

    # The About box is added as the application's child and goes again.
    key("alt+space")
    key("a")
    about = wait_until(lambda: app.childCount == 2 and app[1])
    check(about is not None and about.name == "About Dialora" and about.getRole() == pyatspi.ROLE_DIALOG,
          "the About box is the application's second child")
    if about is not None:
        check(find(about, pyatspi.ROLE_IMAGE) is not None, "the About box shows its picture as an image")
        check(wait_until(lambda: pyatspi.STATE_ACTIVE in states(about)), "the About box is active")
        check(pyatspi.STATE_ACTIVE not in states(dialog), "the main dialog is not")
    key("Escape")
    check(wait_until(lambda: app.childCount == 1), "the About box goes when closed")
    key("Escape")
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        pass
    check(program.returncode == 0, "the program ends with status 0")
    errors = program.stderr.read().decode(errors="replace") if program.stderr else ""
    check(errors == "", "the program wrote no errors: %s" % errors[:2000])
    if program.returncode is None:
        stop(program)


def main():
    scenario = sys.argv[1] if len(sys.argv) > 1 else "on"
    {"plain": scenario_plain, "deaf": scenario_deaf, "off": scenario_off, "on": scenario_on}[scenario]()
    if failures:
        print("%d checks failed in %s" % (len(failures), scenario))
        sys.exit(1)


if __name__ == "__main__":
    main()
