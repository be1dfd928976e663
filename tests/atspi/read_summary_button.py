"""As a screen reader does through AT-SPI: find kivrolen, find the summary button of
a record by its name, press it, and read the User Name of the detail pages it opens."""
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
