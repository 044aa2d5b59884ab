// What the WebAssembly build of the shared rules answers for each image file named on the
// command line, in the format of RulesAnswers.cpp. Usage: node rules-answers.js RULES.js IMAGE...
"use strict";
const fs = require("fs");
const path = require("path");

const [rulesPath, ...images] = process.argv.slice(2);

require(path.resolve(rulesPath))().then((rules) => {
    for (const image of images) {
        const bytes = fs.readFileSync(image);
        const at = rules._malloc(Math.max(bytes.length, 1));
        rules.HEAPU8.set(bytes, at);
        const offset = rules._zx_image_fault(at, bytes.length);
        const description = rules.UTF8ToString(rules._zx_image_fault_description());
        let messages = 0, normalMs = 0, fastMs = 0;
        for (let cursor = 0; cursor < bytes.length; ++messages) {
            const count = rules._zx_message_length(at + cursor, bytes.length - cursor);
            cursor += count;
            if (cursor < bytes.length) {
                normalMs += rules._zx_pause_ms(count, 0);
                fastMs += rules._zx_pause_ms(count, 1);
            }
        }
        rules._free(at);
        process.stdout.write([path.basename(image), offset, description, messages, normalMs, fastMs].join("\t") + "\n");
    }
});
