#!/usr/bin/env python3
"""Lists the include graph of the source folders by layer and fails on an include that points upwards.

The layers and their folders are the table in cmake/layers.txt (lowest first), which the build reads
too. A file belongs to the layer of the longest folder that holds it; it may include its own layer and
the layers below. Tests, benchmarks and fuzz targets are not checked.

    scripts/check_layers.py              # check the repository, print the graph
    scripts/check_layers.py --self-test  # check the checker on a small made-up tree
"""

import argparse
import os
import re
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_table(path):
    """[(layer, [folders])], lowest first."""
    layers = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            if len(words) < 2:
                sys.exit(f"{path}:{number}: a layer needs a name and at least one folder")
            layers.append((words[0], [w.strip("/") for w in words[1:]]))
    return layers


class Layers:
    def __init__(self, table):
        self.names = [name for name, _ in table]
        self.rank = {name: i for i, name in enumerate(self.names)}
        self.folders = [(folder, name) for name, folders in table for folder in folders]

    def of(self, path):
        """The layer of a repository-relative path, or None outside every layer."""
        best = None
        for folder, name in self.folders:
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > len(best[0]):
                    best = (folder, name)
        return best[1] if best else None


def included_path(root, including, target):
    """The repository-relative path an include names: from the root, else beside the including file."""
    if os.path.exists(os.path.join(root, target)):
        return os.path.normpath(target)
    beside = os.path.normpath(os.path.join(os.path.dirname(including), target))
    if os.path.exists(os.path.join(root, beside)):
        return beside
    return os.path.normpath(target)


def check(root, table):
    """(graph {layer: {layer: count}}, [violation lines])."""
    layers = Layers(table)
    graph = {name: {} for name in layers.names}
    violations = []
    for top in sorted({folder.split("/")[0] for folder, _ in layers.folders}):
        for directory, _, files in sorted(os.walk(os.path.join(root, top))):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root)
                layer = layers.of(path)
                if layer is None:
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = included_path(root, path, match.group(1))
                        target_layer = layers.of(target)
                        if target_layer is None:
                            if target.split("/")[0] in ("tests", "bench", "fuzz"):
                                violations.append(f"{path}:{number}: includes \"{match.group(1)}\": "
                                                  f"source code never includes test code")
                            continue
                        graph[layer][target_layer] = graph[layer].get(target_layer, 0) + 1
                        if layers.rank[target_layer] > layers.rank[layer]:
                            violations.append(f"{path}:{number}: includes \"{match.group(1)}\": "
                                              f"{layer} may not include {target_layer}, which sits above it")
    return graph, violations


def report(table, graph):
    for name, _ in table:
        below = ", ".join(f"{t} ({n})" for t, n in sorted(graph[name].items(), key=lambda item: item[0])
                          if t != name)
        print(f"{name:18} includes {below or 'nothing below it'}")


def self_test():
    """The checker finds an upward include, a relative one and an include of test code, and only those."""
    table = [("low", ["low"]), ("mid", ["mid"]), ("midsub", ["mid/sub"]), ("high", ["high"])]
    files = {
        "low/a.h": '#include "low/b.h"\n',
        "low/b.h": "",
        "low/up.cpp": '#include "mid/m.h"\n',                       # upward
        "mid/m.h": '#include "low/a.h"\n#include <vector>\n',
        "mid/rel.cpp": '#include "sub/s.h"\n',                       # beside it: mid/sub, above mid
        "mid/sub/s.h": '#include "mid/m.h"\n',                       # midsub may include mid
        "high/h.cpp": '#include "mid/sub/s.h"\n#include "tests/t.h"\n',  # fine, then test code
        "tests/t.h": "",
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        graph, violations = check(root, table)
    found = sorted(v.split(":")[0] for v in violations)
    expected = ["high/h.cpp", "low/up.cpp", "mid/rel.cpp"]
    if found != expected or graph["midsub"].get("mid") != 1:
        print(f"self-test failed: violations in {found}, expected {expected}")
        for v in violations:
            print("  " + v)
        return 1
    print("self-test passed")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(here), help="the repository (default: this one)")
    parser.add_argument("--self-test", action="store_true", help="check the checker")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    table = read_table(os.path.join(args.root, "cmake", "layers.txt"))
    graph, violations = check(args.root, table)
    report(table, graph)
    for v in violations:
        print(v)
    if violations:
        print(f"{len(violations)} include(s) point upwards")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
