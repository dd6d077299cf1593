"""Runs the installed Orca, unchanged, with its debug log written line by line.

Orca's --debug-file is opened block-buffered, so a reader sees what Orca said
only kilobytes later; and Orca ignores SIGTERM, so the last block never reaches
the file. This opens the log line-buffered, sets the levels that --debug-file
sets, and runs /usr/bin/orca with the rest of the command line.

Usage: python3 orca_line_log.py LOG_FILE [ORCA OPTIONS...]
(with the Python that /usr/bin/orca names on its first line)
"""

import runpy
import sys

ORCA = "/usr/bin/orca"


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    from orca import debug

    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(sys.argv[1], "w", buffering=1, encoding="utf-8")
    sys.argv = [ORCA] + sys.argv[2:]
    runpy.run_path(ORCA, run_name="__main__")
    return 0


if __name__ == "__main__":
    sys.exit(main())
