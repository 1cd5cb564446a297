#!/usr/bin/env python3
"""Writes a schedule of YEARS calendar years from 1 January 2000 to stdout, CP932 with CR LF:
weekdays WORK with an office marker on every third day, weekends NOWK, a leave day
now and then, and a holiday worked every few weeks."""
import argparse
import datetime as dt
import sys

parser = argparse.ArgumentParser(description=__doc__)
parser.add_argument("years", nargs="?", type=int, default=100,
                    help="calendar years from 2000 on (default 100)")
parser.add_argument("--utf8", action="store_true", help="UTF-8 instead of CP932")
args = parser.parse_args()
years = args.years
start = dt.date(2000, 1, 1)
end = dt.date(1999 + years, 12, 31)
months = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()
out = ["# generated schedule", "YEAR=2000"]
year, month = 2000, None
d = start
while d <= end:
    if d.year != year:
        year = d.year
        out.append(f"YEAR={year}")
    if d.month != month:
        month = d.month
        out.append(months[month - 1])
    n = d.toordinal()
    if d.weekday() >= 5:
        code = "EXWK" if n % 23 == 0 else "NOWK"
    else:
        code = "休暇" if n % 37 == 0 else "WORK"
    out.append(f"{d.day:02d} {code}")
    if code == "WORK" and n % 3 == 0:
        out.append("   出社 visit")
    if n % 97 == 0:
        out.append("   臨休")
    d += dt.timedelta(days=1)
sys.stdout.buffer.write(("\r\n".join(out) + "\r\n").encode("utf-8" if args.utf8 else "cp932"))
