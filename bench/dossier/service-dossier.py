#!/usr/bin/env python3
"""Cleaning and storing a whole dossier on the real desktop-api.

A report (`rapport`) of 300,000 characters of text (about 100 pages), written as the editor
writes it (paragraphs with marks, headings, lists, links, code) over its eleven sections, is
saved section by section: one PUT /api/documents/{id}/sections/{sid} each, one after another,
as "Sauvegarder tout" sends them. Each run is timed from the first request to the last answer;
the service's own time for the same requests (from its request log) is shown beside it. The
stored text must come back byte for byte.

Usage: bench/dossier/service-dossier.py [--binary build/bin/desktop-api] [--runs 15]
Budget: the whole dossier cleaned and stored in under 100 ms (median).
"""

import argparse
import json
import os
import re
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.service import Service, add_binary_option, require_binary  # noqa: E402

TARGET = 300000
WORDS = ("le projet avance selon la planification initiale et les tests confirment que la solution répond "
         "aux exigences du cahier des charges grâce à une conception soignée des données de l’application "
         "où chaque étape est documentée avec précision").split()


def plain_length(html):
    """The report's length: tags removed until none is left, what remains counted."""
    previous = None
    while previous != html:
        previous, html = html, re.sub(r"<[^>]*>", "", html)
    return len(html)


def paragraph(seed, length):
    words, i = [], seed
    while sum(len(w) + 1 for w in words) < length:
        words.append(WORDS[i % len(WORDS)])
        i += 7
    text = " ".join(words)
    # Marks as a writer puts them: a few bold and italic words, now and then a link or code.
    parts = text.split(" ")
    parts[1] = "<strong>%s</strong>" % parts[1]
    parts[5] = "<em>%s</em>" % parts[5]
    if seed % 4 == 0:
        parts[9] = '<a target="_blank" rel="noopener noreferrer nofollow" href="https://example.ch/doc?id=%d&amp;v=2">%s</a>' % (seed, parts[9])
    if seed % 5 == 0:
        parts[12] = "<code>%s()</code>" % parts[12]
    return "<p>" + " ".join(parts) + " &amp; fin.</p>"


def section_html(index, length):
    """Editor HTML whose plain length is exactly `length`."""
    out, seed, written = [], index * 1000, 0
    while written < length - 900:
        kind = seed % 9
        if kind == 0:
            block = "<h2>Point %d</h2>" % seed
        elif kind == 4:
            block = "<ul><li><p>premier élément</p></li><li><p>second élément</p></li></ul>"
        else:
            block = paragraph(seed, 550)
        out.append(block)
        written += plain_length(block)
        seed += 1
    out.append("<p>%s</p>" % ("x" * (length - written)))
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_binary_option(parser)
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    require_binary(args.binary)

    svc = Service(args.binary)
    try:
        print("load average: %.1f" % os.getloadavg()[0])
        doc = svc.call("POST", "/api/documents", {"title": "Dossier de banc d'essai", "type": "rapport"})
        sections = doc["sections"]
        # The text spread like the report's chapters: by their upper limits, 5,000 for the others.
        weights = [s["maxChars"] or 5000 for s in sections]
        lengths = [TARGET * w // sum(weights) for w in weights]
        lengths[-1] += TARGET - sum(lengths)
        contents = [section_html(i, n) for i, n in enumerate(lengths)]
        assert sum(plain_length(c) for c in contents) == TARGET
        bodies = [json.dumps({"content": c}).encode() for c in contents]
        paths = ["/api/documents/%d/sections/%d" % (doc["id"], s["id"]) for s in sections]
        html_bytes = sum(len(c.encode()) for c in contents)

        log = os.path.join(svc.tmp, "service.log")
        totals, served = [], []
        for _ in range(args.runs):
            with open(log, "rb") as f:
                f.seek(0, 2)
                offset = f.tell()
            total = 0.0
            for path, body in zip(paths, bodies):
                total += svc.request("PUT", path, raw=body)[1]
            totals.append(total)
            with open(log, "rb") as f:
                f.seek(offset)
                lines = f.read().decode(errors="replace")
            served.append(sum(float(m) for m in re.findall(r"^PUT /api/documents/\d+/sections/\d+ 200 ([0-9.]+)ms$",
                                                          lines, re.M)) / 1000)

        stored = svc.call("GET", "/api/documents/%d" % doc["id"])["sections"]
        assert [s["content"] for s in stored] == contents, "the stored text differs from the text sent"

        print("dossier: %d characters of text, %d KB of HTML over %d sections (largest %d KB)" % (
            TARGET, html_bytes // 1024, len(contents), max(len(c.encode()) for c in contents) // 1024))
        print("save every section (11 PUT, one after another): median %.1f ms, worst %.1f ms" % (
            statistics.median(totals) * 1000, max(totals) * 1000))
        print("  of which the service's own time:              median %.1f ms, worst %.1f ms" % (
            statistics.median(served) * 1000, max(served) * 1000))
        ok = statistics.median(totals) < 0.1
        print("budget (whole dossier cleaned and stored < 100 ms, median): %s" % ("met" if ok else "NOT met"))
        return 0 if ok else 1
    finally:
        svc.close()


if __name__ == "__main__":
    sys.exit(main())
