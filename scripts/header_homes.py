#!/usr/bin/env python3
"""Checks that every function a header of common/ declares is defined in that header's own
folder: a declaration sits beside its code, so that a change to one layer's functions rebuilds
only what uses them. The declarations come from the compiler (clang's AST of each header,
compiled alone with the flags of each build variant of the settings library), the definitions
from the symbols of the library's object files (nm), matched by their linkage names. A function
that no object of common/ defines (a driver library's, the platform's, or none yet) is not
checked. Each folder of settings/ counts as a folder of its own, as in the include and link checks;
common/win (the Windows build's own headers) is not read. A header is compiled with the flags of
every variant only when its text tests a build variant flag, else once.

BUILD_DIR must be a build configured with clang (the asan preset's); on a build of another
compiler the script says so and exits 2. The headers are compiled side by side, as many at once
as the cores the script may run on.

    scripts/header_homes.py BUILD_DIR          check (exit 1 when a header declares another
                                               folder's function, or cannot be compiled alone)
    scripts/header_homes.py BUILD_DIR --list   print each header's declarations and their homes
"""
import concurrent.futures, json, os, shlex, subprocess, sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, ".."))
COMMON = os.path.join(TOP, "common")
OWN = ("settings/tables", "settings/base", "settings/context", "settings/items", "settings/resources",
       "settings/paper", "settings/caps", "settings/devmode")
VARIANTS = ["vplxcommon_shared", "vplxcommon_ui", "vplxcommon_noui", "vplxcommon_gr"]


def usage(msg):
    print(f"header_homes.py: {msg} (header_homes.py --help says how to call it)", file=sys.stderr)
    sys.exit(2)


def folder(rel):
    """The folder of common/ a path relative to common/ belongs to."""
    for own in OWN:
        if rel.startswith(own + "/"):
            return own
    return rel.split("/")[0] if "/" in rel else None


def variant_flags(build):
    """The preprocessor and language flags of one source of each build variant of the library."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as fh:
        commands = json.load(fh)
    flags = {}
    for entry in commands:
        args = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
        out = args[args.index("-o") + 1] if "-o" in args else ""
        for variant in VARIANTS:
            if f"/{variant}.dir/" in out and variant not in flags:
                keep = [a for a in args[1:] if a.startswith(("-D", "-I", "-std=", "-isystem"))]
                flags[variant] = [args[0], *keep]
    # The shared objects' flags first: a header that tests no variant flag is compiled with them.
    return {v: flags[v] for v in VARIANTS if v in flags}


def definitions(build):
    """Linkage name -> set of source paths (relative to common/) whose objects define it."""
    objs = {}
    for variant in VARIANTS:
        top = os.path.join(build, "common", "CMakeFiles", variant + ".dir")
        for d, _, files in os.walk(top):
            for f in files:
                if f.endswith(".o"):
                    rel = os.path.relpath(os.path.join(d, f), top).replace(os.sep, "/")[:-2]
                    # An object whose source is gone is left over in the build folder.
                    if folder(rel) and os.path.isfile(os.path.join(COMMON, rel)):
                        objs[os.path.join(d, f)] = rel
    if not objs:
        usage(f"no object files of common/ under {build}: build it first")
    out = subprocess.run(["nm", "-A", "--defined-only", *objs], capture_output=True, text=True)
    if out.returncode != 0:
        print(f"header_homes.py: nm cannot read the objects: {out.stderr.strip()}", file=sys.stderr)
        sys.exit(1)
    homes = {}
    for line in out.stdout.splitlines():
        path, sep, rest = line.partition(":")
        fields = rest.split()
        if sep and path in objs and len(fields) == 3 and fields[1] in "TW":
            homes.setdefault(fields[2], set()).add(objs[path])
    return homes


def compiler_is_clang(compiler):
    """True when the build's compiler is clang: the declarations come from clang's AST."""
    try:
        out = subprocess.run([compiler, "--version"], capture_output=True, text=True)
    except OSError:
        return False
    return out.returncode == 0 and "clang" in out.stdout.lower()


def workers():
    """As many compiles side by side as the cores this process may run on."""
    try:
        return max(1, len(os.sched_getaffinity(0)))
    except AttributeError:
        return max(1, os.cpu_count() or 1)


def declarations(compiler, header):
    """(name, linkage name, line) of each function the header itself declares without a body
    and with external linkage; or an error text when the header does not compile alone."""
    out = subprocess.run([*compiler, "-x", "c++", "-fsyntax-only", "-Wno-pragma-once-outside-header",
                          "-Xclang", "-ast-dump=json", header], capture_output=True, text=True)
    if out.returncode != 0:
        return out.stderr.strip().splitlines()[:3] or ["the compiler failed"]
    tree = json.loads(out.stdout)
    found = []
    # A location names its file only where the file changes from the one printed before it, so
    # the tree is read in the order it was printed.
    state = {"file": None, "line": 0}

    def note(loc):
        if not loc:
            return
        if "spellingLoc" in loc or "expansionLoc" in loc:
            note(loc.get("spellingLoc"))
            note(loc.get("expansionLoc"))
            return
        if "file" in loc:
            state["file"] = loc["file"]
        if "line" in loc:
            state["line"] = loc["line"]

    def walk(node):
        loc = node.get("loc") or {}
        note(loc)
        here, line = state["file"], state["line"]
        note((node.get("range") or {}).get("begin"))
        note((node.get("range") or {}).get("end"))
        inner = node.get("inner", [])
        if (node.get("kind") == "FunctionDecl" and here == header and not node.get("isImplicit")
                and node.get("storageClass") != "static" and not node.get("inline")
                and not any(c.get("kind") == "CompoundStmt" for c in inner)):
            found.append((node["name"], node.get("mangledName", node["name"]), line))
        for child in inner:
            walk(child)

    walk(tree)
    return found


def main(argv):
    if len(argv) >= 2 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if len(argv) not in (2, 3) or (len(argv) == 3 and argv[2] != "--list"):
        usage("takes a build folder and, optionally, --list")
    build = os.path.abspath(argv[1])
    flags = variant_flags(build)
    if not flags:
        usage(f"no compile commands of the settings library in {build}")
    compiler = next(iter(flags.values()))[0]
    if not compiler_is_clang(compiler):
        print(f"header_homes.py: the build in {build} compiles with {compiler}, which is not clang: the "
              f"check reads clang's syntax tree of each header, so it needs a build configured with clang",
              file=sys.stderr)
        return 2
    homes = definitions(build)
    headers = []
    for d, _, files in os.walk(COMMON):
        if os.path.relpath(d, COMMON).replace(os.sep, "/").split("/")[0] != "win":
            headers += [os.path.join(d, f) for f in files if f.endswith(".h")]
    headers.sort()
    jobs = {}
    # Each compile's syntax tree is read in the process that made it, so that the compiles and
    # the reading of their trees run side by side on every core.
    with concurrent.futures.ProcessPoolExecutor(max_workers=workers()) as pool:
        for h in headers:
            with open(h, encoding="utf-8", errors="replace") as fh:
                variants = list(flags) if "VPLX_BUILD_" in fh.read() else list(flags)[:1]
            for variant in variants:
                jobs[(h, variant)] = pool.submit(declarations, flags[variant], h)
    bad = 0
    declared = 0
    for h in headers:
        rel = os.path.relpath(h, COMMON).replace(os.sep, "/")
        own = folder(rel)
        seen = {}
        for variant in flags:
            if (h, variant) not in jobs:
                continue
            result = jobs[(h, variant)].result()
            if result and isinstance(result[0], str):
                print(f"common/{rel}: does not compile alone ({variant}): {result[0]}")
                bad += 1
                break
            for name, linkage, line in result:
                seen.setdefault(linkage, (name, line))
        declared += len(seen)
        for linkage, (name, line) in sorted(seen.items(), key=lambda kv: kv[1][1]):
            where = sorted(homes.get(linkage, ()))
            foreign = [w for w in where if folder(w) != own]
            if len(argv) == 3:
                print(f"common/{rel}:{line}: {name} -> {', '.join(where) or '(not defined in common/)'}")
            elif foreign and len(foreign) == len(where):
                print(f"common/{rel}:{line}: declares {name}, defined in common/{foreign[0]}: "
                      f"declare it in the header beside that file")
                bad += 1
    if len(argv) == 2:
        print(f"{len(headers)} headers of common/, {declared} function declarations, "
              f"{bad} not beside their code")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
