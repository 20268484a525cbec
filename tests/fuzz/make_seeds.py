#!/usr/bin/env python3
"""Makes the seed corpora of fuzz_frames and fuzz_replies from real bus traffic: reads and writes
every device type of the simulator with vuzura-cli, and cuts the traffic logs into seeds.

    tests/fuzz/make_seeds.py BUILD_DIR

fuzz_frames gets what the host received in each exchange (the bytes between two pings), behind
the two control bytes of that target (no resynchronisation, no gaps); fuzz_replies gets the code
and payload of every distinct reply frame.
"""
import hashlib
import os
import pathlib
import subprocess
import sys
import tempfile
import time

TYPES = {"Vexa": "vexa", "Tolu": "tolu", "Pirn": "pirn", "Garv": "garv",
         "DA-LIFT": "dal", "DA-LIFT_V2": "da2", "QV-KLA": "kla"}


def run_type(bin_dir, work, type_text, ext):
    link = work / f"pty-{type_text}"
    sim = subprocess.Popen([bin_dir / "vuzura-devsim", "--type", type_text, "--link", link],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    sim.stdout.readline()  # the device answers from here on
    logs = []
    try:
        project = work / f"p.{ext}"
        for verb in (["read", project], ["write", project]):
            log = work / f"{verb[0]}-{type_text}.log"
            subprocess.run([bin_dir / "vuzura-cli", "--port", link, "--quiet", "--yes", "--log", log, *verb],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
            logs.append(log)
    finally:
        sim.terminate()
        sim.wait()
    return logs


def exchanges(log):
    """The received bytes of each exchange, an exchange starting at a ping the host sends."""
    current = bytearray()
    for line in log.read_text().splitlines():
        parts = line.split()
        if len(parts) != 3:
            continue
        direction, data = parts[0], bytes.fromhex(parts[2])
        if direction == "send" and data == b"\x0a":
            if current:
                yield bytes(current)
            current = bytearray()
        elif direction == "recv":
            current += data
    if current:
        yield bytes(current)


def reply_frames(received):
    i = 0
    while i < len(received):
        if received[i] == 0x02:
            end = received.find(b"\x03", i + 4)
            if end < 0:
                return
            frame = received[i:end + 1]
            if len(frame) > 6:
                yield frame
            i = end + 1
        else:
            i += 1


def write_seed(folder, data):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    corpus = pathlib.Path(__file__).resolve().parent / "corpus"
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        for type_text, ext in TYPES.items():
            for log in run_type(build / "bin", work, type_text, ext):
                if not log.exists():
                    continue
                for received in exchanges(log):
                    write_seed(corpus / "fuzz_frames", b"\x00\x00" + received)
                    for frame in reply_frames(received):
                        # code, then the payload between the two length bytes and the checksum
                        write_seed(corpus / "fuzz_replies", frame[1:2] + frame[4:-2])


if __name__ == "__main__":
    main()
