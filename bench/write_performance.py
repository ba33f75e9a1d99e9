#!/usr/bin/env python3
"""Writes docs/performance.md from the template and the output of one bench run.

usage: write_performance.py TEMPLATE BENCH_OUTPUT WEB_OUTPUT OUT
BENCH_OUTPUT is what run-bench printed, WEB_OUTPUT what web_budgets.py printed
(its markdown table); either may be missing, which the page then says.
"""
import datetime
import os
import platform
import sys


def read(path, missing):
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read().strip("\n")
    except OSError:
        return missing
    return text or missing


def main():
    template, bench, web, out = sys.argv[1:5]
    with open(template, encoding="utf-8") as f:
        page = f.read()
    load = os.getloadavg()[0] if hasattr(os, "getloadavg") else 0.0
    machine = (f"Run on {datetime.date.today().isoformat()}: {platform.machine()}, "
               f"{os.cpu_count()} hardware threads, load average {load:.1f} when the page was "
               f"written.")
    page = (page.replace("@MACHINE@", machine)
            .replace("@BENCH@", read(bench, "(the terminal benchmarks did not run)"))
            .replace("@WEB@", read(web, "(the web page's budgets were not measured)")))
    with open(out, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
