#!/usr/bin/python3
"""Makes the served site from the assembled one: content hashes in the names, the service
worker's list, the page's modules preloaded, and each text file precompressed.

    finish_site.py STAGE_DIR SITE_DIR

The site is the files kept by name below and every file they name, however deep; whatever
else the stage holds (what an earlier build left) is left out. Every file whose name may change
with a build gets the first 10 hex digits of its SHA-256 in its name (page.js ->
page.3f2a1b9c0d.js), and every file that names it, quoted ('page.js', "./page.js"), is rewritten
to match, so that a server may let browsers keep hashed files for a year. A file is hashed
after the files it names, so the files may not name each other in a circle. index.html, the
manifest, the service worker, the icons and the licences keep their names (and are
revalidated). index.html lists every module its module script imports, however deep, for the
browser to fetch at once rather than a level of imports at a time. The service worker (sw.js) lists every file; its cache is named by a hash of
them all. Text files get a .br (brotli) and a .gz (gzip) beside them, made once here rather
than on every request. SITE_DIR is replaced whole.
"""

import gzip
import hashlib
import json
import pathlib
import re
import shutil
import sys

import brotli

NAMED_AS_IS = ["index.html", "manifest.webmanifest", "odestep.svg", "icons/odestep-192.png",
               "icons/odestep-512.png", "fonts/LICENSE.txt", "fonts/README.txt",
               "uPlot.LICENSE.txt"]
SERVICE_WORKER_SOURCE = "service_worker.js"
SERVICE_WORKER = "sw.js"
PAGE = "index.html"
# The files whose text may name others.
NAMING = (".js", ".css", ".html", ".webmanifest")
TEXT_FILES = (".html", ".js", ".css", ".webmanifest", ".svg", ".txt", ".wasm")
# A module script of the page, and a module's static imports (not import(), which loads later).
MODULE_SCRIPT = re.compile(r'<script type="module" src="([^"]+)"></script>')
STATIC_IMPORT = re.compile(r"""(?:^|;)\s*import\b[^'";()]*?\bfrom\s*(['"])\./([^'"]+)\1""",
                           re.MULTILINE)


def digest(data):
    return hashlib.sha256(data).hexdigest()[:10]


def hashed_name(name, data):
    stem, dot, extension = name.rpartition(".")
    if name.endswith(".min.js") or name.endswith(".min.css"):
        stem, _, extension = name.rpartition(".min.")
        extension = "min." + extension
    return f"{stem}.{digest(data)}.{extension}"


def quoted(name):
    """The ways a file names another: its name or ./name, in either quote."""
    return [f"{quote}{prefix}{name}{quote}" for quote in ('"', "'") for prefix in ("", "./")]


def named_in(text, names):
    return {name for name in names if any(form in text for form in quoted(name))}


def rewrite(data, renamed):
    """The file with every quoted name of a renamed file replaced by its new one."""
    text = data.decode("utf-8")
    for old, new in renamed.items():
        for old_form, new_form in zip(quoted(old), quoted(new)):
            text = text.replace(old_form, new_form)
    return text.encode("utf-8")


def names_of(stage, staged):
    """The files each file of the site names, from the files kept by name on."""
    names, waiting = {}, list(NAMED_AS_IS)
    while waiting:
        name = waiting.pop(0)
        if name in names:
            continue
        text = (stage / name).read_text(encoding="utf-8") if name.endswith(NAMING) else ""
        names[name] = named_in(text, staged - {name})
        waiting.extend(sorted(names[name]))
    return names


def hashing_order(names):
    """The hashed files, each after the files it names; a circle cannot be hashed."""
    names = {name: named - set(NAMED_AS_IS) for name, named in names.items()
             if name not in NAMED_AS_IS}
    order, placed = [], set()
    while len(order) < len(names):
        ready = [name for name in names if name not in placed and names[name] <= placed]
        if not ready:
            circle = sorted(name for name in names if name not in placed)
            sys.exit(f"finish_site.py: these files name each other in a circle: {circle}")
        order.extend(ready)
        placed.update(ready)
    return order


def module_closure(stage, entries):
    """The modules the entries import, however deep, in a stable order."""
    seen, waiting = [], list(entries)
    while waiting:
        name = waiting.pop(0)
        if name in seen:
            continue
        seen.append(name)
        text = (stage / name).read_text(encoding="utf-8")
        waiting.extend(match.group(2) for match in STATIC_IMPORT.finditer(text))
    return seen


def with_preloads(page, modules):
    """The page with a modulepreload link for each module before its first module script."""
    links = "".join(f'<link rel="modulepreload" href="{name}">\n' for name in modules)
    first = MODULE_SCRIPT.search(page)
    return page[:first.start()] + links + page[first.start():] if first else page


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
    staged = {path.relative_to(stage).as_posix() for path in stage.rglob("*") if path.is_file()}
    names = names_of(stage, staged - {SERVICE_WORKER_SOURCE})

    page = (stage / PAGE).read_text(encoding="utf-8")
    entries = [match.group(1) for match in MODULE_SCRIPT.finditer(page)]
    preloaded = module_closure(stage, entries)

    renamed = {}
    files = {}
    for name in hashing_order(names):
        data = (stage / name).read_bytes()
        if name.endswith(NAMING):
            data = rewrite(data, renamed)
        renamed[name] = hashed_name(name, data)
        files[renamed[name]] = data
    for name in NAMED_AS_IS:
        data = (stage / name).read_bytes()
        if name == PAGE:
            imported = [module for module in preloaded if module not in entries]
            data = with_preloads(page, imported).encode("utf-8")
        if name.endswith(NAMING):
            data = rewrite(data, renamed)
        files[name] = data
    for name, data in files.items():
        (site / name).parent.mkdir(parents=True, exist_ok=True)
        (site / name).write_bytes(data)

    listed = sorted(files)
    version = digest("".join(f"{name} {digest(files[name])}\n" for name in listed).encode())
    worker = (stage / SERVICE_WORKER_SOURCE).read_text(encoding="utf-8")
    worker = worker.replace("/* FILES */[]", json.dumps(listed, ensure_ascii=False))
    worker = worker.replace("/* VERSION */", version)
    (site / SERVICE_WORKER).write_text(worker, encoding="utf-8")

    for path in site.rglob("*"):
        if path.is_file() and path.name.endswith(TEXT_FILES):
            compress(path)


if __name__ == "__main__":
    main()
