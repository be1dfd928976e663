"""As a screen reader does through AT-SPI: find kivrolen, find the summary button of
a record by its name, copy its password from its pop-up menu, press it, and read the
User Name of the detail pages it opens."""
import subprocess
import sys
import time

import pyatspi


def wait_for(what, find, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.25)
    sys.exit(f"not found within {seconds} s: {what}")


def walk(accessible):
    yield accessible
    for child in accessible:
        if child is not None:
            yield from walk(child)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and "kivrolen" in (app.name or "").lower():
            return app
    return None


def first(app, test):
    for accessible in walk(app):
        try:
            if test(accessible):
                return accessible
        except Exception:  # an object that went away while the tree was read
            continue
    return None


app = wait_for("the kivrolen application", application)
frame = wait_for("the main window", lambda: next((w for w in app if w is not None), None))
if frame.getRole() != pyatspi.ROLE_FRAME or not frame.name.startswith("Kivrolen - "):
    sys.exit(f'the main window is a {frame.getRoleName()} named "{frame.name}"')
name = "Deutsche Bank Online, Online, anna"
button = wait_for(
    f'a push button "{name}"',
    lambda: first(app, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == name),
)
action = button.queryAction()
names = [action.getName(i).lower() for i in range(action.nActions)]
if "press" not in names:
    sys.exit(f"the summary button has no Press action: {names}")
print(f'found "{button.name}" with actions {names}')

# The pop-up menu, as Shift+F10 opens it; its "Copy &Password" chosen from the
# keyboard puts Password 1 on the clipboard. (Pop-up menus are not children of the
# application; a screen reader follows them by their focus.)
action.doAction(names.index("showmenu"))
time.sleep(1)
pyatspi.Registry.generateKeyboardEvent(ord("p"), None, pyatspi.KEY_SYM)


def clipboard():
    run = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True)
    return run.stdout if run.returncode == 0 and run.stdout else None


copied = wait_for("the copied password on the clipboard", clipboard, 10)
if copied != "s3cret":
    sys.exit(f'the clipboard holds "{copied}", not the password')
print("Copy Password put the password on the clipboard")

action.doAction(names.index("press"))

pages = wait_for(
    'the window "Detail Pages"',
    lambda: next((w for w in app if w is not None and w.name == "Detail Pages"), None),
)
user = wait_for(
    "the left page's User Name",
    lambda: first(
        pages,
        lambda a: a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
        and a.name == "User Name"
        and a.description == "left page",
    ),
)
text = user.queryText().getText(0, -1)
if text != "anna":
    sys.exit(f'the User Name reads "{text}", not "anna"')
print('the detail pages read User Name "anna"')
