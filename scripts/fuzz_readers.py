#!/usr/bin/env python3
"""Finds, in the driver's sources, every function that reads outside input and checks that a fuzz
target reaches it.

    scripts/fuzz_readers.py [--top DIR] [--list] [--strict] [--reached FILE [--targets TARGET...]]
                            [--declare FILE] [--help]

A reader is a function of common/, ui64/, gr64/, exclude/ or statusdata/ that calls
  - a reading call of the system: ReadFile, GetPrivateProfile*, RegQueryValueEx*, RegGetValue*,
    RegEnumValue*, GetPrinterData*, GetPrinterDataEx*;
  - one of the driver's own wrappers of them: a function that passes its own parameter as what
    such a call reads (the file, the value name, the key, the handle), found here as well; and
    a wrapper of a wrapper, through any number of them: a function that passes its parameter on
    as the name of what a wrapper reads (the file, the section or key, the value's name, a
    file's handle for ReadFile; not only a printer's or a key's handle);
  - an entry of the printer's answer: get, getExtended and modelName of the bidi module's table
    and the user-code provider's get (member calls in common/devcomm/);
or is an entry through which the status library takes a printer's answer (PatSetCentroDataTo,
PatPMInfoToPrnInfoEx).

fuzz/readers.txt declares, for each reader ("NAME FILE TARGET..."), the fuzz targets whose
corpora reach it, or "-" for a reader no target reaches yet (the check names each of them and
fails for them only with --strict or --reached), and the parsers of what readers read
("parser NAME FILE TARGET...", checked to be defined there and reached by their targets). The check
fails, one line each with the reader's name and file, for a reader the file does not name, for a
target there that does not exist (fuzz/NAME.cmake) and for a name there that is no reader any
more. --list prints every reader with its file and what it reads. --reached FILE takes the
coverage run's answer (scripts/fuzz-coverage.sh: one line "TARGET FILE FUNCTION" for every function a
target's corpus reaches) and fails as well for a declared target that does not reach its reader
(with --targets, only for the targets named). --declare FILE writes fuzz/readers.txt anew from
such an answer: for each reader the (at most two) targets reaching it that reach the fewest
readers, "-" for one none reaches.
--top DIR checks another tree than this one (a test's fixture). Exit 0 when all is well, 1 when
the check fails, 2 for a wrong command line."""
import os, re, sys

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FOLDERS = ("common", "ui64", "gr64", "exclude", "statusdata")
MAPPING = os.path.join("fuzz", "readers.txt")

# The system's reading calls: the argument positions that name what is read (a negative
# position counts from the end).
SYSTEM_CALLS = {
    "ReadFile": (0,),
    "GetPrivateProfileIntA": (-1,), "GetPrivateProfileIntW": (-1,),
    "GetPrivateProfileStringA": (-1,), "GetPrivateProfileStringW": (-1,),
    "GetPrivateProfileSectionA": (-1,), "GetPrivateProfileSectionW": (-1,),
    "GetPrivateProfileSectionNamesA": (-1,), "GetPrivateProfileSectionNamesW": (-1,),
    "GetPrivateProfileStructA": (-1,), "GetPrivateProfileStructW": (-1,),
    "RegQueryValueExA": (0, 1), "RegQueryValueExW": (0, 1),
    "RegGetValueA": (0, 1, 2), "RegGetValueW": (0, 1, 2),
    "RegEnumValueA": (0,), "RegEnumValueW": (0,),
    "GetPrinterDataA": (0, 1), "GetPrinterDataW": (0, 1),
    "GetPrinterDataExA": (0, 1, 2), "GetPrinterDataExW": (0, 1, 2),
}
# Of those, the positions that name what is read (the file, the section or key and the value's
# name, the file's handle of ReadFile and the key's of RegEnumValue) rather than only whose it is
# (a printer's or a key's handle): a function that passes its parameter on at one of them is a
# wrapper whose callers' parameters are followed in turn.
NAME_POSITIONS = {
    "ReadFile": (0,), "RegEnumValueA": (0,), "RegEnumValueW": (0,),
    "RegQueryValueExA": (1,), "RegQueryValueExW": (1,),
    "RegGetValueA": (1, 2), "RegGetValueW": (1, 2),
    "GetPrinterDataA": (1,), "GetPrinterDataW": (1,),
    "GetPrinterDataExA": (1, 2), "GetPrinterDataExW": (1, 2),
}
for _call in SYSTEM_CALLS:
    if _call.startswith("GetPrivateProfile"):
        NAME_POSITIONS[_call] = (-1,)
# Member calls that take a printer's answer, and the folder whose sources make them.
ANSWER_MEMBERS = ("get", "getExtended", "modelName")
ANSWER_FOLDER = os.path.join("common", "devcomm") + os.sep
# The status library's entries of a printer's answer.
ANSWER_ENTRIES = ("PatSetCentroDataTo", "PatPMInfoToPrnInfoEx")

COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])\'')
PREPROC = re.compile(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.M)
IDENT = re.compile(r"[A-Za-z_]\w*")
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "decltype", "alignof",
            "static_assert", "defined", "__declspec", "__attribute__", "alignas"}


def blank(m):
    return re.sub(r"[^\n]", " ", m.group(0))


def clean(text):
    """Comments, strings and preprocessor lines become blanks of the same length."""
    text = COMMENT.sub(blank, text)
    text = STRING.sub(blank, text)
    return PREPROC.sub(blank, text)


def matching(text, i, open_ch, close_ch):
    """The index after the bracket that closes the one at i."""
    depth = 0
    for j in range(i, len(text)):
        c = text[j]
        if c == open_ch:
            depth += 1
        elif c == close_ch:
            depth -= 1
            if depth == 0:
                return j + 1
    return len(text)


def split_args(text):
    """The top-level arguments of an argument list's inside."""
    args, depth, cur = [], 0, ""
    for c in text:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if c == "," and depth == 0:
            args.append(cur)
            cur = ""
        else:
            cur += c
    if cur.strip():
        args.append(cur)
    return args


def param_names(params):
    names = []
    for p in split_args(params):
        p = p.split("=")[0]
        p = re.sub(r"\[[^\]]*\]", "", p)
        ids = IDENT.findall(p)
        names.append(ids[-1] if len(ids) > 1 else "")
    return names


CALLED = re.compile(r"(?<![\w.>:])(?:::)?([A-Za-z_]\w*)\s*\(")


class Function:
    def __init__(self, name, path, line, params, body):
        self.name, self.path, self.line, self.params, self.body = name, path, line, params, body
        self.called = set(CALLED.findall(body))
        self.reads = set()        # what it calls that reads
        self.sources = set()      # positions of its parameters that name what is read
        self.names = set()        # of those, the ones that name it (not only a handle)


HEAD = re.compile(r"([A-Za-z_]\w*)\s*(?:<[^<>;{}]*>)?\s*\($")


def functions_of(path, rel):
    """The function definitions of a source file (any brace nesting of namespaces and extern
    blocks; a body's own braces are skipped)."""
    with open(path, encoding="utf-8", errors="replace") as fh:
        text = clean(fh.read())
    found = []
    anonymous_ends = []
    i = 0
    while i < len(text):
        anonymous_ends = [e for e in anonymous_ends if e > i]
        anonymous = len(anonymous_ends)
        c = text[i]
        if c != "{":
            i += 1
            continue
        # The text before the brace back to the last statement end.
        k = i - 1
        while k >= 0 and text[k] not in ";{}":
            k -= 1
        head = text[k + 1:i]
        stripped = head.rstrip()
        # Trailing qualifiers of a definition.
        while True:
            word = re.search(r"\b(?:const|noexcept|override|final)$", stripped[-10:])
            if not word:
                break
            stripped = stripped[:len(stripped) - len(word.group(0))].rstrip()
        if stripped.endswith(")"):
            # The opening bracket of the parameter list.
            depth, j = 0, len(stripped) - 1
            while j >= 0:
                if stripped[j] == ")":
                    depth += 1
                elif stripped[j] == "(":
                    depth -= 1
                    if depth == 0:
                        break
                j -= 1
            m = HEAD.search(stripped[:j + 1])
            before = stripped[:m.start()] if m else ""
            if m and m.group(1) not in KEYWORDS and not re.search(r"[=]\s*$", before) and \
                    not re.search(r"\b(?:struct|class|enum|union)\b", before):
                end = matching(text, i, "{", "}")
                params = stripped[j + 1:-1]
                name = m.group(1)
                # A definition through a macro, NAME(Function): the function's name.
                if re.fullmatch(r"[A-Z][A-Z0-9_]+", name) and re.fullmatch(r"\s*[A-Za-z_]\w*\s*", params):
                    name, params = params.strip(), ""
                line = text.count("\n", 0, i) + 1
                fn = Function(name, rel, line, params, text[i:end])
                fn.local = bool(re.search(r"\bstatic\b", before)) or anonymous > 0
                found.append(fn)
                i = end
                continue
        if re.search(r"\b(?:namespace|extern)\b[^;{}]*$", head):
            # The namespace's braces hold definitions; an anonymous one's are file-local.
            if re.search(r"\bnamespace\s*$", head):
                anonymous_ends.append(matching(text, i, "{", "}"))
            i += 1
            continue
        # Any other block at this level (a table, a struct): its inside holds no definition
        # of interest, except a struct's member functions.
        if re.search(r"\b(?:struct|class|union)\b", head):
            i += 1
            continue
        i = matching(text, i, "{", "}")
    return found


def calls_in(fn, name):
    """The argument lists of every call of name in fn's body."""
    if name not in fn.called:
        return []
    body = fn.body
    out = []
    for m in re.finditer(r"(?<![\w.>:])(?:::)?" + re.escape(name) + r"\s*\(", body):
        start = m.end() - 1
        end = matching(body, start, "(", ")")
        out.append(split_args(body[start + 1:end - 1]))
    return out


def source_params(fn, args, positions):
    """The positions of fn's parameters that an argument at one of the positions names."""
    names = param_names(fn.params)
    out = set()
    for p in positions:
        if not args or p >= len(args) or -p > len(args):
            continue
        used = set(IDENT.findall(args[p]))
        for k, n in enumerate(names):
            if n and n in used:
                out.add(k)
    return out


def find_readers():
    fns = []
    for folder in FOLDERS:
        for d, _, files in os.walk(os.path.join(TOP, folder)):
            for f in sorted(files):
                if f.endswith((".cpp", ".c")):
                    path = os.path.join(d, f)
                    fns.extend(functions_of(path, os.path.relpath(path, TOP)))
    readers = {}
    # The system's calls and the printer's answers.
    for fn in fns:
        for call, positions in SYSTEM_CALLS.items():
            for args in calls_in(fn, call):
                fn.reads.add(call)
                fn.sources |= source_params(fn, args, positions)
                fn.names |= source_params(fn, args, NAME_POSITIONS[call])
        if fn.path.startswith(ANSWER_FOLDER):
            for member in ANSWER_MEMBERS:
                if re.search(r"(?:\.|->)\s*" + member + r"\s*\(", fn.body):
                    fn.reads.add("the printer's answer (%s)" % member)
        if fn.name in ANSWER_ENTRIES and fn.path.startswith("statusdata" + os.sep):
            fn.reads.add("the printer's answer")
        if fn.reads:
            readers.setdefault(key(fn), fn)
    # The driver's wrappers: readers that read what their caller names. Their callers read too,
    # and a caller that passes its own parameter on as the name of what a wrapper reads (not
    # only a handle) is a wrapper in turn, repeated until none is added: a reader through any
    # number of wrappers is found. A file-local wrapper is called only from its own file, and a
    # file's own function of a name hides another file's.
    local_names = {}
    for fn in fns:
        local_names.setdefault(fn.path, set()).add(fn.name)
    wrappers = [f for f in readers.values() if f.sources]
    seen = {id(w) for w in wrappers}
    while wrappers:
        grown = []
        for fn in fns:
            for w in wrappers:
                if w is fn or w.name == fn.name:
                    continue
                if w.path != fn.path and (w.local or w.name in local_names[fn.path]):
                    continue
                calls = calls_in(fn, w.name)
                if not calls:
                    continue
                fn.reads.add(w.name)
                before = len(fn.names)
                for args in calls:
                    fn.names |= source_params(fn, args, w.names)
                if len(fn.names) > before or (fn.names and id(fn) not in seen):
                    grown.append(fn)
                    seen.add(id(fn))
            if fn.reads:
                readers.setdefault(key(fn), fn)
        wrappers = list({id(f): f for f in grown}.values())
    return readers


def key(fn):
    return (fn.path, fn.name)


def read_mapping():
    """{(file, reader): [targets]}, the line of each, and the parsers declared beside the readers
    ({(file, function): [targets]}), from fuzz/readers.txt."""
    mapping, lines, parsers = {}, {}, {}
    with open(os.path.join(TOP, MAPPING), encoding="utf-8") as fh:
        for n, line in enumerate(fh, 1):
            words = line.split("#")[0].split()
            if not words:
                continue
            if words[0] == "parser":
                k = (words[2] if len(words) > 2 else "", words[1] if len(words) > 1 else "")
                parsers.setdefault(k, []).extend(words[3:])
            else:
                k = (words[1] if len(words) > 1 else "", words[0])
                mapping.setdefault(k, []).extend(words[2:])
            lines[k] = n
    return mapping, lines, parsers


HEADER = """# The fuzz targets whose corpora reach each reader of outside input that the driver's sources
# hold (scripts/fuzz_readers.py finds them): "NAME FILE TARGET..." ("-" for a reader no target
# reaches yet, which ctest fuzz_readers_declared refuses); and "parser NAME FILE TARGET..." for a
# function that parses what a reader read (a text, a section, a setting file's seals), which the
# search does not find by its calls. scripts/fuzz-coverage.sh checks every line against the
# corpora; scripts/fuzz_readers.py --declare build/coverage/reached.txt writes the reader lines
# anew from them (the parser lines stay).
"""


def write_mapping(readers, reached_file):
    by_reader, per_target = {}, {}
    with open(reached_file, encoding="utf-8") as fh:
        for line in fh:
            w = line.split()
            if len(w) == 3 and (w[1], w[2]) in readers:
                by_reader.setdefault((w[1], w[2]), set()).add(w[0])
                per_target[w[0]] = per_target.get(w[0], 0) + 1
    kept = []
    if os.path.exists(os.path.join(TOP, MAPPING)):
        with open(os.path.join(TOP, MAPPING), encoding="utf-8") as fh:
            kept = [l for l in fh if l.split()[:1] == ["parser"]]
    with open(os.path.join(TOP, MAPPING), "w", encoding="utf-8") as out:
        out.write(HEADER)
        out.writelines(kept)
        for k in sorted(readers, key=lambda k: (k[0], k[1])):
            targets = sorted(by_reader.get(k, ()), key=lambda t: (per_target[t], t))[:2]
            out.write("%s %s %s\n" % (k[1], k[0], " ".join(targets) if targets else "-"))
    return 0


def main(argv):
    listing, reached_file, only, strict, declare = False, None, None, False, None
    i = 0
    while i < len(argv):
        a = argv[i]
        if a in ("-h", "--help"):
            print(__doc__.strip())
            return 0
        if a == "--list":
            listing = True
        elif a == "--strict":
            strict = True
        elif a == "--top" and i + 1 < len(argv):
            # Another tree to check (a test's fixture): its driver folders, fuzz/ and mapping.
            global TOP
            i += 1
            TOP = os.path.abspath(argv[i])
        elif a == "--declare" and i + 1 < len(argv):
            i += 1
            declare = argv[i]
        elif a == "--reached" and i + 1 < len(argv):
            i += 1
            reached_file = argv[i]
        elif a == "--targets":
            only = set(argv[i + 1:])
            break
        else:
            print("fuzz_readers.py: unknown argument '%s' (see --help)" % a, file=sys.stderr)
            return 2
        i += 1
    readers = find_readers()
    if listing:
        for k in sorted(readers, key=lambda k: (k[1], k[0])):
            f = readers[k]
            print("%s %s:%d reads %s" % (f.name, f.path, f.line, ", ".join(sorted(f.reads))))
        return 0
    if declare:
        return write_mapping(readers, declare)
    try:
        mapping, lines, parsers = read_mapping()
    except OSError as e:
        print("fuzz_readers.py: cannot read %s: %s" % (MAPPING, e.strerror), file=sys.stderr)
        return 1
    reached = None
    if reached_file:
        reached = {}
        try:
            with open(reached_file, encoding="utf-8") as fh:
                for line in fh:
                    w = line.split()
                    if len(w) == 3:
                        reached.setdefault((w[1], w[2]), set()).add(w[0])
        except OSError as e:
            print("fuzz_readers.py: cannot read %s: %s" % (reached_file, e.strerror), file=sys.stderr)
            return 1
    targets = {f[:-6] for f in os.listdir(os.path.join(TOP, "fuzz")) if f.endswith(".cmake")}
    faults, pending = 0, 0
    strict = strict or reached is not None
    for k in sorted(readers, key=lambda k: (k[1], k[0])):
        f = readers[k]
        if mapping.get(k) == ["-"]:
            print("%s:%d: %s reads %s and no fuzz target reaches it yet" % (f.path, f.line, f.name, ", ".join(sorted(f.reads))))
            pending += 1
            faults += strict
            continue
        if not mapping.get(k):
            print("%s:%d: %s reads %s and no fuzz target in %s is declared to reach it" %
                  (f.path, f.line, f.name, ", ".join(sorted(f.reads)), MAPPING))
            faults += 1
            continue
        for t in mapping[k]:
            if t not in targets:
                print("%s:%d: %s (%s) is declared reached by '%s', which is no fuzz target" %
                      (MAPPING, lines[k], f.name, f.path, t))
                faults += 1
            elif reached is not None and (only is None or t in only) and t not in reached.get(k, set()):
                print("%s:%d: %s (%s) is not reached by the corpus of %s" % (MAPPING, lines[k], f.name, f.path, t))
                faults += 1
    # The parsers of what a reader read: each is defined in its file and reached by its targets.
    for k in sorted(parsers):
        path, name = k
        defined = os.path.isfile(os.path.join(TOP, path)) and \
            any(f.name == name for f in functions_of(os.path.join(TOP, path), path))
        if not defined or not parsers[k]:
            print("%s:%d: parser %s is %s" % (MAPPING, lines[k], name,
                                             "given no target" if defined else "not defined in " + (path or "no file")))
            faults += 1
            continue
        for t in parsers[k]:
            if t not in targets:
                print("%s:%d: parser %s (%s) is declared reached by '%s', which is no fuzz target" %
                      (MAPPING, lines[k], name, path, t))
                faults += 1
            elif reached is not None and (only is None or t in only) and t not in reached.get(k, set()):
                print("%s:%d: parser %s (%s) is not reached by the corpus of %s" % (MAPPING, lines[k], name, path, t))
                faults += 1
    for k in sorted(set(mapping) - set(readers)):
        print("%s:%d: %s (%s) is no reader of the driver's sources" % (MAPPING, lines[k], k[1], k[0] or "no file"))
        faults += 1
    print("%d readers, %d not reached yet, %d faults%s" % (len(readers), pending, faults,
                                                       " (by coverage)" if reached is not None else ""))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
