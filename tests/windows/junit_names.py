"""Prints the tests of a ctest JUnit file, each with its outcome where it did not pass:
the summary's account of what ran. Usage: junit_names.py FILE"""
import sys
import xml.etree.ElementTree as ET

names = []
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.find("failure") is not None:
        names.append(case.get("name") + " (FAILED)")
    elif case.find("skipped") is not None or case.get("status") not in (None, "run"):
        names.append(case.get("name") + " (not run)")
    else:
        names.append(case.get("name"))
print(" ".join(names) or "nothing")
