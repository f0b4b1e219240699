#!/usr/bin/env python3
"""The Windows data layer on the wire, through a Wine COM port mapped to a
pseudo-terminal: the probe's packet must arrive as a frame with its check
value, and a frame written back must reach the probe's window and fetch whole.

usage: com_port_check.py WINE_RUN BUILD_DIR PROBE_EXE
"""
import os
import select
import subprocess
import sys
import time
import tty

COM_NUMBER = 9
PACKET = "A0 50 00 01 06 03 06 03 00"           # skip forward by 3
EXPECTED_FRAME = bytes.fromhex("A0 50 00 01 06 03 06 03 00 1A FA")
# A one-value report from the board, with its check value (the frame test of
# wire/ holds the same bytes).
ANSWER_FRAME = bytes.fromhex("A0 50 00 82 05 01 02 07 AF EA")


def read_exactly(fd, count, timeout):
    data = b""
    end = time.time() + timeout
    while len(data) < count and time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            data += os.read(fd, count - len(data))
    return data


def main():
    wine_run, build_dir, probe = sys.argv[1:4]
    master, slave = os.openpty()
    tty.setraw(slave)
    devices = os.path.join(build_dir, "wineprefix", "dosdevices")
    os.makedirs(devices, exist_ok=True)
    link = os.path.join(devices, "com%d" % COM_NUMBER)
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.ttyname(slave), link)

    # The probe's run is this check's: a second one would find no board answering.
    environment = dict(os.environ, QV_WINE_RUN_ONCE="1")
    process = subprocess.Popen([wine_run, build_dir, probe, "COM%d:" % COM_NUMBER, PACKET],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=environment)
    try:
        received = read_exactly(master, len(EXPECTED_FRAME), 60)
        if received != EXPECTED_FRAME:
            print("board side received %s, expected %s" % (received.hex(" "), EXPECTED_FRAME.hex(" ")))
            return 1
        answer = ANSWER_FRAME
        os.write(master, b"\x00\x13" + answer)  # line noise first: the reader resynchronises
        output, _ = process.communicate(timeout=60)
    finally:
        if process.poll() is None:
            process.kill()
        os.remove(link)
    text = output.decode(errors="replace")
    print(text)
    wanted = "fetch 0 length %d announced %d frame %s" % (
        len(answer), len(answer), answer.hex(" ").upper())
    if process.returncode != 0 or wanted not in text:
        print("expected: " + wanted)
        return 1
    print("the packet went out as one checked frame; the answer came back whole")
    return 0


if __name__ == "__main__":
    sys.exit(main())
