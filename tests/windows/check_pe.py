#!/usr/bin/env python3
"""Checks every Windows program and DLL of a build from its own tables (objdump -p): what it
exports, what it imports, and its entry point.

usage: check_pe.py [--wine-dlls DIR] [--import-libs DIR] OBJDUMP FOLDER...

For every .dll, .drv and .exe file in the folders:
- it is of one kind of tests/windows/imports.txt, imports only from the system DLLs that kind
  may import (and from some of them only the functions listed), and none that the kind forbids;
- every function it imports is exported by the DLL it names, as Wine's DLL of that name (in
  --wine-dlls, default /usr/lib/x86_64-linux-gnu/wine/x86_64-windows) or the compiler's import
  library (in --import-libs, default /usr/x86_64-w64-mingw32/lib) lists it;
- no import is a DllMain: a library's entry point is its own or the C runtime's, never another
  library's;
- a DLL that tests/windows/exports.txt names exports exactly its names (undecorated, by name);
- every function vplxgr.dll imports from gdi32.dll is in tests/windows/gdi32_user_mode.txt.
Every DLL of exports.txt must be in one of the folders. Prints one line per file; exit 0 when
all hold, 1 when not, 2 for a wrong command line."""
import fnmatch
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PE_SUFFIXES = ('.dll', '.drv', '.exe')


class UsageError(Exception):
    pass


def data_lines(name):
    with open(os.path.join(HERE, name), encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if line:
                yield number, line


def read_exports():
    exports = {}
    for _, line in data_lines('exports.txt'):
        name, _, names = line.partition(':')
        exports[name.strip()] = names.split()
    return exports


def read_engine():
    return {line for _, line in data_lines('gdi32_user_mode.txt')}


def read_kinds():
    """The kinds in file order: [(kind, [file patterns])], {kind: allowed DLLs}, {kind: {DLL: reason}},
    {kind: {DLL: the only functions allowed from it}}."""
    order, allow, forbid, only = [], {}, {}, {}
    for number, line in data_lines('imports.txt'):
        words = line.split()
        verb = words[0]
        if verb == 'kind' and len(words) >= 3:
            order.append((words[1], [w.lower() for w in words[2:]]))
        elif verb == 'allow' and len(words) >= 2:
            allow.setdefault(words[1], set()).update(w.lower() for w in words[2:])
        elif verb == 'only' and len(words) >= 4:
            only.setdefault(words[1], {}).setdefault(words[2].lower(), set()).update(words[3:])
        elif verb == 'forbid' and len(words) >= 3:
            reason = line.split(None, 3)[3] if len(words) > 3 else ''
            forbid.setdefault(words[1], {})[words[2].lower()] = reason
        else:
            raise ValueError(f'imports.txt line {number}: not "kind", "allow", "only" or "forbid" with their words: {line}')
    for kind, _ in order:
        if kind not in allow:
            raise ValueError(f'imports.txt: kind {kind} has no "allow" line')
    return order, allow, forbid, only


def objdump_p(objdump, path):
    return subprocess.run([objdump, '-p', path], capture_output=True, text=True, check=True).stdout


def pe_tables(objdump, path):
    """The export table's names, the imports as {dll (lower case): [functions]} and the entry point's address."""
    out = objdump_p(objdump, path)
    exports, imports, entry = [], {}, None
    section, dll = None, None
    for line in out.splitlines():
        m = re.match(r'AddressOfEntryPoint\s+([0-9a-fA-F]+)', line)
        if m:
            entry = int(m.group(1), 16)
            continue
        if line.startswith('[Ordinal/Name Pointer] Table'):
            section = 'exports'
            continue
        m = re.match(r'\s*DLL Name: (\S+)', line)
        if m:
            section, dll = 'imports', m.group(1).lower()
            imports.setdefault(dll, [])
            continue
        if section == 'exports':
            m = re.match(r'\s+\[\s*\d+\]\s+(\S+)$', line)
            if m:
                exports.append(m.group(1))
            elif line.strip() == '' or not line.startswith('\t'):
                section = None
        elif section == 'imports':
            m = re.match(r'\s+[0-9a-f]+\s+(\d+)\s+(\S+)$', line)
            if m:
                imports[dll].append(m.group(2))
            elif line.strip() == '' and imports[dll]:
                section = None
    return exports, imports, entry


class SystemExports:
    """What each system DLL exports, from Wine's DLL of that name and the import library."""

    def __init__(self, objdump, wine_dir, lib_dir):
        self.objdump, self.wine_dir, self.lib_dir = objdump, wine_dir, lib_dir
        self.known = {}

    def _wine(self, dll):
        path = os.path.join(self.wine_dir, dll)
        if not os.path.isfile(path):
            return None
        return set(pe_tables(self.objdump, path)[0])

    def _import_library(self, dll):
        path = os.path.join(self.lib_dir, 'lib' + os.path.splitext(dll)[0] + '.a')
        if not os.path.isfile(path):
            return None
        nm = os.path.join(os.path.dirname(self.objdump), os.path.basename(self.objdump).replace('objdump', 'nm'))
        out = subprocess.run([nm, path], capture_output=True, text=True, check=True).stdout
        return {m.group(1) for m in re.finditer(r' I __imp_(\S+)', out)}

    def of(self, dll):
        """The DLL's exported names, or None when neither list knows the DLL."""
        if dll not in self.known:
            wine, lib = self._wine(dll), self._import_library(dll)
            self.known[dll] = None if wine is None and lib is None else (wine or set()) | (lib or set())
        return self.known[dll]


def kind_of(name, order):
    low = name.lower()
    for kind, patterns in order:
        if any(fnmatch.fnmatchcase(low, p) for p in patterns):
            return kind
    return None


def check_file(path, tables, kinds, system, want, engine):
    """The problems of one file, and a summary of its imports."""
    exports, imports, entry = tables
    order, allow, forbid, only = kinds
    name = os.path.basename(path)
    problems = []
    kind = kind_of(name, order)
    if kind is None:
        problems.append('is of no kind of imports.txt')
    for dll in sorted(imports):
        if kind is not None and dll in forbid.get(kind, {}):
            problems.append(f'imports {dll}, which a {kind} must not ({forbid[kind][dll]})')
        elif kind is not None and dll not in allow[kind]:
            problems.append(f'imports {dll}, which imports.txt does not allow a {kind}')
        limited = only.get(kind, {}).get(dll)
        if limited is not None:
            beyond = sorted(set(imports[dll]) - limited)
            if beyond:
                problems.append(f'imports from {dll} what imports.txt does not allow a {kind}: ' + ' '.join(beyond))
        if 'DllMain' in imports[dll]:
            problems.append(f'imports DllMain from {dll}: its entry point would call that library\'s')
        known = system.of(dll)
        if known is None:
            problems.append(f'imports from {dll}, which is no system DLL')
            continue
        missing = sorted(f for f in imports[dll] if f not in known)
        if missing:
            problems.append(f'imports from {dll} what it does not export: ' + ' '.join(missing))
    if name.lower().endswith('.dll') and entry is None:
        problems.append('has no entry point field')
    if name in want:
        names = want[name]
        missing = sorted(set(names) - set(exports))
        extra = sorted(set(exports) - set(names))
        if missing:
            problems.append('does not export ' + ' '.join(missing))
        if extra:
            problems.append('also exports ' + ' '.join(extra))
    if name == 'vplxgr.dll':
        wrong = sorted(set(imports.get('gdi32.dll', [])) - engine)
        if wrong:
            problems.append('imports from gdi32.dll what a user-mode printer driver cannot: ' + ' '.join(wrong))
    summary = f'{kind}, {len(exports)} exports, imports from ' + (' '.join(sorted(imports)) or 'nothing')
    return problems, summary


def parse_args(argv):
    wine_dir = '/usr/lib/x86_64-linux-gnu/wine/x86_64-windows'
    lib_dir = '/usr/x86_64-w64-mingw32/lib'
    rest = []
    i = 0
    while i < len(argv):
        a = argv[i]
        if a in ('--wine-dlls', '--import-libs'):
            if i + 1 >= len(argv):
                raise UsageError(f'{a} needs a folder')
            if a == '--wine-dlls':
                wine_dir = argv[i + 1]
            else:
                lib_dir = argv[i + 1]
            i += 2
            continue
        if a.startswith('--'):
            raise UsageError(f'unknown option "{a}"')
        rest.append(a)
        i += 1
    if len(rest) < 2:
        raise UsageError('needs the objdump program and at least one folder')
    for d in (wine_dir, lib_dir):
        if not os.path.isdir(d):
            raise UsageError(f'no folder "{d}"')
    return wine_dir, lib_dir, rest[0], rest[1:]


def main(argv):
    if len(argv) > 1 and argv[1] in ('-h', '--help'):
        print(__doc__.strip())
        return 0
    try:
        wine_dir, lib_dir, objdump, folders = parse_args(argv[1:])
    except UsageError as e:
        print(f'check_pe.py: {e} (check_pe.py --help tells the usage)', file=sys.stderr)
        return 2
    want, engine, kinds = read_exports(), read_engine(), read_kinds()
    system = SystemExports(objdump, wine_dir, lib_dir)
    failed = False
    seen = set()
    for folder in folders:
        if not os.path.isdir(folder):
            print(f'{folder}: no such folder')
            failed = True
            continue
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if not os.path.isfile(path) or not name.lower().endswith(PE_SUFFIXES):
                continue
            seen.add(name)
            problems, summary = check_file(path, pe_tables(objdump, path), kinds, system, want, engine)
            if problems:
                failed = True
                print(f'{name}: ' + '; '.join(problems))
            else:
                print(f'{name}: {summary}')
    for dll in want:
        if dll not in seen:
            print(f'{dll}: not built in {", ".join(folders)}')
            failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
