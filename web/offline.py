#!/usr/bin/env python3
"""Makes a built page folder work offline: writes its service worker (sw.js, from web/sw.js) with
the folder's files and their version, a hash of their contents, and stamps that version into
index.html (<meta name="quizdeck-version">), so the page and its worker know which build they are.

Usage: web/offline.py FOLDER   (scripts/web runs it on build/web)
"""

import hashlib
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STAMP = re.compile(r'\s*<meta name="quizdeck-version" content="[^"]*">')


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    folder = sys.argv[1]
    index = os.path.join(folder, "index.html")
    with open(index, encoding="utf-8") as f:
        page = STAMP.sub("", f.read())
    files = []
    for top, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            path = os.path.relpath(os.path.join(top, name), folder).replace(os.sep, "/")
            if path != "sw.js":
                files.append(path)
    digest = hashlib.sha256()
    for path in files:
        digest.update(path.encode() + b"\0")
        if path == "index.html":
            digest.update(page.encode())
        else:
            with open(os.path.join(folder, path), "rb") as f:
                digest.update(f.read())
        digest.update(b"\0")
    version = digest.hexdigest()[:16]
    charset = '<meta charset="utf-8">'
    if charset not in page:
        sys.exit(f"web/offline.py: {index} has no {charset}")
    page = page.replace(charset, f'{charset}\n<meta name="quizdeck-version" content="{version}">', 1)
    with open(index, "w", encoding="utf-8") as f:
        f.write(page)
    with open(os.path.join(HERE, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(files))
    with open(os.path.join(folder, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    print(f"web: offline copy of {len(files)} files, version {version}")


if __name__ == "__main__":
    main()
