// Zentrix in a web browser: the window's job through Web MIDI. The image rule, the pause rule,
// the texts and the colours come from the desktop program's own sources, compiled to
// WebAssembly (ZentrixRules); this script only shows them and drives the output.
"use strict";

// What only the page says: how to reach Web MIDI where the browser does not give it.
const pageTexts = {
    noWebMidi: "This browser cannot send MIDI to the pedal: it has no Web MIDI. Open this page in Chrome or "
        + "Edge (on macOS, Windows, Linux or ChromeOS), Opera, or Firefox 108 or later, or use the Zentrix "
        + "program for Linux or Windows.",
    // Firefox gives Web MIDI only to pages served over HTTPS (or from this computer's own server).
    firefoxFromDisk: "Firefox cannot send MIDI from a page opened from a file: it gives Web MIDI only to pages "
        + "served over HTTPS. Open this file in Chrome, Edge or Opera, or use a copy of this page served over "
        + "HTTPS, or use the Zentrix program for Linux or Windows.",
    refused: "Zentrix may not use MIDI here: the permission was refused. To allow it, click the icon left of "
        + "the address, set \"MIDI devices\" to Allow, and reload the page.",
    firefoxRefused: "Zentrix may not use MIDI here: Firefox's permission was refused or its question was closed. "
        + "To allow it, reload the page and answer Firefox's question with \"Add\" (Firefox gives this site "
        + "its MIDI permission as a site permission add-on). If Firefox no longer asks, click the icon left of "
        + "the address, clear the blocked permission, and reload the page.",
    noMidi: "Zentrix cannot reach the computer's MIDI devices",
    noOutputs: "No MIDI output found. Connect the pedal and bring it into update mode (the Help button shows "
        + "how); it is listed as soon as the computer sees it.",
    otherPage: "Another Zentrix page is updating a pedal. Wait until it has finished; this page sends nothing.",
    otherPageTitle: "Update not started",
};

const inFirefox = /\bFirefox\//.test(navigator.userAgent);

const byId = (id) => document.getElementById(id);
const ui = {
    description: byId("description"), helpButton: byId("help-button"), notice: byId("notice"),
    step1: byId("step1"), outputLabel: byId("output-label"), output: byId("output"),
    step2: byId("step2"), progressLabel: byId("progress-label"), progress: byId("progress"),
    progressFill: byId("progress-fill"), progressText: byId("progress-text"), update: byId("update"),
    help: byId("help"), helpTitle: byId("help-title"), helpText: byId("help-text"),
    box: byId("box"), boxTitle: byId("box-title"), boxMessage: byId("box-message"),
    updateWhy: byId("update-why"), status: byId("status"),
};

let rules = null;       // the WebAssembly module
let texts = null;       // UpdateTexts, by name
let image = null;       // the built-in image's bytes
let access = null;      // MIDIAccess, once allowed
let output = null;      // the chosen MIDIOutput, or null for "(Disconnected)"
let upload = null;      // the running update, or null

function decodeImage() {
    const text = byId("image").textContent.trim();
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i)
        bytes[i] = binary.charCodeAt(i);
    return bytes;
}

// Runs a rule over bytes copied into the module's memory.
function withBytes(bytes, use) {
    const at = rules._malloc(Math.max(bytes.length, 1));
    try {
        rules.HEAPU8.set(bytes, at);
        return use(at);
    } finally {
        rules._free(at);
    }
}

// The image's messages in order, or null if it is not complete SysEx messages back to back.
function imageMessages(bytes) {
    return withBytes(bytes, (at) => {
        if (rules._zx_image_fault(at, bytes.length) >= 0)
            return null;
        const messages = [];
        for (let offset = 0; offset < bytes.length;) {
            const length = rules._zx_message_length(at + offset, bytes.length - offset);
            messages.push(bytes.subarray(offset, offset + length));
            offset += length;
        }
        return messages;
    });
}

// A box takes the keyboard's focus (its OK button) and gives it back when closed: to where it
// was, or, where that can no longer take it (the update button after a loss), to the selector.
let focusBeforeBox = null;

function showBox(title, message) {
    ui.boxTitle.textContent = title;
    ui.boxTitle.hidden = !title;
    // A box without a title is named by its message, and then not described by it again.
    ui.box.setAttribute("aria-labelledby", title ? "box-title" : "box-message");
    if (title)
        ui.box.setAttribute("aria-describedby", "box-message");
    else
        ui.box.removeAttribute("aria-describedby");
    ui.boxMessage.textContent = message;
    if (!ui.box.open) {
        focusBeforeBox = document.activeElement;
        ui.box.showModal();
    }
}

function boxClosed() {
    const back = focusBeforeBox;
    focusBeforeBox = null;
    if (back !== null && back !== document.body && back.isConnected && !back.disabled)
        back.focus();
    else
        (ui.output.disabled ? ui.helpButton : ui.output).focus();
}

function showNotice(text) {
    ui.notice.textContent = text;
    ui.notice.hidden = !text;
    showConnectionState();
}

function setProgress(fraction, status) {
    const percent = Math.floor(fraction * 100);
    ui.progressFill.style.width = (fraction * 100) + "%";
    ui.progressFill.hidden = fraction === 0;
    ui.progressText.textContent = percent + "%";
    ui.progress.setAttribute("aria-valuenow", String(percent));
    ui.progress.setAttribute("aria-valuetext", status ? percent + "%, " + status : percent + "%");
    ui.progressLabel.textContent = status ? texts.progressLabel + " " + status : texts.progressLabel;
    announce(status);
}

// A status that changes ("Uploading firmware", "Update completed", the loss) is told once to a
// screen reader, politely, through the live region; the same status again is not repeated.
function announce(status) {
    if (ui.status.textContent !== status)
        ui.status.textContent = status;
}

// The update button is green while an output is chosen, red while none is; it and the selector
// rest while an update runs.
function showConnectionState() {
    const connected = output !== null && output.state === "connected";
    ui.update.classList.toggle("connected", connected);
    ui.update.disabled = !connected || upload !== null;
    ui.output.disabled = access === null || upload !== null;
    // What a screen reader says of the button while it cannot be used, which sight gets from its colour.
    ui.updateWhy.textContent = !ui.update.disabled ? ""
        : upload !== null ? texts.updateWhileRunning
        : access === null ? ui.notice.textContent
        : texts.updateNeedsOutput;
}

function addOutputOption(port) {
    const option = document.createElement("option");
    option.value = port.id;
    option.textContent = port.name;
    ui.output.append(option);
}

// The selector with "(Disconnected)" alone, chosen.
function clearOutputs() {
    const none = document.createElement("option");
    none.value = "";
    none.textContent = texts.disconnectedItem;
    ui.output.replaceChildren(none);
}

function listOutputs() {
    clearOutputs();
    for (const port of access.outputs.values())
        if (port.state === "connected")
            addOutputOption(port);
    ui.output.value = "";
    showNotice(ui.output.options.length > 1 ? "" : pageTexts.noOutputs);
}

function chooseOutput(id) {
    const port = id ? access.outputs.get(id) : null;
    output = port && port.state === "connected" ? port : null;
    if (output === null)
        ui.output.value = "";
    // Opening now lets a port that cannot be opened show itself before the update.
    if (output !== null)
        output.open().catch(() => { if (output === port) chooseOutput(""); });
    showConnectionState();
}

function portChanged(event) {
    const port = event.port;
    if (port.type !== "output")
        return;
    const known = [...ui.output.options].some((o) => o.value === port.id);
    if (port.state === "connected" && !known) {
        addOutputOption(port);
        showNotice("");
    } else if (port.state === "disconnected" && port === output) {
        if (upload !== null)
            upload.deviceLeft();
        else
            chooseOutput("");
    }
}

// Firefox looks at the system's MIDI devices only when a page asks for MIDI access, so it would tell
// of no pedal plugged in or pulled out after the first ask. Asking again, and dropping the answer,
// lets the page's own access hear the change: once a second while no update runs, and at most every
// lookWhileUpdatingMs while one does, from the send, so that a hidden tab looks as often.
const lookIdleMs = 1000;
const lookWhileUpdatingMs = 200;
let lastLook = 0;

function lookForDevices() {
    lastLook = performance.now();
    return navigator.requestMIDIAccess({ sysex: true });
}

// Whether a look begun now still finds the port's device. In Firefox, a device that left in the
// last moments is heard of no sooner: the update claims success only once a look begun right after
// its last send has found the pedal, as the desktop program looks right after its last send. A
// look that fails, or does not answer, finds nothing.
function lookForPort(port) {
    return settled(lookForDevices().then((fresh) => {
        const found = fresh.outputs.get(port.id);
        return found !== undefined && found.state === "connected";
    }), false);
}

// Firefox knows a device by its name alone, so a pedal plugged in again under its name since it
// was chosen is the same port to it, and the connection made at the choice is dead: the update
// opens the port afresh, after a look, as the desktop program opens its device afresh. (A port
// that can no longer be opened leaves the update to find it gone.)
async function reopen(port) {
    await settled(lookForDevices());
    await settled(port.close());
    await settled(port.open());
}

// A promise of the browser's that is given up after a while: an open or a look that never
// answers must not hold the update (and the one-update lock) for good.
const answerTimeoutMs = 2000;

function settled(promise, otherwise) {
    return Promise.race([promise.catch(() => otherwise),
                         new Promise((resolve) => setTimeout(() => resolve(otherwise), answerTimeoutMs))]);
}

// A message reaches the device only after the browser has passed it on from the page's process to
// the one that owns the system's MIDI, a few ms after send() and, on a busy machine, now and then
// more than 10 ms after it. Each pause is this much longer than the rule's, so that a message
// passed on late still has its whole pause at the device before the next one arrives.
const deliveryMarginMs = 10;

// One update: each message whole and in order, the next no earlier than the pause after the
// previous one's send (and the delivery margin), counted from just before that send. Only one
// message is ever handed to the browser ahead of the clock, so a stop takes effect before the next one.
class Upload {
    constructor(port, messages) {
        this.port = port;
        this.messages = messages;
        this.total = messages.reduce((sum, m) => sum + m.length, 0);
        this.sent = 0;
        this.next = 0;
        this.ended = false;
        this.pacer = makePacer();
        this.wakeId = 0;
        this.lookAfterLast = null;   // Firefox only: whether the pedal was still there after the last send
        this.done = new Promise((resolve) => { this.finish = resolve; });
    }

    start() {
        // In Firefox the look before the start may already have heard the pedal leave.
        if (!this.ended) {
            setProgress(0, texts.uploading);
            this.sendNext();
        }
        return this.done;
    }

    sendNext() {
        if (this.ended)
            return;
        if (this.port.state !== "connected")
            return this.lose();
        const message = this.messages[this.next];
        const sendTime = performance.now();
        try {
            this.port.send(message);
        } catch (error) {
            return this.lose();
        }
        this.sent += message.length;
        ++this.next;
        this.lastSendTime = sendTime;
        const last = this.next === this.messages.length;
        if (inFirefox && last)
            this.lookAfterLast = lookForPort(this.port);
        else if (inFirefox && performance.now() - lastLook >= lookWhileUpdatingMs)
            lookForDevices().catch(() => {});
        setProgress(this.sent / this.total, texts.uploading);
        this.waitUntil(sendTime + rules._zx_pause_ms(message.length, 0) + deliveryMarginMs, last);
    }

    waitUntil(deadline, last) {
        const id = ++this.wakeId;
        this.pacer.wake(deadline, id, () => {
            if (this.ended || id !== this.wakeId)
                return;
            if (performance.now() < deadline)
                return this.waitUntil(deadline, last);
            if (!last)
                this.sendNext();
            else if (this.lookAfterLast === null)
                this.end(texts.completed, "completed");
            else
                this.lookAfterLast.then((present) => present ? this.end(texts.completed, "completed") : this.lose());
        });
    }

    // Intended: a device that leaves once it has taken the last message completed the update (the
    // pedal restarts with its new image). A statechange comes only in a later task, a few ms after
    // the device left, so a departure heard within the delivery margin of the last send may be
    // one from before it: no success is claimed then, as the desktop program claims none when its
    // look at the system's list right after the last send misses the device.
    deviceLeft() {
        if (this.next < this.messages.length || performance.now() - this.lastSendTime < deliveryMarginMs)
            this.lose();
    }

    lose() {
        if (this.ended)
            return;
        this.end(texts.disconnected, "outputLost");
        showBox(texts.outputLostTitle, texts.outputLostMessage);
    }

    end(status, outcome) {
        if (this.ended)
            return;
        this.ended = true;
        this.pacer.stop();
        setProgress(this.sent / this.total, status);
        this.finish(outcome);
    }
}

// The clock that paces the sends: a worker's timer, which a hidden tab does not slow down, and
// the page's own beside it, which answers where the worker does not: where no worker can be made
// or it fails, as on a host whose Content-Security-Policy allows no blob: worker (slower in a
// hidden tab, never early). Whichever answers a wake first runs it, once.
function makePacer() {
    let worker = null;
    let pending = null;     // the one wake asked for: { id, callback }
    let timer = null;

    const answer = (id) => {
        if (pending === null || pending.id !== id)
            return;
        const callback = pending.callback;
        pending = null;
        clearTimeout(timer);
        callback();
    };
    const dropWorker = () => {
        if (worker !== null)
            worker.terminate();
        worker = null;
    };

    try {
        const source = new Blob([byId("pacer").textContent], { type: "text/javascript" });
        worker = new Worker(URL.createObjectURL(source));
        worker.onmessage = (event) => answer(event.data);
        // A worker the host's policy refuses says so here, after the page has gone on.
        worker.onerror = dropWorker;
        worker.onmessageerror = dropWorker;
    } catch (error) {
        worker = null;
    }
    return {
        wake(deadline, id, callback) {
            pending = { id, callback };
            clearTimeout(timer);
            timer = setTimeout(() => answer(id), Math.max(0, Math.ceil(deadline - performance.now())));
            if (worker !== null)
                worker.postMessage({ at: performance.timeOrigin + deadline, id });
        },
        stop() {
            pending = null;
            clearTimeout(timer);
            dropWorker();
        },
    };
}

function warnBeforeLeaving(event) {
    event.preventDefault();
    event.returnValue = "";
}

async function runUpdate(port) {
    const messages = imageMessages(image);
    if (messages === null) {
        setProgress(0, texts.invalidImage);
        return;
    }
    upload = new Upload(port, messages);
    showConnectionState();
    window.addEventListener("beforeunload", warnBeforeLeaving);
    try {
        if (inFirefox)
            await reopen(port);
        const outcome = await upload.start();
        // A lost device, or a pedal that restarted after its last message, is no longer chosen.
        if (outcome === "outputLost" || port.state !== "connected")
            chooseOutput("");
    } finally {
        window.removeEventListener("beforeunload", warnBeforeLeaving);
        upload = null;
        showConnectionState();
    }
}

// One update at a time across this browser's tabs, as one desktop program at a time.
function updateClicked() {
    if (output === null || output.state !== "connected") {
        showBox("", texts.selectOutputFirst);
        return;
    }
    const port = output;
    if (!navigator.locks)
        return runUpdate(port);
    ui.update.disabled = true;
    const notStarted = () => {
        showConnectionState();
        showBox(pageTexts.otherPageTitle, pageTexts.otherPage);
    };
    let answered = false;
    return navigator.locks.request("zentrix-update", { ifAvailable: true }, (lock) => {
        answered = true;
        if (lock === null)
            return notStarted();
        return runUpdate(port);
    }).catch((error) => {
        // A lock the browser refuses leaves the page unsure that no other page is updating: it
        // sends nothing, as while another page holds the lock.
        showConnectionState();
        if (answered)
            throw error;
        notStarted();
    });
}

function showTexts() {
    document.title = texts.builtInTitle;
    byId("title").textContent = texts.builtInTitle;
    ui.description.textContent = texts.builtInDescription;
    ui.step1.textContent = texts.step1;
    ui.step2.textContent = texts.step2;
    ui.outputLabel.textContent = texts.outputLabel;
    ui.update.textContent = texts.updateButton;
    ui.update.title = texts.updateTooltip;
    ui.helpButton.textContent = texts.helpButton;
    ui.helpButton.title = texts.helpTooltip;
    ui.helpTitle.textContent = texts.helpWindowTitle;
    ui.helpText.textContent = texts.help;
    clearOutputs();
    setProgress(0, "");
}

function showPalette(palette) {
    const style = document.documentElement.style;
    for (const [name, colour] of Object.entries(palette))
        style.setProperty("--" + name.replace(/[A-Z]/g, (c) => "-" + c.toLowerCase()), colour);
}

async function startPage() {
    rules = await ZentrixRules();
    texts = JSON.parse(rules.UTF8ToString(rules._zx_texts()));
    showPalette(JSON.parse(rules.UTF8ToString(rules._zx_palette())));
    showTexts();
    image = decodeImage();

    ui.helpButton.addEventListener("click", () => {
        ui.help.hidden = !ui.help.hidden;
        ui.helpButton.setAttribute("aria-expanded", String(!ui.help.hidden));
    });
    ui.box.addEventListener("close", boxClosed);
    ui.update.addEventListener("click", updateClicked);
    ui.output.addEventListener("change", () => chooseOutput(ui.output.value));

    if (!navigator.requestMIDIAccess) {
        showNotice(inFirefox && location.protocol === "file:" ? pageTexts.firefoxFromDisk : pageTexts.noWebMidi);
        return;
    }
    try {
        access = await navigator.requestMIDIAccess({ sysex: true });
    } catch (error) {
        const refused = error && (error.name === "NotAllowedError" || error.name === "SecurityError");
        if (refused)
            showNotice(inFirefox ? pageTexts.firefoxRefused : pageTexts.refused);
        else
            showNotice(pageTexts.noMidi + ": " + (error && error.message ? error.message : error));
        return;
    }
    access.addEventListener("statechange", portChanged);
    if (inFirefox)
        setInterval(() => { if (upload === null) lookForDevices().catch(() => {}); }, lookIdleMs);
    listOutputs();
    showConnectionState();
    document.body.dataset.ready = "true";
}

startPage();
