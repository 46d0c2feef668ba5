#!/usr/bin/env python3
"""Writes into DIR/sw.js the list of the files its service worker keeps
for offline play, each with its SHA-256 as a subresource integrity, and the
build's version: a short hash of those files and of sw.js itself, so that
each build gets a cache of its own and any change of a file or of the worker
makes a new one. Run by scripts/build-web.sh on the page's folder; running
it again after a file changed stamps the folder anew.
Usage: python3 scripts/lib/stamp-service-worker.py DIR"""
import base64
import hashlib
import json
import pathlib
import re
import sys

# The page and everything it needs to start and to be installed.
FILES = ["index.html", "offline.js", "vantrel.js", "vantrel.wasm", "vantrel.data",
         "manifest.webmanifest", "icons/vantrel-192.png", "icons/vantrel-512.png"]
BUILD_LINE = re.compile(r"^var BUILD = .*;$", re.M)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = pathlib.Path(sys.argv[1])
    worker = folder / "sw.js"
    text = worker.read_text(encoding="utf-8")
    if len(BUILD_LINE.findall(text)) != 1:
        sys.exit(f"stamp-service-worker: {worker} has no single 'var BUILD = ...;' line")
    files = {}
    for name in FILES:
        path = folder / name
        if not path.is_file():
            sys.exit(f"stamp-service-worker: {path} is missing")
        files[name] = "sha256-" + base64.b64encode(hashlib.sha256(path.read_bytes()).digest()).decode()
    whole = hashlib.sha256(BUILD_LINE.sub("", text).encode())
    for name in FILES:
        whole.update(f"{name} {files[name]}\n".encode())
    build = {"version": whole.hexdigest()[:12], "files": files}
    stamped = BUILD_LINE.sub(lambda _: "var BUILD = " + json.dumps(build) + ";", text)
    worker.write_text(stamped, encoding="utf-8")
    print(f"stamp-service-worker: {worker}: build {build['version']}, {len(files)} files")


main()
