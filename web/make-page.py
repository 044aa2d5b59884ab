#!/usr/bin/python3
"""Makes the one self-contained page: the template with its style, its scripts, the compiled
rules and the built-in image inlined, so that it works opened from disk and fetches nothing."""
import argparse
import base64
import pathlib
import sys

parser = argparse.ArgumentParser(description=__doc__)
parser.add_argument("--rules", required=True, help="the compiled rules (em++ -sSINGLE_FILE output)")
parser.add_argument("--image", required=True, help="the built-in image")
parser.add_argument("--output", required=True)
args = parser.parse_args()

web = pathlib.Path(__file__).resolve().parent


def script(path):
    text = pathlib.Path(path).read_text(encoding="utf-8")
    # Inlined text must not end its script element early.
    if "</script" in text.lower():
        sys.exit(f"make-page: {path} holds '</script', which cannot be inlined")
    return text


parts = {
    "@STYLE@": (web / "page.css").read_text(encoding="utf-8"),
    "@IMAGE@": base64.b64encode(pathlib.Path(args.image).read_bytes()).decode("ascii"),
    "@PACER@": script(web / "pacer.js"),
    "@RULES@": script(args.rules),
    "@SCRIPT@": script(web / "page.js"),
}

page = (web / "page.html").read_text(encoding="utf-8")
for marker, text in parts.items():
    if page.count(marker) != 1:
        sys.exit(f"make-page: the template must hold {marker} once")
    page = page.replace(marker, text)

pathlib.Path(args.output).write_text(page, encoding="utf-8")
