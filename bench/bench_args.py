"""The benchmarks' command line: [RUNS] [--baseline PROGRAM]."""
import sys


def runs_and_baseline(default_runs):
    """RUNS (default_runs when absent) and the --baseline program (None when absent)."""
    args = sys.argv[1:]
    baseline = None
    if "--baseline" in args:
        at = args.index("--baseline")
        baseline = args[at + 1]
        del args[at:at + 2]
    return (int(args[0]) if args else default_runs), baseline
