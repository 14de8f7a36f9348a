#!/usr/bin/env python3
"""same_job.py A B: exit 0 when the two job files are the same byte for byte but for the values
of the job header's date and time lines ("YYYY/MM/DD" and "HH:MM:SS" in double quotes, which
the engine's clock gives); otherwise the first difference on one line and exit 1."""
import re
import sys

DATE = re.compile(rb'"[0-9]{4}/[0-9]{2}/[0-9]{2}"')
TIME = re.compile(rb'"[0-9]{2}:[0-9]{2}:[0-9]{2}"')


def masked(path):
    with open(path, 'rb') as f:
        data = f.read()
    data = DATE.sub(b'"YYYY/MM/DD"', data)
    return TIME.sub(b'"HH:MM:SS"', data)


def main(argv):
    if len(argv) == 2 and argv[1] in ('-h', '--help'):
        print(__doc__.strip())
        return 0
    if len(argv) != 3:
        print('same_job.py: takes two job files (same_job.py --help)', file=sys.stderr)
        return 2
    try:
        a, b = masked(argv[1]), masked(argv[2])
    except OSError as e:
        print(f'same_job.py: {e.filename}: {e.strerror}', file=sys.stderr)
        return 1
    if a == b:
        return 0
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    print(f'same_job.py: {argv[1]} ({len(a)} bytes) and {argv[2]} ({len(b)} bytes) differ first at byte {at}')
    return 1


if __name__ == '__main__':
    sys.exit(main(sys.argv))
