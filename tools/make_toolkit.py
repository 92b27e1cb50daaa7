#!/usr/bin/env python3
"""Writes the sample batch files (UTF-16LE with a byte-order mark, CR LF lines).

    make_toolkit.py OUTDIR
"""
import os
import sys

SAMPLES = {
    # Starts the messaging program, lets it come up, then goes Back out of it again.
    "Peek at messages": ["r\\windows\\tmail.exe", "s1500", "k27"],
    # Opens the Start menu from the Home screen: the left soft key, pressed for the user.
    "Start menu": ["k112"],
    # Keeps a copy of the right-key menu and beeps when it is done.
    "Back up menu": ["c\\Program Files\\Popdeck\\default.menu,\\Program Files\\Popdeck\\default.menu.copy", "b"],
    # Writes a message to a number and comes back after a moment.
    "Text home": ["r\\windows\\tmail.exe,-to 5550100", "s800", "k27"],
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, lines in SAMPLES.items():
        text = "".join(line + "\r\n" for line in lines)
        with open(os.path.join(out, name + ".btr"), "wb") as f:
            f.write("\ufeff".encode("utf-16-le") + text.encode("utf-16-le"))


if __name__ == "__main__":
    main()
