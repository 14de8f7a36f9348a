#!/usr/bin/env python3
"""Prints which folders of common/ include which: one line per edge with the number of
include lines behind it, then every cycle found. Includes are resolved the way the build
does: beside the including file first, then from common/. Each folder of settings/ (the
static data tables, the base and the upper library's folders by concern) counts as a folder of
its own. Exits 1 when there is a cycle."""
import os, re, sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common")
INC = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

OWN = ("settings/tables", "settings/base", "settings/context", "settings/items", "settings/resources",
       "settings/paper", "settings/caps", "settings/devmode")

def folder(path):
    rel = os.path.relpath(path, ROOT).replace(os.sep, "/")
    for own in OWN:
        if rel.startswith(own + "/"):
            return own
    return rel.split("/")[0]

edges = {}
for d, _, files in os.walk(ROOT):
    for f in files:
        if not f.endswith((".h", ".cpp")):
            continue
        src = os.path.join(d, f)
        with open(src, encoding="utf-8", errors="replace") as fh:
            for name in INC.findall(fh.read()):
                for base in (d, ROOT):
                    target = os.path.normpath(os.path.join(base, name))
                    if os.path.isfile(target):
                        a, b = folder(src), folder(target)
                        if a != b:
                            edges[(a, b)] = edges.get((a, b), 0) + 1
                        break

for (a, b), n in sorted(edges.items()):
    print(f"{a} -> {b}  ({n})")

graph = {}
for a, b in edges:
    graph.setdefault(a, set()).add(b)
# A cycle is reported once, from its smallest folder name.
cycles = []
def walk(node, path):
    for nxt in sorted(graph.get(node, ())):
        if nxt == path[0]:
            cycles.append(path + [nxt])
        elif nxt > path[0] and nxt not in path:
            walk(nxt, path + [nxt])
for start in sorted(graph):
    walk(start, [start])
for c in cycles:
    print("cycle: " + " -> ".join(c))
sys.exit(1 if cycles else 0)
