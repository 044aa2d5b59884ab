// The pacing clock, run in a dedicated worker: a page's own timers slow down to once a second
// (and later once a minute) while its tab is hidden, a worker's do not. It answers each request
// once the given time (milliseconds since the Unix epoch, as timeOrigin + now()) has come.
"use strict";
let timer = null;

function wakeAt(epochMs, id) {
    const remaining = epochMs - (performance.timeOrigin + performance.now());
    if (remaining <= 0) {
        timer = null;
        postMessage(id);
        return;
    }
    // Timers may fire a little early; look again rather than answer early.
    timer = setTimeout(() => wakeAt(epochMs, id), Math.ceil(remaining));
}

onmessage = (event) => {
    clearTimeout(timer);
    if (event.data !== null)
        wakeAt(event.data.at, event.data.id);
};
