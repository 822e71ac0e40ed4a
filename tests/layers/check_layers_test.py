#!/usr/bin/env python3
"""The layer check passes on a tree whose includes look down and fails on a planted upward include."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK = ROOT / "scripts" / "check_layers.py"


def run(src):
    return subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def make_tree(self, root, table):
        src = pathlib.Path(root)
        (src / "layers.txt").write_text(table)
        for folder in ("engine", "common", "world", "ui"):
            (src / folder).mkdir()
        (src / "world" / "Path.cpp").write_text('#include "world/Path.h"\n#include "engine/log/Log.h"\n'
                                                '#include <vector>\n#include "common/Money.h"\n')
        (src / "ui" / "Hud.cpp").write_text('#include "world/Path.h"\n')
        return src

    TABLE = "engine:\ncommon: engine\nworld: common engine\nui: world common engine\n"

    def test_the_checkout_passes(self):
        result = run(ROOT / "src")
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_downward_includes_pass_and_a_planted_upward_include_fails(self):
        with tempfile.TemporaryDirectory() as root:
            src = self.make_tree(root, self.TABLE)
            self.assertEqual(run(src).returncode, 0)
            (src / "world" / "Vehicle.h").write_text('#pragma once\n  # include "ui/Hud.h"\n')
            result = run(src)
            self.assertEqual(result.returncode, 1)
            self.assertIn("world/Vehicle.h:2: world may not include ui/", result.stdout)

    def test_a_table_that_points_up_or_skips_a_used_layer_fails(self):
        cases = {
            "engine:\ncommon: engine world\nworld: common engine\nui: world common engine\n":
                "common uses world, which is not listed before it",
            "engine:\ncommon: engine\nworld: common engine\nui: world engine\n":
                "ui uses world but not common",
        }
        for table, message in cases.items():
            with self.subTest(message=message), tempfile.TemporaryDirectory() as root:
                result = run(self.make_tree(root, table))
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stdout)

    def test_a_folder_missing_from_the_table_fails(self):
        with tempfile.TemporaryDirectory() as root:
            src = self.make_tree(root, self.TABLE)
            (src / "extra").mkdir()
            (src / "extra" / "Thing.cpp").write_text("\n")
            result = run(src)
            self.assertEqual(result.returncode, 1)
            self.assertIn("folder 'extra' is not in layers.txt", result.stdout)


if __name__ == "__main__":
    unittest.main()
