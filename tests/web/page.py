#!/usr/bin/python3
"""The web page in Debian's headless Chromium, driven through chromium-driver, with the ALSA
stand-in preloaded so that Chromium's Web MIDI reaches its virtual devices.

Usage: page.py CASE, one of the cases below. CTest provides ZENTRIX_WEB_PAGE, ZENTRIX_STANDIN,
ZENTRIX_CHECK, ZENTRIX_IMAGE and ZENTRIX_ARTEFACTS. The case real-sequencer runs in the VM test
with the kernel's sequencer instead of the stand-in; it needs only ZENTRIX_WEB_PAGE,
ZENTRIX_WEB_OUTPUT (the output to choose) and ZENTRIX_ARTEFACTS."""
import contextlib
import functools
import http.server
import json
import os
import pathlib
import signal
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

PAGE = pathlib.Path(os.environ["ZENTRIX_WEB_PAGE"]).resolve()
STANDIN = os.environ.get("ZENTRIX_STANDIN")
CHECK = os.environ.get("ZENTRIX_CHECK")
IMAGE = os.environ.get("ZENTRIX_IMAGE")
IMAGE_BYTES = os.path.getsize(IMAGE) if IMAGE else None
ARTEFACTS = pathlib.Path(os.environ["ZENTRIX_ARTEFACTS"])
PEDAL = "Vantorel MIDI 1"
UPDATE_SECONDS = 200    # a whole update from the page takes about 76 s
STATUS = "Update progress: "
UPDATE_NEEDS_OUTPUT = "The update button is available once an output device is selected in STEP1."
UPDATE_WHILE_RUNNING = "The update button is unavailable while an update runs."


class Failure(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failure(what)


class Browser:
    """One Chromium with a profile of its own, its MIDI through the stand-in's devices, or
    through the system's sequencer when no outputs are given."""

    def __init__(self, work, outputs=None, allow_midi=True, unplug_after=None, unplug_delay_ms=0, origin="file:///*"):
        self.work = pathlib.Path(work)
        self.capture = self.work / "capture"
        profile = self.work / "profile"
        (profile / "Default").mkdir(parents=True)
        if allow_midi:
            # The page opened from disk (or from the given origin) may use MIDI and SysEx without asking.
            allowed = {f"{origin},*": {"setting": 1}}
            preferences = {"profile": {"content_settings": {"exceptions": {"midi": allowed, "midi_sysex": allowed}}}}
            (profile / "Default" / "Preferences").write_text(json.dumps(preferences))

        # Chromium starts its processes from this wrapper, so each has the stand-in and its devices.
        environment = {} if outputs is None else {
            "LD_PRELOAD": STANDIN,
            "ZENTRIX_VMIDI_OUTPUTS": ",".join(outputs),
            "ZENTRIX_VMIDI_CAPTURE": str(self.capture),
        }
        if unplug_after is not None:
            environment["ZENTRIX_VMIDI_UNPLUG_AFTER_BYTES"] = str(unplug_after)
            environment["ZENTRIX_VMIDI_UNPLUG_DELAY_MS"] = str(unplug_delay_ms)
        wrapper = self.work / "chromium"
        wrapper.write_text("#!/bin/sh\n" + "".join(f"export {k}='{v}'\n" for k, v in environment.items())
                           + 'exec /usr/bin/chromium "$@"\n')
        wrapper.chmod(0o755)

        options = webdriver.ChromeOptions()
        options.binary_location = str(wrapper)
        for argument in ("--headless=new", "--no-sandbox", "--no-first-run", "--disable-gpu",
                         f"--user-data-dir={profile}", "--window-size=700,600"):
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)

    def open_page(self, seconds=20, address=None):
        """Opens the page, from disk unless an address is given; returns the seconds until its
        selector was usable."""
        started = time.monotonic()
        self.driver.get(address or PAGE.as_uri())
        self.wait_for(lambda: self.script("return document.body.dataset.ready === 'true' || !!document.getElementById('notice').textContent"),
                      "the page to start", seconds)
        return time.monotonic() - started

    def script(self, code, *args):
        return self.driver.execute_script(code, *args)

    def text(self, element_id):
        return self.script("return document.getElementById(arguments[0]).textContent", element_id)

    def wait_for(self, condition, what, seconds):
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline:
                raise Failure(f"timed out waiting for {what}")
            time.sleep(0.1)

    def choose(self, name):
        Select(self.driver.find_element("id", "output")).select_by_visible_text(name)

    def options(self):
        return self.script("return [...document.getElementById('output').options].map(o => o.textContent)")

    def button_colour(self):
        return self.script("return getComputedStyle(document.getElementById('update')).backgroundColor")

    def box(self):
        """The in-page box's title and message while it is open, else None."""
        if not self.script("return document.getElementById('box').open"):
            return None
        return self.text("box-title"), self.text("box-message")

    def status(self):
        return self.text("progress-label")

    def wait_for_status(self, status, seconds=UPDATE_SECONDS):
        self.wait_for(lambda: self.status() == STATUS + status, f"the status {status!r}", seconds)

    def wait_for_outcome(self, seconds=UPDATE_SECONDS):
        """Waits until the update has ended, however it ended; returns its status."""
        self.wait_for(lambda: self.status() not in (STATUS + "Uploading firmware", STATUS.strip()), "the update's outcome", seconds)
        return self.status()[len(STATUS):]

    def before_the_page(self, source):
        """Runs the script in every page this browser opens from now on, before the page's own."""
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def press(self, *keys):
        """Keys pressed where the keyboard's focus is, as a person would press them."""
        self.driver.switch_to.active_element.send_keys(*keys)

    def focused(self):
        """The id of the element that has the keyboard's focus."""
        return self.script("return document.activeElement.id")

    def click_update(self):
        self.driver.find_element("id", "update").click()

    def button_usable(self):
        return self.script("return !document.getElementById('update').disabled")

    def selected_output(self):
        return self.script("return document.getElementById('output').selectedOptions[0].textContent")

    def messages_at_the_pedal(self):
        return self.capture.read_text().count("\n") if self.capture.exists() else 0

    def screenshot(self, name):
        ARTEFACTS.mkdir(parents=True, exist_ok=True)
        self.driver.save_screenshot(str(ARTEFACTS / name))

    def failed(self, case):
        self.screenshot(f"web-{case}-failed.png")

    def quit(self):
        for entry in self.driver.get_log("browser"):
            print("chromium:", entry["level"], entry["message"][:300])
        self.driver.quit()


def check_capture(capture, *extra):
    result = subprocess.run([CHECK, "--capture", str(capture), "--image", IMAGE, "--device", PEDAL, *extra],
                            capture_output=True, text=True)
    print(result.stdout.strip())
    expect(result.returncode == 0, "the capture checker: " + (result.stdout + result.stderr).strip())
    return result.stdout


def texts_of_the_window():
    """The texts every desktop build shows, as the page must show them."""
    return {
        "description": "This software updater will update your Vantorel firmware to version 1.3.02 - R376",
        "step1": "STEP1", "step2": "STEP2", "output-label": "Select an output device:",
        "update": "update", "help-button": "Help", "progress-label": "Update progress:", "progress-text": "0%",
    }


def case_update(browser):
    """Opened from disk: the window's texts, the pedal chosen among two outputs, the whole image
    byte for byte and paced at the pedal, and the outcome."""
    seconds = browser.open_page()
    print(f"selector usable {seconds * 1000:.0f} ms after opening the page")
    expect(browser.driver.title == "Vantorel version 1.3.02 - R376", f"title {browser.driver.title!r}")
    for element_id, text in texts_of_the_window().items():
        expect(browser.text(element_id) == text, f"{element_id} shows {browser.text(element_id)!r}")
    expect(browser.options() == ["(Disconnected)", "Synth", PEDAL], f"the selector lists {browser.options()}")
    red = browser.button_colour()
    expect(browser.script("return document.getElementById('update').disabled"), "the update button is enabled without an output")

    # The help: shown and hidden by its button, the window's 22 lines.
    expect(browser.script("return document.getElementById('help').hidden"), "the help is shown at start")
    browser.driver.find_element("id", "help-button").click()
    help_text = browser.text("help-text")
    expect(not browser.script("return document.getElementById('help').hidden"), "the help button shows no help")
    expect(help_text.count("\n") == 22 and help_text.startswith("Firmware Update Procedure. \n")
           and help_text.endswith(" - Please quit any MIDI related application on your PC or Mac.\n"), "the help text differs")
    browser.screenshot("web-page-help.png")
    browser.driver.find_element("id", "help-button").click()
    expect(browser.script("return document.getElementById('help').hidden"), "the help button does not hide the help")

    browser.choose(PEDAL)
    expect(browser.button_colour() != red, "the update button stays red with the pedal chosen")
    expect(browser.button_colour() == "rgb(126, 191, 126)", f"the update button is {browser.button_colour()}")
    expect(red == "rgb(255, 126, 126)", f"the update button without an output is {red}")
    browser.driver.find_element("id", "update").click()
    browser.wait_for(lambda: browser.status() == "Update progress: Uploading firmware", "the upload to start", 10)
    expect(browser.script("return document.getElementById('output').disabled"), "the selector can be changed during the update")
    browser.screenshot("web-page-uploading.png")
    browser.wait_for_status("Update completed")
    expect(browser.text("progress-text") == "100%", f"the bar shows {browser.text('progress-text')}")
    expect(browser.box() is None, f"a box after a completed update: {browser.box()}")
    expect(not browser.script("return document.getElementById('update').disabled"), "the update button stays disabled")
    browser.screenshot("web-page-completed.png")
    check_capture(browser.capture, "--mode", "normal", "--pedal")


def leaving_asks(browser):
    """Whether the page would have the browser ask before closing or reloading it. (The driver
    answers the browser's question itself, so the test asks the page: a cancelled beforeunload.)"""
    return browser.script("const e = new Event('beforeunload', { cancelable: true }); window.dispatchEvent(e); return e.defaultPrevented")


def case_unplug(browser):
    """The pedal pulled out mid-update: the window's status and box, and whole messages only.
    Leaving the page asks first while the update runs, and only then."""
    browser.open_page()
    expect(not leaving_asks(browser), "leaving the page asks before any update")
    browser.choose(PEDAL)
    browser.driver.find_element("id", "update").click()
    browser.wait_for(lambda: browser.status() == "Update progress: Uploading firmware", "the upload to start", 10)
    expect(leaving_asks(browser), "leaving the page during the update does not ask")
    browser.wait_for_status("Update failed: the output device was disconnected", 60)
    expect(browser.box() == ("Update failed",
                             "The update did not complete: the output device was disconnected. The pedal may hold only part of the firmware.\n\n"
                             "Reconnect the pedal, bring it into update mode again, restart Zentrix and update again."),
           f"the box: {browser.box()}")
    browser.screenshot("web-page-device-lost.png")
    # The box has the keyboard's focus; closed by Return, it gives it to the selector, since the
    # update button it came from can no longer take it.
    expect(browser.focused() == "box-ok", f"the box's OK button has no focus, {browser.focused()!r} has")
    browser.press(Keys.RETURN)
    browser.wait_for(lambda: browser.box() is None, "the box to close", 5)
    expect(browser.focused() == "output", f"the closed box gives the focus to {browser.focused()!r}")
    expect(not leaving_asks(browser), "leaving the page asks after the update has ended")
    expect(browser.script("return document.getElementById('output').selectedOptions[0].textContent") == "(Disconnected)",
           "the selector still shows the lost device")
    expect(browser.script("return document.getElementById('update').disabled"), "the update button is enabled after the loss")
    time.sleep(1)
    lines = browser.capture.read_text().count("\n")
    expect(0 < lines < 1031, f"{lines} messages reached the device")
    check_capture(browser.capture, "--mode", "normal", "--prefix")


def case_refused(browser):
    """No permission for MIDI: a text that says how to allow it, and nothing to press."""
    browser.open_page()
    notice = browser.text("notice")
    print("notice:", notice)
    expect("permission was refused" in notice and "Allow" in notice and "reload" in notice, f"the notice: {notice!r}")
    expect(browser.script("return document.getElementById('output').disabled && document.getElementById('update').disabled"),
           "the selector or the update button can be used")
    expect(not browser.capture.exists(), "something was sent")


SERVED_PORT = 8765
CSP_PORT = 8766
# A host's policy that lets the page's inline scripts run but allows no worker made from a blob: address.
NO_BLOB_WORKERS = "worker-src 'self'"


@contextlib.contextmanager
def serving(port, headers=None):
    """The page's folder served on localhost at the port (0: a free one), every answer with the
    given headers; yields the page's address."""
    class Handler(http.server.SimpleHTTPRequestHandler):
        def end_headers(self):
            for name, value in (headers or {}).items():
                self.send_header(name, value)
            super().end_headers()

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=str(PAGE.parent)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/{PAGE.name}"
    finally:
        server.shutdown()
        server.server_close()


def case_served(browser):
    """Served by a web server (Chrome allows SysEx to HTTPS and to localhost alike), the page
    works as it does from disk: it starts, lists the outputs and sends the first messages."""
    with serving(SERVED_PORT) as address:
        browser.open_page(address=address)
        expect(browser.script("return location.protocol") == "http:", "the page was not served")
        expect(browser.options() == ["(Disconnected)", PEDAL], f"the selector lists {browser.options()}")
        browser.choose(PEDAL)
        browser.click_update()
        browser.wait_for(lambda: browser.messages_at_the_pedal() >= 3, "the first messages at the pedal", 10)


def case_served_without_blob_workers(browser):
    """Served by a host whose Content-Security-Policy refuses the page's pacing worker (it is made
    from a blob: address): the page's own clock paces the whole update instead, byte for byte and
    with every pause whole at the pedal."""
    browser.before_the_page("window.refusedByPolicy = []; document.addEventListener('securitypolicyviolation', "
                            "(e) => window.refusedByPolicy.push(e.effectiveDirective))")
    with serving(CSP_PORT, {"Content-Security-Policy": NO_BLOB_WORKERS}) as address:
        browser.open_page(address=address)
        browser.choose(PEDAL)
        started = time.monotonic()
        browser.click_update()
        browser.wait_for(lambda: browser.messages_at_the_pedal() >= 3, "the first messages at the pedal", 10)
        outcome = browser.wait_for_outcome()
        print(f"the update took {time.monotonic() - started:.1f} s from the click to its outcome")
        refused = browser.script("return window.refusedByPolicy")
    print("refused by the host's policy:", refused)
    expect("worker-src" in refused, "the host's policy did not refuse the pacing worker")
    expect(outcome == "Update completed", f"the update ended with {outcome!r} after {browser.messages_at_the_pedal()} messages")
    expect(browser.box() is None, f"a box after a completed update: {browser.box()}")
    expect(not leaving_asks(browser), "leaving the page asks after the update has ended")
    check_capture(browser.capture, "--mode", "normal", "--pedal")


def case_no_web_midi(browser):
    """A browser without Web MIDI (Safari): a text names the browsers that have it and the
    desktop programs, and nothing can be pressed."""
    browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": "delete Navigator.prototype.requestMIDIAccess"})
    browser.open_page()
    notice = browser.text("notice")
    print("notice:", notice)
    expect(notice.startswith("This browser cannot send MIDI to the pedal: it has no Web MIDI.")
           and "Chrome" in notice and "Edge" in notice and "Linux or Windows" in notice, f"the notice: {notice!r}")
    expect(browser.script("return document.getElementById('output').disabled && document.getElementById('update').disabled"),
           "the selector or the update button can be used")


def case_no_outputs(browser):
    """No MIDI output: the selector has only "(Disconnected)", the button stays red, a text says why."""
    browser.open_page()
    expect(browser.options() == ["(Disconnected)"], f"the selector lists {browser.options()}")
    expect(browser.script("return document.getElementById('update').disabled"), "the update button is enabled")
    notice = browser.text("notice")
    expect(notice.startswith("No MIDI output found."), f"the notice: {notice!r}")


def case_lock_refused(browser):
    """The browser refuses the lock that keeps one update at a time: the page answers as it does
    while another page updates, sends nothing, and its button answers again the next time."""
    browser.before_the_page("LockManager.prototype.request = () => "
                            "Promise.reject(new DOMException('The lock was refused.', 'SecurityError'))")
    browser.open_page()
    browser.choose(PEDAL)
    for attempt in ("first", "second"):
        browser.click_update()
        browser.wait_for(lambda: browser.box() is not None, f"the box after the {attempt} click", 10)
        title, message = browser.box()
        expect(title == "Update not started" and message.startswith("Another Zentrix page is updating a pedal."),
               f"the box after the {attempt} click: {browser.box()}")
        expect(browser.button_usable(), f"the update button stays disabled after the {attempt} click")
        expect(not leaving_asks(browser), f"leaving the page asks after the {attempt} click")
        browser.driver.find_element("id", "box-ok").click()
        browser.wait_for(lambda: browser.box() is None, "the box to close", 5)
        expect(browser.focused() == "update", f"the closed box gives the focus to {browser.focused()!r}")
    expect(browser.messages_at_the_pedal() == 0, f"{browser.messages_at_the_pedal()} messages were sent")


def case_restart_after_last_message(browser):
    """The pedal restarts, and so leaves the system's device list, 15 ms after it has taken the
    last message, inside that message's pause (13 ms and the page's 10): the update completed, at
    100 % and without a box, the whole image at the pedal; the pedal gone since is no longer
    chosen. (The page claims no success for a departure heard within 10 ms of the last send,
    which may be one from before it, as the desktop program claims none.)"""
    browser.open_page()
    browser.choose(PEDAL)
    browser.click_update()
    outcome = browser.wait_for_outcome()
    expect(outcome == "Update completed", f"the update ended with {outcome!r}, the box {browser.box()}")
    expect(browser.text("progress-text") == "100%", f"the bar shows {browser.text('progress-text')}")
    expect(browser.box() is None, f"a box after a completed update: {browser.box()}")
    expect(not leaving_asks(browser), "leaving the page asks after the update has ended")
    browser.wait_for(lambda: browser.selected_output() == "(Disconnected)", "the gone pedal to leave the selector", 5)
    expect(not browser.button_usable(), "the update button is enabled with the pedal gone")
    check_capture(browser.capture, "--mode", "normal", "--pedal")


def case_background_and_second_tab(browser):
    """The update goes on in a hidden tab, paced as in the foreground, until the pedal goes away;
    a second tab of the page cannot start an update of its own meanwhile."""
    browser.open_page()
    browser.choose(PEDAL)
    first = browser.driver.current_window_handle
    browser.script("window.hiddenAt = []; document.addEventListener('visibilitychange', () => "
                   "window.hiddenAt.push([document.visibilityState, performance.now()]))")
    browser.driver.find_element("id", "update").click()
    browser.wait_for(lambda: browser.status() == "Update progress: Uploading firmware", "the upload to start", 10)

    # A second tab in front hides the first.
    browser.driver.switch_to.new_window("tab")
    browser.open_page()
    browser.choose(PEDAL)
    browser.driver.find_element("id", "update").click()
    browser.wait_for(lambda: browser.box() is not None, "the second tab's box", 10)
    print("second tab:", browser.box())
    expect(browser.box()[1].startswith("Another Zentrix page is updating a pedal."), f"the box: {browser.box()}")
    browser.screenshot("web-page-second-tab.png")

    # In front of the second tab until the pedal goes away after 60000 bytes: the hidden tab
    # paced its sends and hears of the loss as the foreground one does.
    time.sleep(30)
    browser.driver.switch_to.window(first)
    hidden = browser.script("return window.hiddenAt")
    print("visibility changes of the first tab:", hidden)
    expect(hidden and hidden[0][0] == "hidden", "the first tab was never hidden")
    browser.wait_for_status("Update failed: the output device was disconnected", 10)
    expect(browser.box() is not None and browser.box()[0] == "Update failed", f"the first tab's box: {browser.box()}")
    messages = browser.capture.read_text().count("\n")
    expect(300 < messages < 1031, f"{messages} messages reached the device")
    check_capture(browser.capture, "--mode", "normal", "--prefix")


def case_real_sequencer(browser):
    """In the VM: the whole update through the kernel's sequencer to the output named by
    ZENTRIX_WEB_OUTPUT; what reached the device is judged outside, from its rawmidi node."""
    seconds = browser.open_page(120)
    output = os.environ["ZENTRIX_WEB_OUTPUT"]
    print(f"selector usable {seconds * 1000:.0f} ms after opening the page; outputs {browser.options()[1:]}")
    browser.choose(output)
    started = time.monotonic()
    browser.driver.find_element("id", "update").click()
    browser.wait_for_status("Update completed", 600)
    print(f"the update took {time.monotonic() - started:.1f} s from the click to its outcome")
    expect(browser.box() is None, f"a box after the update: {browser.box()}")


def case_keyboard_only(browser):
    """The whole update from the keyboard alone: Tab runs the selector, the update button and
    Help in that order, the arrow keys choose the pedal, Space shows the help, Return starts the
    update. A screen reader hears why the button cannot be used, the bar's value and text, and
    each status once, through the polite live region."""
    browser.open_page()
    browser.script("window.heard = []; new MutationObserver(() => window.heard.push(document.getElementById('status').textContent))"
                   ".observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true })")
    expect(browser.text("update-why") == UPDATE_NEEDS_OUTPUT, f"the disabled button says {browser.text('update-why')!r}")
    browser.press(Keys.TAB)
    expect(browser.focused() == "output", f"the first Tab reaches {browser.focused()!r}")
    browser.press(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
    expect(browser.selected_output() == PEDAL, f"the arrow keys chose {browser.selected_output()!r}")
    expect(browser.button_usable(), "the update button stays disabled with the pedal chosen")
    order = [browser.focused()]
    for _ in range(2):
        browser.press(Keys.TAB)
        order.append(browser.focused())
    expect(order == ["output", "update", "help-button"], f"Tab runs {order}")
    browser.press(Keys.SPACE)
    expect(not browser.script("return document.getElementById('help').hidden")
           and browser.script("return document.getElementById('help-button').getAttribute('aria-expanded')") == "true",
           "Space on Help does not show the help, or does not say so")
    browser.press(Keys.SPACE)
    browser.press(Keys.SHIFT + Keys.TAB)
    expect(browser.focused() == "update", f"Shift+Tab from Help reaches {browser.focused()!r}")

    browser.press(Keys.RETURN)
    browser.wait_for(lambda: browser.status() == STATUS + "Uploading firmware", "the upload to start", 10)
    expect(browser.text("update-why") == UPDATE_WHILE_RUNNING,
           "the button does not say that an update runs")
    browser.wait_for_status("Update completed")
    expect(browser.script("return document.getElementById('progress').getAttribute('aria-valuetext')") == "100%, Update completed",
           "the bar's value and text for a screen reader")
    heard = browser.script("return window.heard")
    expect(heard == ["Uploading firmware", "Update completed"], f"the live region told {heard}")
    check_capture(browser.capture, "--mode", "normal", "--pedal")


# axe-core from npm (scripts/install-dependencies web-tests), the rules of WCAG 2.1 levels A and AA.
def first_messages_bytes(count):
    """The length of the image's first count messages."""
    data = pathlib.Path(IMAGE).read_bytes()
    end = -1
    for _ in range(count):
        end = data.index(0xF7, end + 1)
    return end + 1


SHORT_IMAGE_BYTES = first_messages_bytes(3) if IMAGE else None
AXE = pathlib.Path(__file__).resolve().parent / "node_modules/axe-core/axe.min.js"
WCAG_21_AA = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]


def audit(browser, state, findings):
    """axe-core's WCAG 2.1 A/AA violations on the page as it is now, added to findings by state."""
    if not browser.script("return typeof axe !== 'undefined'"):
        browser.script(AXE.read_text())
    result, unsure = browser.script(
        "const found = (list) => list.map(v => [v.id, v.impact, v.nodes.map(n => n.target.join(' '))]);"
        "return axe.run(document, { runOnly: { type: 'tag', values: arguments[0] } })"
        ".then(r => [found(r.violations), found(r.incomplete)])", WCAG_21_AA)
    print(f"{state}: {len(result)} violations", *(f"\n  {rule} ({impact}): {nodes}" for rule, impact, nodes in result))
    # What axe cannot decide alone (text over the progress bar's fill), for a person to judge.
    for rule, _, nodes in unsure:
        print(f"  to review: {rule}: {nodes}")
    findings.extend((state, rule) for rule, _, _ in result)


def case_accessibility_audit(browser):
    """axe-core in each of the page's states: start, help shown, output chosen, running,
    completed, lost, each notice and each box. No violation of WCAG 2.1 A/AA anywhere."""
    findings = []
    browser.open_page()
    audit(browser, "start", findings)
    browser.driver.find_element("id", "help-button").click()
    audit(browser, "help shown", findings)
    browser.driver.find_element("id", "help-button").click()
    browser.choose(PEDAL)
    audit(browser, "output chosen", findings)

    # A short update first (the image's first three messages, so that the audit need not wait a
    # whole update for "completed"), then the whole image, which the stand-in cuts off.
    whole = browser.script("const whole = image; image = image.subarray(0, " + str(SHORT_IMAGE_BYTES) + "); return whole.length")
    browser.click_update()
    browser.wait_for_status("Update completed", 30)
    audit(browser, "completed", findings)
    browser.script("image = decodeImage()")
    expect(browser.script("return image.length") == whole, "the whole image is not back")
    browser.click_update()
    browser.wait_for(lambda: browser.status() == STATUS + "Uploading firmware", "the upload to start", 10)
    audit(browser, "running", findings)
    browser.wait_for_status("Update failed: the output device was disconnected", 60)
    audit(browser, "lost, with its box", findings)
    browser.driver.find_element("id", "box-ok").click()

    # The notices and boxes the page shows elsewhere, shown here through the page's own functions.
    for name in ("noWebMidi", "firefoxFromDisk", "refused", "firefoxRefused", "noMidi", "noOutputs"):
        browser.script("showNotice(pageTexts[arguments[0]])", name)
        audit(browser, f"notice {name}", findings)
    browser.script("showNotice('')")
    for name, show in (("select an output first", "showBox('', texts.selectOutputFirst)"),
                       ("another page updates", "showBox(pageTexts.otherPageTitle, pageTexts.otherPage)")):
        browser.script(show)
        audit(browser, f"box {name}", findings)
        browser.driver.find_element("id", "box-ok").click()
    expect(not findings, f"{len(findings)} WCAG 2.1 A/AA violations: {findings}")


CASES = {
    "update": (case_update, {"outputs": ["Synth", PEDAL]}),
    "unplug": (case_unplug, {"outputs": [PEDAL], "unplug_after": 40000}),
    "refused": (case_refused, {"outputs": [PEDAL], "allow_midi": False}),
    "no-outputs": (case_no_outputs, {"outputs": []}),
    "no-web-midi": (case_no_web_midi, {"outputs": [PEDAL]}),
    "served": (case_served, {"outputs": [PEDAL], "origin": f"http://127.0.0.1:{SERVED_PORT}"}),
    "served-without-blob-workers": (case_served_without_blob_workers,
                                    {"outputs": [PEDAL], "origin": f"http://127.0.0.1:{CSP_PORT}"}),
    "lock-refused": (case_lock_refused, {"outputs": [PEDAL]}),
    "keyboard-only": (case_keyboard_only, {"outputs": ["Synth", PEDAL]}),
    "accessibility-audit": (case_accessibility_audit, {"outputs": ["Synth", PEDAL], "unplug_after": 40000}),
    # The stand-in delivers the message that reaches the count whole, then unplugs the device.
    "restart-after-last-message": (case_restart_after_last_message,
                                   {"outputs": [PEDAL], "unplug_after": IMAGE_BYTES, "unplug_delay_ms": 15}),
    "background-and-second-tab": (case_background_and_second_tab, {"outputs": [PEDAL], "unplug_after": 60000}),
    "real-sequencer": (case_real_sequencer, {}),
}


def run(cases, browser_class):
    """Runs the case named on the command line in a fresh browser of the class; its exit code."""
    if len(sys.argv) != 2 or sys.argv[1] not in cases:
        sys.exit(f"usage: {sys.argv[0]} {'|'.join(cases)}")
    case, settings = cases[sys.argv[1]]
    # A CTest timeout's SIGTERM ends the case through its cleanup too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    with tempfile.TemporaryDirectory() as work:
        browser = browser_class(work, **settings)
        try:
            case(browser)
        except Failure as failure:
            browser.failed(sys.argv[1])
            print("FAIL:", failure, file=sys.stderr)
            return 1
        finally:
            browser.quit()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(run(CASES, Browser))
