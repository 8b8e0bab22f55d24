#!/usr/bin/env python3
# Many marked verses for the start-up benchmark, in the JSON form of docs/marks.md: 10,000
# verses spread over the whole KJV, each bookmarked with a label, every second one
# highlighted, every third one noted.
#
#   bench/make_marks.py BUILD_DIR FILE
#   XDG_DATA_HOME=/tmp/marks10k BUILD_DIR/bin/qrn notes import FILE
#   XDG_DATA_HOME=/tmp/marks10k bench/startup_bench.sh BUILD_DIR 21
import json, os, re, subprocess, sys
root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
build = sys.argv[1]
canon = {}
for m in re.finditer(r'\{"([0-9A-Z]{3})", "[^"]*", \w+, "([^"]*)"', open(root + "/lib/books/canon.cpp").read()):
    canon[m.group(2)] = m.group(1)
out = subprocess.run([build + "/bin/qrn", "read", build + "/bin/kjv.qrn",
                      "Genesis 1:1-Revelation 22:21"], capture_output=True, text=True).stdout
# The KJV names a few books otherwise than the canon's English names.
for roman, digit in (("III ", "3 "), ("II ", "2 "), ("I ", "1 ")):
    for name, code in list(canon.items()):
        if name.startswith(digit):
            canon[roman + name[len(digit):]] = code
canon["Revelation of John"] = canon["Revelation"]
keys = []
for line in out.splitlines():
    m = re.match(r"(.+?) (\d+):(\d+) ", line)
    if m and m.group(1) in canon:
        keys.append((canon[m.group(1)], int(m.group(2)), int(m.group(3))))
step = len(keys) / 10000
chosen = [keys[int(i * step)] for i in range(10000)]
labels = ["Trost", "Zu lesen", "Gebet", "Predigt", "Studie"]
colours = ["yellow", "green", "blue", "pink", "orange", "violet"]
marks = []
for i, (b, c, v) in enumerate(chosen):
    m = {"book": b, "chapter": c, "verse": v,
         "bookmark": {"labels": [labels[i % len(labels)]], "created": "2026-12-16T14:30:05Z"}}
    if i % 2 == 0:
        m["highlight"] = {"colour": colours[i % 6], "modified": "2026-12-16T14:31:00Z"}
    if i % 3 == 0:
        m["note"] = {"text": "Notiz %d zu %s %d:%d" % (i, b, c, v), "modified": "2026-12-16T14:32:10Z"}
    marks.append(m)
json.dump({"format": "quirn marks", "version": 1, "numbering": "English", "labels": labels,
           "marks": marks}, open(sys.argv[2], "w"), ensure_ascii=False, indent=1)
print(len(keys), "verses,", len(marks), "marked")
