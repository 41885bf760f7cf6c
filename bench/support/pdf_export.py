"""Times a PDF export of the real desktop-api: seeds a fresh service, asks for the file several
times, and prints the median, the spread, the pages and the size against a 1 s budget."""

import argparse
import re
import statistics
import subprocess
import tempfile

from support.service import Service, add_binary_option, require_binary


def page_count(pdf):
    """Pages as pdfinfo reads them ("?" without poppler-utils)."""
    with tempfile.NamedTemporaryFile(suffix=".pdf") as f:
        f.write(pdf)
        f.flush()
        try:
            info = subprocess.run(["pdfinfo", f.name], capture_output=True, text=True, check=True).stdout
        except (OSError, subprocess.CalledProcessError):
            return "?"
    match = re.search(r"^Pages:\s+(\d+)", info, re.M)
    return match.group(1) if match else "?"


def run_pdf_bench(label, path, seed):
    """`seed(svc)` fills the service; `label` names what the file holds (e.g. "Kanban PDF of 1000 tasks")."""
    parser = argparse.ArgumentParser()
    add_binary_option(parser)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--save", help="keep the last PDF at this path")
    args = parser.parse_args()
    require_binary(args.binary)
    svc = Service(args.binary)
    try:
        seed(svc)
        times, pdf = [], b""
        for _ in range(args.runs + 1):
            _, seconds, pdf = svc.request("GET", path)
            times.append(seconds * 1000)
        first, rest = times[0], times[1:]  # the first also loads the fonts
        print("%s: median %.0f ms (min %.0f, max %.0f, first call %.0f ms), %d bytes, %s pages"
              % (label, statistics.median(rest), min(rest), max(rest), first, len(pdf), page_count(pdf)))
        if args.save:
            with open(args.save, "wb") as f:
                f.write(pdf)
        print("budget: median under 1000 ms —", "OK" if statistics.median(rest) < 1000 else "OVER")
    finally:
        svc.close()
