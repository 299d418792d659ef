#!/usr/bin/env python3
"""The include-rank checker (tools/check-layers) on small trees."""
import importlib.machinery
import importlib.util
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "..", "..", "tools", "check-layers")

_loader = importlib.machinery.SourceFileLoader("check_layers", CHECKER)
_spec = importlib.util.spec_from_loader("check_layers", _loader)
layers = importlib.util.module_from_spec(_spec)
_loader.exec_module(layers)

RANKS = """# Layers
```layers
0 low    src/low/
1 mid    src/mid/ src/high/Record
2 high   src/high/
```
"""


class Tree:
    """A throw-away root with src/, docs/layers.md and an allow list."""

    def __init__(self, files, allow="", ranks=RANKS):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        files = dict(files)
        files["docs/layers.md"] = ranks
        files["allow.txt"] = allow
        for rel, text in files.items():
            path = os.path.join(self.root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)

    def check(self):
        return layers.check(self.root, os.path.join(self.root, "docs/layers.md"),
                            os.path.join(self.root, "allow.txt"))

    def close(self):
        self.dir.cleanup()


BASE = {
    "src/low/A.h": "#pragma once\n",
    "src/mid/B.h": '#pragma once\n#include "low/A.h"\n',
    "src/high/C.h": '#pragma once\n#include "mid/B.h"\n',
    "src/high/Record.h": "#pragma once\n",
}


class CheckLayersTest(unittest.TestCase):
    def run_tree(self, extra, allow=""):
        files = dict(BASE)
        files.update(extra)
        tree = Tree(files, allow)
        try:
            return tree.check()
        finally:
            tree.close()

    def test_downward_and_same_rank_includes_pass(self):
        upward, faults = self.run_tree({"src/mid/D.cpp": '#include "mid/B.h"\n#include "low/A.h"\n'})
        self.assertEqual((upward, faults), ([], []))

    def test_upward_include_is_caught(self):
        # Spaces after '#', a quoted include among angle ones, an include beside the file.
        cases = [
            ('#include "high/C.h"\n', "src/high/C.h"),
            ('#include <vector>\n  #  include "high/C.h" // why\n', "src/high/C.h"),
            ('#include "../high/C.h"\n', "src/high/C.h"),
        ]
        for text, target in cases:
            with self.subTest(text=text):
                _, faults = self.run_tree({"src/low/E.cpp": text})
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(f"src/low/E.cpp -> {target}", faults[0])

    def test_allowed_include_passes(self):
        upward, faults = self.run_tree(
            {"src/low/E.cpp": '#include "high/C.h"\n'},
            allow="# comment\n\nsrc/low/E.cpp -> src/high/C.h  # hook not retired yet\n")
        self.assertEqual(faults, [])
        self.assertEqual([(s, d) for s, d, _, _ in upward], [("src/low/E.cpp", "src/high/C.h")])

    def test_stale_allow_line_fails(self):
        _, faults = self.run_tree({}, allow="src/low/A.h -> src/high/C.h  # gone since\n")
        self.assertEqual(len(faults), 1)
        self.assertIn("allow.txt:1", faults[0])
        self.assertIn("no longer needed", faults[0])

    def test_file_entry_overrides_its_folder(self):
        # src/high/Record is ranked with mid, so mid may include it and it may not include high.
        _, faults = self.run_tree({
            "src/mid/F.cpp": '#include "high/Record.h"\n',
            "src/high/Record.cpp": '#include "high/C.h"\n',
        })
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("src/high/Record.cpp -> src/high/C.h", faults[0])

    def test_file_entry_of_a_moved_file_fails(self):
        tree = Tree(BASE, ranks=RANKS.replace("src/high/Record", "src/high/Record src/mid/Gone"))
        try:
            _, faults = tree.check()
        finally:
            tree.close()
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("'src/mid/Gone' names no file", faults[0])

    def test_unranked_file_fails(self):
        _, faults = self.run_tree({"src/other/G.h": '#include "low/A.h"\n'})
        self.assertEqual(len(faults), 1)
        self.assertIn("src/other/G.h: no rank", faults[0])

    def test_bad_allow_lines_are_refused(self):
        for allow in ["src/low/E.cpp -> src/high/C.h\n",
                      "src/low/E.cpp -> src/high/C.h  #   \n",
                      "src/low/E.cpp src/high/C.h  # no arrow\n",
                      "a -> b  # one\na -> b  # twice\n"]:
            with self.subTest(allow=allow):
                with self.assertRaises(layers.LayerError):
                    self.run_tree({"src/low/E.cpp": '#include "high/C.h"\n'}, allow)

    def test_includes_of_missing_files_are_ignored(self):
        upward, faults = self.run_tree({"src/low/H.cpp": '#include "generated/Version.h"\n'})
        self.assertEqual((upward, faults), ([], []))


class ShippedTreeTest(unittest.TestCase):
    def test_the_tree_keeps_its_order(self):
        root = os.path.normpath(os.path.join(HERE, "..", ".."))
        _, faults = layers.check(root, os.path.join(root, "docs", "layers.md"),
                                 os.path.join(root, "docs", "layers-allow.txt"))
        self.assertEqual(faults, [], "\n" + "\n".join(faults))


if __name__ == "__main__":
    unittest.main()
