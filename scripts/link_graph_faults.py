#!/usr/bin/env python3
"""Runs scripts/link_graph.py on small builds of two object files, one of a folder of common/
calling a function the other defines, and checks that it rejects each call of a lower layer into
a higher one (exit 1, the call named with its two files) and lets each call downwards pass
(exit 0). The cases follow the layers of docs/design.md: the settings library's base, then its
folders by concern, context, items, resources, paper, caps and devmode, then the rules above them.
Takes no arguments (--help prints this). Prints one line for each case that goes otherwise;
exits 1 when one does, 0 when every case went as expected."""
import os, shutil, subprocess, sys, tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "link_graph.py")
CALLER = "extern void probe_callee(void);\nvoid probe_caller(void) { probe_callee(); }\n"
CALLEE = "void probe_callee(void) {}\n"

# (what the case shows, the calling source, the called source, whether the call is rejected).
CASES = [
    ("the items call the devmode", "settings/items/a.cpp", "settings/devmode/b.cpp", True),
    ("the devmode calls the items", "settings/devmode/a.cpp", "settings/items/b.cpp", False),
    ("the context calls the items", "settings/context/a.cpp", "settings/items/b.cpp", True),
    ("the items call the context", "settings/items/a.cpp", "settings/context/b.cpp", False),
    ("the items call the resources", "settings/items/a.cpp", "settings/resources/b.cpp", True),
    ("the resources call the paper", "settings/resources/a.cpp", "settings/paper/b.cpp", True),
    ("the paper calls the resources", "settings/paper/a.cpp", "settings/resources/b.cpp", False),
    ("the devmode calls the capabilities", "settings/devmode/a.cpp", "settings/caps/b.cpp", False),
    ("the capabilities call the devmode", "settings/caps/a.cpp", "settings/devmode/b.cpp", True),
    ("the base calls the context", "settings/base/a.cpp", "settings/context/b.cpp", True),
    ("the devmode calls the rules", "settings/devmode/a.cpp", "rules/b.cpp", True),
    ("the rules call the devmode", "rules/a.cpp", "settings/devmode/b.cpp", False),
    ("one folder's two files call each other", "settings/paper/a.cpp", "settings/paper/b.cpp", False),
]


def compiler():
    for name in ("cc", "clang", "gcc"):
        path = shutil.which(name)
        if path:
            return path
    return None


def build(top, cc, caller, callee):
    """A tree with the check, its empty allow-list and the two sources, and a build folder with
    their objects where the check looks for the shared library's."""
    os.makedirs(os.path.join(top, "scripts"))
    shutil.copy(SCRIPT, os.path.join(top, "scripts", "link_graph.py"))
    open(os.path.join(top, "scripts", "link_graph_allowed.txt"), "w").close()
    objects = os.path.join(top, "build", "common", "CMakeFiles", "vplxcommon_shared.dir")
    for rel, text in ((caller, CALLER), (callee, CALLEE)):
        source = os.path.join(top, "common", rel)
        os.makedirs(os.path.dirname(source), exist_ok=True)
        with open(source, "w", encoding="utf-8") as f:
            f.write(text)
        obj = os.path.join(objects, rel + ".o")
        os.makedirs(os.path.dirname(obj), exist_ok=True)
        run = subprocess.run([cc, "-x", "c", "-c", source, "-o", obj], capture_output=True, text=True)
        if run.returncode != 0:
            return run.stderr.strip() or "the compiler failed"
    return None


def main(argv):
    if argv[1:] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return 0
    if argv[1:]:
        print("link_graph_faults: takes no arguments (--help tells what it checks)", file=sys.stderr)
        return 2
    cc = compiler()
    if not cc:
        print("link_graph_faults: no C compiler (cc, clang or gcc) on the path to build the objects", file=sys.stderr)
        return 1
    failed = 0
    for name, caller, callee, rejected in CASES:
        top = tempfile.mkdtemp(prefix="link_graph_")
        try:
            error = build(top, cc, caller, callee)
            if error:
                print(f"{name}: the objects could not be built: {error.splitlines()[0]}")
                failed += 1
                continue
            run = subprocess.run([sys.executable, os.path.join(top, "scripts", "link_graph.py"), os.path.join(top, "build")],
                                 capture_output=True, text=True)
        finally:
            shutil.rmtree(top, ignore_errors=True)
        out = run.stdout + run.stderr
        layer = os.path.dirname(caller)
        if rejected:
            want = f"up-call not allowed: {layer} uses probe_callee ({caller} -> {callee})"
            ok = run.returncode == 1 and want in out
        else:
            want = "0 up-calls from a lower layer of common/, 0 allowed"
            ok = run.returncode == 0 and want in out
        if not ok:
            failed += 1
            print(f"{name}: exit {run.returncode}, wanted {1 if rejected else 0} and {want!r}; it printed: "
                  + " | ".join(out.strip().splitlines()))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
