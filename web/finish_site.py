#!/usr/bin/python3
"""Makes the served site from the assembled one: content hashes in the names, the service
worker's list, and each text file precompressed.

    finish_site.py STAGE_DIR SITE_DIR

Every file whose name may change with a build gets the first 10 hex digits of its SHA-256 in
its name (page.js -> page.3f2a1b9c0d.js), and every file that names it is rewritten to match, so
that a server may let browsers keep hashed files for a year. index.html, the manifest, the
service worker, the icons and the fonts' licence keep their names (and are revalidated). The
service worker (sw.js) lists every file; its cache is named by a hash of them all. Text files
get a .br (brotli) and a .gz (gzip) beside them, made once here rather than on every request.
SITE_DIR is replaced whole.
"""

import gzip
import hashlib
import json
import pathlib
import shutil
import sys

import brotli

# In the order that lets each file be hashed after the files it names.
HASHED = ["fonts/mincho.woff2", "fonts/gothic.woff2", "fonts/pgothic.woff2", "odestep.wasm",
          "odestep.js", "analysis_worker.js", "uPlot.iife.min.js", "uPlot.min.css", "page.css",
          "page.js", "own_page.js"]
NAMED_AS_IS = ["index.html", "manifest.webmanifest", "odestep.svg", "icons/odestep-192.png",
               "icons/odestep-512.png", "fonts/LICENSE.txt", "fonts/README.txt",
               "uPlot.LICENSE.txt"]
TEXT_FILES = (".html", ".js", ".css", ".webmanifest", ".svg", ".txt", ".wasm")
SERVICE_WORKER = "sw.js"


def digest(data):
    return hashlib.sha256(data).hexdigest()[:10]


def hashed_name(name, data):
    stem, dot, extension = name.rpartition(".")
    if name.endswith(".min.js") or name.endswith(".min.css"):
        stem, _, extension = name.rpartition(".min.")
        extension = "min." + extension
    return f"{stem}.{digest(data)}.{extension}"


def rewrite(data, renamed):
    """The file with every quoted name of a renamed file replaced by its new one."""
    text = data.decode("utf-8")
    for old, new in renamed.items():
        for quote in ('"', "'"):
            text = text.replace(f"{quote}{old}{quote}", f"{quote}{new}{quote}")
    return text.encode("utf-8")


def compress(path):
    data = path.read_bytes()
    path.with_name(path.name + ".br").write_bytes(brotli.compress(data, quality=11))
    path.with_name(path.name + ".gz").write_bytes(gzip.compress(data, compresslevel=9, mtime=0))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    stage, site = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    if site.exists():
        shutil.rmtree(site)
    renamed = {}
    files = {}
    for name in HASHED:
        data = (stage / name).read_bytes()
        if name.endswith((".js", ".css")):
            data = rewrite(data, renamed)
        renamed[name] = hashed_name(name, data)
        files[renamed[name]] = data
    for name in NAMED_AS_IS:
        data = (stage / name).read_bytes()
        if name.endswith((".html", ".webmanifest")):
            data = rewrite(data, renamed)
        files[name] = data
    for name, data in files.items():
        (site / name).parent.mkdir(parents=True, exist_ok=True)
        (site / name).write_bytes(data)

    listed = sorted(files)
    version = digest("".join(f"{name} {digest(files[name])}\n" for name in listed).encode())
    worker = (stage / "service_worker.js").read_text(encoding="utf-8")
    worker = worker.replace("/* FILES */[]", json.dumps(listed, ensure_ascii=False))
    worker = worker.replace("/* VERSION */", version)
    (site / SERVICE_WORKER).write_text(worker, encoding="utf-8")

    for path in site.rglob("*"):
        if path.is_file() and path.name.endswith(TEXT_FILES):
            compress(path)


if __name__ == "__main__":
    main()
