#!/usr/bin/python3
"""Compares what the configurator reads from real DBC files and CAN logs with what the
reference readers take from them: canmatrix for DBC files, python-can for logs (Debian's
python3-canmatrix and python3-can).

    tools/acceptance/compare.py FOLDER [--reader build/tools/acceptance_read]

For each *.dbc: every extended message, by identifier, with its J1939 fields, size and name.
For each *.log and *.asc: per channel, the extended data frames per data page, PGN and source
address, with their count and mean period. Differences are printed; the exit code is 1 when
there are any. Not part of the test command: it needs files the project does not hold.
"""
import argparse
import json
import logging
import pathlib
import subprocess
import sys

import can
import canmatrix.formats

logging.disable(logging.WARNING)

# The message DBC editors gather unattached signals in: no frame of the bus, skipped by both.
PSEUDO = "VECTOR__INDEPENDENT_SIG_MSG"


def ours(reader, kind, path):
    run = subprocess.run([reader, kind, str(path)], capture_output=True, text=True)
    return json.loads(run.stdout or '{"error": %s}' % json.dumps(run.stderr))


def split(can_id):
    return {"priority": (can_id >> 26) & 7, "edp": bool((can_id >> 25) & 1),
            "dp": (can_id >> 24) & 1, "pf": (can_id >> 16) & 0xFF, "ps": (can_id >> 8) & 0xFF,
            "sa": can_id & 0xFF}


def compare_dbc(reader, path):
    diffs = []
    mine = ours(reader, "dbc", path)
    if "error" in mine:
        return ["we refuse the file: " + mine["error"]]
    theirs = {}
    notes = []
    try:
        loaded = canmatrix.formats.loadp(str(path))
    except IndexError:
        # canmatrix stops at an enumerated attribute whose value is past its list; the
        # identifiers, sizes and names do not depend on it.
        notes.append("canmatrix stops at an enumeration value out of range; read again "
                     "without resolving enumerations")
        resolve = canmatrix.CanMatrix.enum_attribs_to_values
        canmatrix.CanMatrix.enum_attribs_to_values = lambda self: None
        try:
            loaded = canmatrix.formats.loadp(str(path))
        finally:
            canmatrix.CanMatrix.enum_attribs_to_values = resolve
    for name, db in loaded.items():
        for frame in db.frames:
            if frame.arbitration_id.extended and frame.name != PSEUDO:
                theirs[frame.arbitration_id.id] = frame
    taken = {m["id"]: m for m in mine["messages"] if m["extended"] and m["name"] != PSEUDO}
    for can_id in sorted(set(theirs) | set(taken)):
        t, m = theirs.get(can_id), taken.get(can_id)
        if t is None:
            diffs.append("0x%08X %s: only we read it as an extended message" % (can_id, m["name"]))
            continue
        if m is None:
            diffs.append("0x%08X %s: we do not read it as an extended message" % (can_id, t.name))
            continue
        a = t.arbitration_id
        fields = {"priority": a.j1939_priority, "edp": bool(a.j1939_edp), "dp": a.j1939_dp,
                  "pf": a.j1939_pf, "ps": a.j1939_ps, "sa": a.j1939_source}
        for k, v in fields.items():
            if m[k] != v:
                diffs.append("0x%08X %s: %s %s, canmatrix %s" % (can_id, t.name, k, m[k], v))
        if m["size"] != t.size:
            diffs.append("0x%08X %s: size %d, canmatrix %d" % (can_id, t.name, m["size"], t.size))
        if m["name"] != t.name:
            diffs.append("0x%08X: name %s, canmatrix %s" % (can_id, m["name"], t.name))
    notes += ["note: " + n for n in mine["notes"]]
    summary = "%d extended messages (canmatrix %d)" % (len(taken), len(theirs))
    return diffs, notes, summary


def reference_log(path):
    """Per channel, (dp, pgn, sa) -> [count, first, last] as python-can reads the file."""
    out = {}
    skipped = {"error": 0, "fd": 0, "remote": 0, "standard": 0}
    for msg in can.LogReader(str(path)):
        if msg.is_error_frame:
            skipped["error"] += 1
            continue
        if msg.is_fd:
            skipped["fd"] += 1
            continue
        if msg.is_remote_frame:
            skipped["remote"] += 1
            continue
        if not msg.is_extended_id:
            skipped["standard"] += 1
            continue
        channel = msg.channel
        # python-can counts ASC channels from 0; the files and we from 1.
        if isinstance(channel, int):
            channel = str(channel + 1)
        key = ((msg.arbitration_id >> 24) & 3, (msg.arbitration_id >> 8) & 0xFFFF,
               msg.arbitration_id & 0xFF)
        s = out.setdefault(str(channel), {}).setdefault(key, [0, 0.0, 0.0])
        if s[0] == 0:
            s[1] = msg.timestamp
        s[0] += 1
        s[2] = msg.timestamp
    return out, skipped


def compare_log(reader, path):
    diffs = []
    mine = ours(reader, "log", path)
    if "error" in mine:
        return ["we refuse the file: " + mine["error"]], [], ""
    try:
        theirs, skipped = reference_log(path)
    except Exception as e:  # the reference cannot read it: nothing to compare
        return [], ["python-can cannot read it: %s" % e], "%d frames" % mine["frames"]
    ours_by = {ch: {(k["dp"], k["pgn"], k["sa"]): k for k in kinds}
               for ch, kinds in mine["channels"].items()}
    if set(ours_by) != set(theirs):
        diffs.append("channels %s, python-can %s" % (sorted(ours_by), sorted(theirs)))
    kinds = 0
    for ch in sorted(set(ours_by) & set(theirs)):
        for key in sorted(set(ours_by[ch]) | set(theirs[ch])):
            m, t = ours_by[ch].get(key), theirs[ch].get(key)
            label = "channel %s DP %d PGN 0x%04X SA %d" % ((ch,) + key)
            if m is None or t is None:
                diffs.append("%s: %s" % (label, "only python-can" if m is None else "only we"))
                continue
            kinds += 1
            if m["count"] != t[0]:
                diffs.append("%s: %d frames, python-can %d" % (label, m["count"], t[0]))
            if t[0] > 1:
                period = (t[2] - t[1]) * 1000.0 / (t[0] - 1)
                if abs(m["period_ms"] - period) > max(0.001, period * 1e-6):
                    diffs.append("%s: period %.6f ms, python-can %.6f ms"
                                 % (label, m["period_ms"], period))
    notes = []
    for what, key in (("error frames", "error_frames"), ("CAN FD frames", "fd_frames"),
                      ("remote frames", "remote_frames")):
        ref = skipped[{"error_frames": "error", "fd_frames": "fd",
                       "remote_frames": "remote"}[key]]
        if mine[key] != ref:
            notes.append("%s: %d, python-can %d" % (what, mine[key], ref))
    if mine["tx_requests"]:
        notes.append("transmit requests skipped: %d" % mine["tx_requests"])
    for line in mine["unreadable_lines"]:
        notes.append("not read: " + line)
    summary = "%d frames, %d kinds of extended frame" % (mine["frames"], kinds)
    return diffs, notes, summary


def main():
    here = pathlib.Path(__file__).resolve().parents[2]
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("folder", type=pathlib.Path)
    p.add_argument("--reader", default=str(here / "build/tools/acceptance_read"))
    a = p.parse_args()
    total = 0
    for path in sorted(a.folder.iterdir()):
        suffix = path.suffix.lower()
        if suffix == ".dbc":
            result = compare_dbc(a.reader, path)
        elif suffix in (".log", ".asc"):
            result = compare_log(a.reader, path)
        else:
            continue
        if isinstance(result, list):
            result = (result, [], "")
        diffs, notes, summary = result
        total += len(diffs)
        print("%s: %s%s" % (path.name, "equal" if not diffs else "%d differences" % len(diffs),
                            ", " + summary if summary else ""))
        for d in diffs[:40]:
            print("  differs: " + d)
        if len(diffs) > 40:
            print("  ... and %d more" % (len(diffs) - 40))
        for n in notes[:20]:
            print("  " + n)
    return 1 if total else 0


if __name__ == "__main__":
    sys.exit(main())
