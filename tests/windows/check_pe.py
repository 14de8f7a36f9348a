#!/usr/bin/env python3
"""Checks the Windows DLLs of a build against the entry points they must export and the imports
a user-mode printer graphics driver may have, from the DLLs' own tables (objdump -p).

usage: check_pe.py OBJDUMP DLL-FOLDER...
Every DLL that tests/windows/exports.txt names must be in one of the folders and export exactly
its names (undecorated, by name); every function vplxgr.dll imports from gdi32.dll must be in
tests/windows/gdi32_user_mode.txt. Prints one line per DLL; exit 0 when all hold, 1 when not, 2
for a wrong command line."""
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def read_lists():
    exports = {}
    with open(os.path.join(HERE, 'exports.txt'), encoding='utf-8') as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            name, _, names = line.partition(':')
            exports[name.strip()] = names.split()
    with open(os.path.join(HERE, 'gdi32_user_mode.txt'), encoding='utf-8') as f:
        engine = {l.strip() for l in f if l.strip() and not l.startswith('#')}
    return exports, engine


def pe_tables(objdump, path):
    """The names of the export table and the imports as {dll (lower case): [functions]}."""
    out = subprocess.run([objdump, '-p', path], capture_output=True, text=True, check=True).stdout
    exports, imports = [], {}
    section, dll = None, None
    for line in out.splitlines():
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
    return exports, imports


def main(argv):
    if len(argv) < 3 or argv[1] in ('-h', '--help'):
        print(__doc__.strip(), file=sys.stdout if len(argv) > 1 and argv[1] in ('-h', '--help') else sys.stderr)
        return 0 if len(argv) > 1 and argv[1] in ('-h', '--help') else 2
    objdump, folders = argv[1], argv[2:]
    want, engine = read_lists()
    failed = False
    for dll, names in want.items():
        path = next((os.path.join(d, dll) for d in folders if os.path.isfile(os.path.join(d, dll))), None)
        if not path:
            print(f'{dll}: not built in {", ".join(folders)}')
            failed = True
            continue
        exports, imports = pe_tables(objdump, path)
        missing = sorted(set(names) - set(exports))
        extra = sorted(set(exports) - set(names))
        problems = []
        if missing:
            problems.append('does not export ' + ' '.join(missing))
        if extra:
            problems.append('also exports ' + ' '.join(extra))
        if dll == 'vplxgr.dll':
            wrong = sorted(set(imports.get('gdi32.dll', [])) - engine)
            if wrong:
                problems.append('imports from gdi32.dll what a user-mode printer driver cannot: ' + ' '.join(wrong))
        if problems:
            failed = True
            print(f'{dll}: ' + '; '.join(problems))
        else:
            libs = ' '.join(sorted(imports))
            print(f'{dll}: {len(exports)} exports as listed; imports from {libs}')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
