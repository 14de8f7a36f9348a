#!/usr/bin/env python3
"""Checks the call graph the linker sees between the layers of common/: reads the defined and
undefined symbols of every object file of the shared settings library (all build variants) and
reports each symbol a lower layer uses that only a higher layer defines. Such an up-call is
allowed only when scripts/link_graph_allowed.txt names it (one "folder symbol" pair a line, the
symbol demangled as nm -C prints it, without its parameter list); an allowed pair that is no
longer an up-call is reported too, so the list only shrinks.

    scripts/link_graph.py BUILD_DIR          check (exit 1 on an unlisted or a stale up-call)
    scripts/link_graph.py BUILD_DIR --list   print every up-call with the files on both sides
"""
import os, subprocess, sys

HERE = os.path.dirname(os.path.abspath(__file__))
ALLOWED = os.path.join(HERE, "link_graph_allowed.txt")
SOURCES = os.path.join(HERE, "..", "common")
# The layers, lowest first: a folder may use what it or a folder before it defines.
LAYERS = ["settings/tables", "description", "settings/base", "settings/context", "settings/items",
          "settings/resources", "settings/paper", "settings/caps", "settings/devmode", "rules", "storage",
          "devcomm", "features", "session", "install"]
VARIANTS = ["vplxcommon_shared", "vplxcommon_ui", "vplxcommon_noui", "vplxcommon_gr"]


def usage(msg):
    print(f"link_graph.py: {msg} (link_graph.py --help says how to call it)", file=sys.stderr)
    sys.exit(2)


def layer_of(rel):
    for name in sorted(LAYERS, key=len, reverse=True):
        if rel == name or rel.startswith(name + "/"):
            return name
    return None


def short(sym):
    """The demangled name without its parameter list, so that overloads count as one."""
    depth = 0
    for i, ch in enumerate(sym):
        if ch == "(" and depth == 0 and i > 0:
            return sym[:i]
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
    return sym


def read_objects(build):
    objs = []
    for variant in VARIANTS:
        top = os.path.join(build, "common", "CMakeFiles", variant + ".dir")
        for d, _, files in os.walk(top):
            for f in files:
                if f.endswith(".o"):
                    path = os.path.join(d, f)
                    rel = os.path.relpath(path, top).replace(os.sep, "/")
                    layer = layer_of(os.path.dirname(rel))
                    # An object whose source is gone (a file moved or removed since it was
                    # built) is left over in the build folder: it is no part of the library.
                    if layer and os.path.isfile(os.path.join(SOURCES, rel[:-2])):
                        objs.append((layer, rel[:-2], path))
    return objs


def symbols(paths):
    """Defined and undefined symbols of each object file, by path: one nm call for them all."""
    out = subprocess.run(["nm", "-C", "-A", *paths], capture_output=True, text=True)
    if out.returncode != 0:
        print(f"link_graph.py: nm cannot read the objects: {out.stderr.strip()}", file=sys.stderr)
        sys.exit(1)
    table = {p: (set(), set()) for p in paths}
    for line in out.stdout.splitlines():
        path, sep, rest = line.partition(":")
        if not sep or path not in table:
            continue
        # "ADDRESS KIND NAME" for a defined symbol, "         U NAME" for an undefined one.
        fields = rest.split(None, 2) if rest[:1] != " " else ["", *rest.split(None, 1)]
        if len(fields) < 3:
            continue
        kind, name = fields[1], fields[2]
        if kind == "U":
            table[path][1].add(name)
        elif kind in "TDBRWV":
            table[path][0].add(name)
    return table


def main(argv):
    if len(argv) >= 2 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if len(argv) not in (2, 3) or (len(argv) == 3 and argv[2] != "--list"):
        usage("takes a build folder and, optionally, --list")
    build = argv[1]
    objs = read_objects(build)
    if not objs:
        usage(f"no object files of common/ under {build}: build it first")
    rank = {name: i for i, name in enumerate(LAYERS)}
    where = {}  # symbol -> set of (layer, file)
    uses = []   # (layer, file, symbol)
    table = symbols([path for _, _, path in objs])
    for layer, rel, path in objs:
        defined, undefined = table[path]
        for s in defined:
            where.setdefault(s, set()).add((layer, rel))
        for s in undefined:
            uses.append((layer, rel, s))
    up = {}  # (layer, short symbol) -> set of "file -> file"
    for layer, rel, s in uses:
        homes = where.get(s)
        if not homes:
            continue
        if any(rank[h] <= rank[layer] for h, _ in homes):
            continue
        key = (layer, short(s))
        up.setdefault(key, set()).update(f"{rel} -> {f}" for _, f in homes)
    if len(argv) == 3:
        for (layer, s), files in sorted(up.items()):
            print(f"{layer} {s}")
            for f in sorted(files):
                print(f"    {f}")
        print(f"{len(up)} up-calls")
        return 0
    allowed = set()
    with open(ALLOWED, encoding="utf-8") as fh:
        for n, line in enumerate(fh, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split(None, 1)
            if len(parts) != 2 or parts[0] not in rank:
                print(f"{ALLOWED}:{n}: expected \"FOLDER SYMBOL\" with a folder of common/", file=sys.stderr)
                return 1
            allowed.add((parts[0], parts[1]))
    bad = 0
    for key in sorted(set(up) - allowed):
        print(f"up-call not allowed: {key[0]} uses {key[1]} ({sorted(up[key])[0]})")
        bad += 1
    for key in sorted(allowed - set(up)):
        print(f"allowed up-call no longer made, remove it from the list: {key[0]} {key[1]}")
        bad += 1
    print(f"{len(up)} up-calls from a lower layer of common/, {len(allowed)} allowed")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
