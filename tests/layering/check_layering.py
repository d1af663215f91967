#!/usr/bin/env python3
"""The include rules between the layers of the sources.

Dependencies point down only:
- platform/ knows nothing above it;
- core/ knows no area and not the shell;
- an area (patients/, lab/) never includes the shell, and another area only
  where that area's form is opened directly (the allowed pairs below);
- the report printer and the export designer never include the main
  program's forms: no area, no shell, no data module in core/ itself (the
  libraries under core/ they may share).

Usage: check_layering.py SRC_FOLDER   (exit 1 and a line per fault)
       check_layering.py --self-test
"""
import os
import re
import sys
import tempfile

AREAS = {"patients", "lab"}
# area -> areas whose forms it opens directly
ALLOWED_AREA_PAIRS = {"lab": {"patients"}}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def layer_of(path):
    """The layer of a path relative to the source folder."""
    parts = path.split("/")
    return parts[0], parts[1:] if len(parts) > 1 else []


def allowed(source, target):
    src_top, _ = layer_of(source)
    dst_top, dst_rest = layer_of(target)
    if dst_top == src_top:
        return True
    if src_top == "platform":
        return False
    if dst_top == "platform":
        return True
    if src_top == "core":
        return False  # core sits right above platform
    if src_top in AREAS:
        if dst_top == "core":
            return True
        return dst_top in ALLOWED_AREA_PAIRS.get(src_top, set())
    if src_top == "app":
        return dst_top in AREAS or dst_top == "core"
    if src_top in ("printer", "exporter"):
        # core's shared libraries live in its subfolders; its own files are
        # the main program's data module and globals.
        return dst_top == "core" and len(dst_rest) > 1
    return False


def faults(src_folder):
    found = []
    for root, _, files in os.walk(src_folder):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            source = os.path.relpath(full, src_folder).replace(os.sep, "/")
            with open(full, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                if "/" not in target:
                    continue  # a header beside the file, or generated
                if not os.path.exists(os.path.join(src_folder, target)):
                    continue  # not one of the sources (Qt, system)
                if not allowed(source, target):
                    found.append(f"{source}: forbidden include \"{target}\"")
    return found


def self_test():
    cases = [
        ("platform/db/A.cpp", "core/DB.h", False),
        ("platform/ui/A.cpp", "platform/db/Dataset.h", True),
        ("core/DB.cpp", "patients/GrigliaPazienti.h", False),
        ("core/DB.cpp", "app/frm1.h", False),
        ("core/pattern/ListForm.cpp", "core/helpers/TextHelpers.h", True),
        ("patients/A.cpp", "app/frm1.h", False),
        ("patients/A.cpp", "lab/Esami.h", False),
        ("lab/A.cpp", "patients/PazientiDettaglio.h", True),
        ("lab/A.cpp", "core/DB.h", True),
        ("app/frm1.cpp", "lab/Esami.h", True),
        ("printer/frm1.cpp", "core/helpers/TextHelpers.h", True),
        ("printer/frm1.cpp", "core/DB.h", False),
        ("exporter/frm1.cpp", "patients/GrigliaPazienti.h", False),
        ("exporter/frm1.cpp", "app/Forms.h", False),
    ]
    bad = 0
    for source, target, expected in cases:
        if allowed(source, target) != expected:
            print(f"self-test: {source} -> {target} should be {'allowed' if expected else 'refused'}")
            bad += 1
    # The whole walk over a small tree with one forbidden include.
    with tempfile.TemporaryDirectory() as tree:
        for path, text in {
            "core/DB.h": "",
            "app/frm1.h": '#include "core/DB.h"\n',
            "patients/A.cpp": '#include "core/DB.h"\n#include "app/frm1.h"\n#include <QString>\n',
        }.items():
            os.makedirs(os.path.join(tree, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(tree, path), "w") as f:
                f.write(text)
        if faults(tree) != ['patients/A.cpp: forbidden include "app/frm1.h"']:
            print("self-test: the walk does not find exactly the one forbidden include")
            bad += 1
    return len(cases) + 1, bad


def main():
    if sys.argv[1:] == ["--self-test"]:
        total, bad = self_test()
        print(f"{total - bad} passed, {bad} failed")
        return 1 if bad else 0
    found = faults(sys.argv[1])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
