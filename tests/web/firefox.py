#!/usr/bin/python3
"""The web page in Debian's headless Firefox ESR, driven through Firefox's own WebDriver BiDi
(no geckodriver), with the ALSA stand-in preloaded into Firefox so that its Web MIDI reaches the
stand-in's devices.

Usage: firefox.py CASE, one of the cases below, with the environment page.py takes."""
import asyncio
import base64
import contextlib
import ctypes
import json
import os
import pathlib
import re
import signal
import subprocess
import sys
import tempfile
import time

import websockets

from page import ARTEFACTS, PAGE, PEDAL, STANDIN, STATUS, UPDATE_SECONDS, Failure, check_capture, expect, first_messages_bytes, run, serving

FIREFOX = "/usr/bin/firefox-esr"
STARTUP_SECONDS = 60
LISTENING = re.compile(r"WebDriver BiDi listening on (ws://\S+)")

# The test profile. Web MIDI without Firefox's site-permission add-on, and its question answered
# at once: allowed, or refused when MIDI is not allowed. Nothing else: no first-run pages, no
# updates, telemetry or studies, and no connection anywhere but to this computer (a proxy that is
# not there takes whatever slips through; Firefox never sends 127.0.0.1 through a proxy).
def preferences(allow_midi):
    return {
        "dom.webmidi.gated": False,
        "midi.prompt.testing": True,
        "media.navigator.permission.disabled": allow_midi,
        "browser.shell.checkDefaultBrowser": False,
        "browser.startup.homepage_override.mstone": "ignore",
        "browser.startup.page": 0,
        "browser.aboutwelcome.enabled": False,
        "app.update.disabledForTesting": True,
        "app.normandy.enabled": False,
        "messaging-system.rsexperimentloader.enabled": False,
        "services.settings.server": "data:,#remote-settings-dummy/v1",
        "datareporting.policy.dataSubmissionEnabled": False,
        "datareporting.healthreport.uploadEnabled": False,
        "toolkit.telemetry.reportingpolicy.firstRun": False,
        "extensions.update.enabled": False,
        "extensions.systemAddon.update.enabled": False,
        "media.gmp-manager.updateEnabled": False,
        "media.gmp-provider.enabled": False,
        "browser.safebrowsing.malware.enabled": False,
        "browser.safebrowsing.phishing.enabled": False,
        "browser.safebrowsing.downloads.enabled": False,
        "browser.safebrowsing.blockedURIs.enabled": False,
        "network.captive-portal-service.enabled": False,
        "network.connectivity-service.enabled": False,
        "network.dns.disablePrefetch": True,
        "network.prefetch-next": False,
        "network.http.speculative-parallel-limit": 0,
        "network.trr.mode": 5,
        "network.proxy.type": 1,
        "network.proxy.http": "127.0.0.1",
        "network.proxy.http_port": 9,
        "network.proxy.ssl": "127.0.0.1",
        "network.proxy.ssl_port": 9,
        "network.proxy.failover_direct": False,
    }


def die_with_parent():
    """In the child before Firefox starts: Firefox is killed when this script dies, however it
    dies (a CTest timeout kills the script alone)."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)   # PR_SET_PDEATHSIG


def crash_helpers(pid):
    """The crash helper that the Firefox of that id started: it leaves Firefox's process group
    and names Firefox's id first on its command line."""
    helpers = []
    for cmdline in pathlib.Path("/proc").glob("[0-9]*/cmdline"):
        with contextlib.suppress(OSError):
            words = cmdline.read_bytes().split(b"\0")
            if words[0].endswith(b"/crashhelper") and words[1:2] == [str(pid).encode()]:
                helpers.append(int(cmdline.parent.name))
    return helpers


class Browser:
    """One headless Firefox with a profile of its own in a temporary folder, its MIDI through the
    stand-in's devices, spoken to over WebDriver BiDi on a port the system chose."""

    def __init__(self, work, outputs, allow_midi=True, unplug_after=None, replug_as=None):
        self.work = pathlib.Path(work)
        self.capture = self.work / "capture"
        self.log = self.work / "firefox.log"
        profile = self.work / "profile"
        profile.mkdir()
        (profile / "user.js").write_text("".join(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n"
                                                 for name, value in preferences(allow_midi).items()))
        (self.work / "home").mkdir()

        # Firefox's parent process does the MIDI; its content processes inherit the same. As in
        # Firefox's own test runs, it connects to this computer alone and honours the profile's
        # dummy address of its remote settings.
        environment = dict(os.environ, HOME=str(self.work / "home"), MOZ_CRASHREPORTER_DISABLE="1",
                           MOZ_DISABLE_NONLOCAL_CONNECTIONS="1",
                           LD_PRELOAD=STANDIN, ZENTRIX_VMIDI_OUTPUTS=",".join(outputs),
                           ZENTRIX_VMIDI_CAPTURE=str(self.capture))
        if unplug_after is not None:
            environment["ZENTRIX_VMIDI_UNPLUG_AFTER_BYTES"] = str(unplug_after)
        if replug_as is not None:
            environment["ZENTRIX_VMIDI_REPLUG_AS"] = replug_as

        # A process group of its own, so that quit() ends Firefox's child processes with it.
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(
                [FIREFOX, "--headless", "--no-remote", "--profile", str(profile), "--remote-debugging-port=0"],
                env=environment, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                start_new_session=True, preexec_fn=die_with_parent)
        # The client's loop runs only inside each call; websockets takes it as the current one.
        self.loop = asyncio.new_event_loop()
        asyncio.set_event_loop(self.loop)
        self.socket = None
        self.last_id = 0
        self.console = []
        try:
            address = self.wait_for(self.listening, "Firefox's WebDriver BiDi", STARTUP_SECONDS).group(1)
            self.socket = self.loop.run_until_complete(websockets.connect(address + "/session", max_size=None))
            self.command("session.new", capabilities={})
            self.command("session.subscribe", events=["log.entryAdded"])
            self.context = self.command("browsingContext.getTree")["contexts"][0]["context"]
        except BaseException:
            self.quit()
            raise

    def listening(self):
        """The address Firefox's WebDriver BiDi listens on, once it says so."""
        expect(self.process.poll() is None, "Firefox ended at its start:\n" + self.log_tail())
        return LISTENING.search(self.log.read_text(errors="replace"))

    def log_tail(self, lines=20):
        return "\n".join(self.log.read_text(errors="replace").splitlines()[-lines:])

    def command(self, method, **params):
        """Sends one BiDi command and returns its result; events that come meanwhile are kept."""
        self.last_id += 1
        return self.loop.run_until_complete(self._command(self.last_id, method, params))

    async def _command(self, command_id, method, params):
        try:
            await self.socket.send(json.dumps({"id": command_id, "method": method, "params": params}))
            while True:
                answer = json.loads(await self.socket.recv())
                if answer.get("type") == "event" and answer["method"] == "log.entryAdded":
                    self.console.append(answer["params"])
                elif answer.get("id") == command_id:
                    break
        except websockets.ConnectionClosed:
            raise Failure(f"{method}: Firefox closed its WebDriver BiDi connection: it crashed or quit") from None
        if answer["type"] == "error":
            raise Failure(f"{method}: {answer['error']}: {answer.get('message')}")
        return answer["result"]

    def open_page(self, address=None, seconds=20):
        """Opens the page, from disk unless an address is given, and waits until it has started."""
        self.command("browsingContext.navigate", context=self.context, url=address or PAGE.as_uri(), wait="complete")
        self.wait_for(lambda: self.script("return document.body.dataset.ready === 'true' || !!document.getElementById('notice').textContent"),
                      "the page to start", seconds)

    def script(self, body):
        """Runs a function body in the page (awaited if it returns a promise); returns its value
        through JSON."""
        result = self.command("script.evaluate", expression=f"(async () => {{ {body} }})().then(JSON.stringify)",
                              target={"context": self.context}, awaitPromise=True)
        if result["type"] == "exception":
            raise Failure(f"the page's script failed: {result['exceptionDetails']['text']}")
        return json.loads(result["result"]["value"]) if result["result"]["type"] == "string" else None

    def text(self, element_id):
        return self.script(f"return document.getElementById({json.dumps(element_id)}).textContent")

    def wait_for(self, condition, what, seconds):
        deadline = time.monotonic() + seconds
        while not (result := condition()):
            if time.monotonic() > deadline:
                raise Failure(f"timed out waiting for {what}")
            time.sleep(0.1)
        return result

    def options(self):
        return self.script("return [...document.getElementById('output').options].map(o => o.textContent)")

    def choose(self, name):
        """Chooses the output of that name in the selector, as a person's choice does."""
        chosen = self.script(f"""const select = document.getElementById('output');
            const option = [...select.options].find(o => o.textContent.split(':')[0] === {json.dumps(name)});
            if (!option || select.disabled) return false;
            select.value = option.value;
            select.dispatchEvent(new Event('input', {{ bubbles: true }}));
            select.dispatchEvent(new Event('change', {{ bubbles: true }}));
            return true""")
        expect(chosen, f"{name} cannot be chosen among {self.options()}")

    def click(self, element_id):
        """A click of the mouse in the middle of the element."""
        element = self.command("script.evaluate", expression=f"document.getElementById({json.dumps(element_id)})",
                               target={"context": self.context}, awaitPromise=False)["result"]
        self.command("input.performActions", context=self.context, actions=[{
            "type": "pointer", "id": "mouse", "actions": [
                {"type": "pointerMove", "x": 0, "y": 0, "origin": {"type": "element", "element": {"sharedId": element["sharedId"]}}},
                {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}])

    def click_update(self):
        self.click("update")

    def disabled(self, element_id):
        return self.script(f"return document.getElementById({json.dumps(element_id)}).disabled")

    def status(self):
        return self.text("progress-label")

    def wait_for_status(self, status, seconds=UPDATE_SECONDS):
        self.wait_for(lambda: self.status() == STATUS + status, f"the status {status!r}", seconds)

    def box(self):
        """The in-page box's title and message while it is open, else None."""
        if not self.script("return document.getElementById('box').open"):
            return None
        return self.text("box-title"), self.text("box-message")

    def messages_at_the_pedal(self):
        return self.capture.read_text().count("\n") if self.capture.exists() else 0

    def screenshot(self, name):
        ARTEFACTS.mkdir(parents=True, exist_ok=True)
        data = self.command("browsingContext.captureScreenshot", context=self.context)["data"]
        (ARTEFACTS / name).write_bytes(base64.b64decode(data))

    def failed(self, case):
        with contextlib.suppress(Failure):
            self.screenshot(f"firefox-{case}-failed.png")
        print("Firefox's output, its end:", self.log_tail(), sep="\n")

    def quit(self):
        """Ends Firefox and every process it started, whatever state it is in."""
        for entry in self.console:
            print("firefox:", entry["level"], entry["text"][:300])
        with contextlib.suppress(Exception):
            self.loop.run_until_complete(asyncio.wait_for(self.socket.close(), 5))
        # Its process group (Firefox and its child processes) and its crash helper, by their ids.
        for pid in [-self.process.pid, *crash_helpers(self.process.pid)]:
            with contextlib.suppress(ProcessLookupError):
                os.kill(pid, signal.SIGKILL)
        self.process.wait()
        # Until the group has gone, so that nothing of Firefox's still holds its profile.
        with contextlib.suppress(Failure, ProcessLookupError):
            self.wait_for(lambda: os.killpg(self.process.pid, 0), "Firefox's processes to end", 10)


def case_update(browser):
    """Served from this computer's web server: the pedal chosen among two outputs, the whole
    image byte for byte and paced at the pedal, and the outcome."""
    with serving(0) as address:
        browser.open_page(address)
        # Firefox names an ALSA port "client:port client-number:port-number".
        outputs = [o.split(":")[0] for o in browser.options()]
        expect(outputs == ["(Disconnected)", "Synth", PEDAL], f"the selector lists {browser.options()}")
        expect(browser.disabled("update"), "the update button is enabled without an output")
        browser.choose(PEDAL)
        expect(not browser.disabled("update"), "the update button stays disabled with the pedal chosen")
        started = time.monotonic()
        browser.click_update()
        browser.wait_for(lambda: browser.status() == STATUS + "Uploading firmware", "the upload to start", 10)
        browser.wait_for_status("Update completed")
        print(f"the update took {time.monotonic() - started:.1f} s from the click to its outcome")
    expect(browser.text("progress-text") == "100%", f"the bar shows {browser.text('progress-text')}")
    expect(browser.box() is None, f"a box after a completed update: {browser.box()}")
    browser.screenshot("firefox-completed.png")
    check_capture(browser.capture, "--mode", "normal", "--pedal")


def case_unplug(browser):
    """The pedal pulled out mid-update: the window's status and box, the lost pedal no longer
    chosen, and only whole messages at the pedal."""
    with serving(0) as address:
        browser.open_page(address)
        browser.choose(PEDAL)
        browser.click_update()
        browser.wait_for(lambda: browser.status() == STATUS + "Uploading firmware", "the upload to start", 10)
        # The stand-in unplugs the pedal after 40000 bytes, about 20 s into the update.
        try:
            browser.wait_for_status("Update failed: the output device was disconnected", 60)
        except Failure:
            raise Failure(f"the pedal left after {browser.messages_at_the_pedal()} messages; 60 s into the update the page "
                          f"still shows {browser.status()!r}; Firefox calls the output {browser.script('return output.state')!r}") from None
    lost = tuple(browser.script("return [texts.outputLostTitle, texts.outputLostMessage]"))
    expect(browser.box() == lost, f"the box: {browser.box()}")
    browser.screenshot("firefox-device-lost.png")
    selected = browser.script("return document.getElementById('output').selectedOptions[0].textContent")
    expect(selected == "(Disconnected)", f"the selector still shows {selected!r}")
    expect(browser.disabled("update"), "the update button is enabled after the loss")
    time.sleep(1)
    expect(0 < browser.messages_at_the_pedal() < 1031, f"{browser.messages_at_the_pedal()} messages reached the device")
    check_capture(browser.capture, "--mode", "normal", "--prefix")


# A short image, the built-in one's first messages, and the pedal leaving right after the one
# before its last.
SHORT_MESSAGES = 31


def case_leaves_before_the_last_message(browser):
    """The pedal leaves after the last message but one, so the last goes nowhere: Firefox tells
    of it late, and the update must not be called completed."""
    with serving(0) as address:
        browser.open_page(address)
        browser.script(f"image = image.subarray(0, {first_messages_bytes(SHORT_MESSAGES)})")
        browser.choose(PEDAL)
        browser.click_update()
        browser.wait_for(lambda: browser.status() not in (STATUS + "Uploading firmware", STATUS.strip()), "the update's outcome", 30)
    expect(browser.status() == STATUS + "Update failed: the output device was disconnected", f"the update ended with {browser.status()!r}")
    expect(browser.box() is not None and browser.box()[0] == "Update failed", f"the box: {browser.box()}")
    expect(browser.messages_at_the_pedal() == SHORT_MESSAGES - 1, f"{browser.messages_at_the_pedal()} messages reached the pedal")


def case_replugged_before_the_update(browser):
    """The pedal plugged in again between its choice and the update (the stand-in re-plugs it
    under its name once the page has opened it): the connection made at the choice is dead, and
    the update opens the pedal afresh, so the whole short image reaches it."""
    with serving(0) as address:
        browser.open_page(address)
        browser.script(f"image = image.subarray(0, {first_messages_bytes(SHORT_MESSAGES)})")
        browser.choose(PEDAL)
        time.sleep(1)
        browser.click_update()
        browser.wait_for(lambda: browser.status() not in (STATUS + "Uploading firmware", STATUS.strip()), "the update's outcome", 30)
    expect(browser.messages_at_the_pedal() == SHORT_MESSAGES, f"{browser.messages_at_the_pedal()} messages reached the pedal, "
           f"and the page says {browser.status()!r}")
    expect(browser.status() == STATUS + "Update completed", f"the update ended with {browser.status()!r}")


def expect_nothing_usable(browser, notice_name, opening):
    """The page's notice is pageTexts[notice_name], which starts as given; nothing can be pressed
    and nothing was sent."""
    notice = browser.text("notice")
    print("notice:", notice)
    expected = browser.script(f"return pageTexts.{notice_name}")
    expect(notice == expected and notice.startswith(opening), f"the notice: {notice!r}")
    expect(browser.disabled("output") and browser.disabled("update"), "the selector or the update button can be used")
    expect(not browser.capture.exists(), "something was sent")


def case_from_disk(browser):
    """Opened from disk: Firefox gives a file no Web MIDI, and the page says what to do instead."""
    browser.open_page()
    expect(browser.script("return location.protocol === 'file:' && !navigator.requestMIDIAccess"),
           "Firefox gives Web MIDI to a page opened from disk")
    expect_nothing_usable(browser, "firefoxFromDisk", "Firefox cannot send MIDI from a page opened from a file")


def case_refused(browser):
    """Served, but Firefox's question refused: a text that says how to allow it in Firefox."""
    with serving(0) as address:
        browser.open_page(address)
        expect_nothing_usable(browser, "firefoxRefused", "Zentrix may not use MIDI here: Firefox's permission was refused")


CASES = {
    "update": (case_update, {"outputs": ["Synth", PEDAL]}),
    "unplug": (case_unplug, {"outputs": [PEDAL], "unplug_after": 40000}),
    "leaves-before-the-last-message": (case_leaves_before_the_last_message,
                                       {"outputs": [PEDAL], "unplug_after": first_messages_bytes(SHORT_MESSAGES - 1)}),
    "replugged-before-the-update": (case_replugged_before_the_update, {"outputs": [PEDAL], "unplug_after": 0, "replug_as": PEDAL}),
    "from-disk": (case_from_disk, {"outputs": [PEDAL]}),
    "refused": (case_refused, {"outputs": [PEDAL], "allow_midi": False}),
}


if __name__ == "__main__":
    sys.exit(run(CASES, Browser))
