#!/usr/bin/env python3
"""odestep's embedded pairs beside SciPy's solve_ivp: evaluations of f and end errors.

Runs SciPy's RK45 and RK23 and odestep's dopri5 and bs23 (through its command line) on four
problems at rtol = 1e-3 ... 1e-10 with atol = 1e-3 * rtol, and prints one line per problem and
tolerance. The end error is the largest component's distance from the closed form, or from a
SciPy DOP853 run at rtol 1e-13 where there is none; "tol" is that error over
atol + rtol * max |y(b)|. The goals: dopri5's evaluations at most 1.1 times RK45's, bs23's at
most 1.1 times RK23's, and each end error at most twice SciPy's; a line that misses one ends
with its mark.

Usage: adaptive_against_scipy.py ODESTEP
"""

import math
import subprocess
import sys

import numpy as np
from scipy.integrate import solve_ivp

PROBLEMS = [
    # name, odestep's f, SciPy's f, start x, start y, end x, closed form at the end or None
    ("y'=-0.5y", "-0.5*y", lambda x, y: -0.5 * y, 0.0, [1.0], 10.0,
     lambda x: [math.exp(-0.5 * x)]),
    ("y'=cos x-y", "cos(x) - y", lambda x, y: np.cos(x) - y, 0.0, [1.0], 10.0,
     lambda x: [(math.cos(x) + math.sin(x)) / 2 + 0.5 * math.exp(-x)]),
    ("Lotka-Volterra", "1.5*y1 - y1*y2; -3*y2 + y1*y2",
     lambda x, y: [1.5 * y[0] - y[0] * y[1], -3 * y[1] + y[0] * y[1]], 0.0, [10.0, 5.0], 15.0,
     None),
    ("van der Pol 1", "y2; (1 - y1^2)*y2 - y1",
     lambda x, y: [y[1], (1 - y[0] ** 2) * y[1] - y[0]], 0.0, [2.0, 0.0], 20.0, None),
]
TOLERANCES = [10.0 ** -k for k in range(3, 11)]
PAIRS = [("RK45", "dopri5"), ("RK23", "bs23")]


def odestep_run(odestep, problem, key, rtol, atol):
    """odestep's value at b and its evaluations of f."""
    _, f, _, xa, ya, xb, _ = problem
    command = [odestep, "--f", f, "--start-x", repr(xa), "--start-y",
               "; ".join(repr(v) for v in ya), "--end-x", repr(xb), "--methods", key,
               "--rtol", repr(rtol), "--atol", repr(atol), "--format", "csv"]
    done = subprocess.run(command, capture_output=True, text=True, env={"LC_ALL": "C.UTF-8"},
                          check=True)
    last = done.stdout.strip().splitlines()[-1].split(",")
    y = [float(v) for v in last[2:-1]]
    evaluations = int(done.stderr.split("f の評価")[1].split("回")[0])
    return y, evaluations


def main():
    odestep = sys.argv[1]
    print(f"{'problem':<15} {'rtol':>6} | {'RK45':>6} {'dopri5':>6} {'err RK45':>9} "
          f"{'err dopri5':>10} {'tol':>5} | {'RK23':>6} {'bs23':>6} {'err RK23':>9} "
          f"{'err bs23':>9} {'tol':>5}")
    misses = 0
    for problem in PROBLEMS:
        name, _, fun, xa, ya, xb, exact = problem
        if exact is not None:
            truth = np.array(exact(xb))
        else:
            reference = solve_ivp(fun, (xa, xb), ya, method="DOP853", rtol=1e-13, atol=1e-16)
            truth = reference.y[:, -1]
        for rtol in TOLERANCES:
            atol = 1e-3 * rtol
            scale = atol + rtol * float(np.max(np.abs(truth)))
            line = f"{name:<15} {rtol:>6.0e}"
            marks = []
            for scipy_method, key in PAIRS:
                theirs = solve_ivp(fun, (xa, xb), ya, method=scipy_method, rtol=rtol, atol=atol)
                their_error = float(np.max(np.abs(theirs.y[:, -1] - truth)))
                y, evaluations = odestep_run(odestep, problem, key, rtol, atol)
                error = float(np.max(np.abs(np.array(y) - truth)))
                line += (f" | {theirs.nfev:>6} {evaluations:>6} {their_error:>9.2e} "
                         f"{error:>{10 if key == 'dopri5' else 9}.2e} {error / scale:>5.1f}")
                if evaluations > 1.1 * theirs.nfev:
                    marks.append(f"{key}: f")
                if error > 2 * their_error:
                    marks.append(f"{key}: err")
            if marks:
                misses += 1
                line += "  <- " + ", ".join(marks)
            print(line)
    print(f"lines missing a goal: {misses}")


if __name__ == "__main__":
    main()
