#!/usr/bin/env python3
"""The layer check on small made-up trees: it fails on includes against the folder order."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "check-layers.py")

ROOT_CMAKE = """
set(KELDARA_FOLDERS
  engine/core engine/ui  # a comment in the list
  game/framework game/survival game/combat
  app)
"""


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.write("CMakeLists.txt", ROOT_CMAKE)
        self.write("engine/core/object.h", "#pragma once\n")
        self.write("engine/ui/canvas.h", '#include "engine/core/object.h"\n')
        self.write("game/framework/health.h", '#include "engine/ui/canvas.h"\n')
        self.write("game/combat/damage.h", '#include "game/framework/health.h"\n')
        self.write("app/main.cpp", '#include "game/combat/damage.h"\n#include <SDL2/SDL.h>\n')

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def run_check(self):
        return subprocess.run([sys.executable, SCRIPT, "--root", self.root],
                              capture_output=True, text=True, check=False)

    def test_a_tree_in_order_passes(self):
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_includes_against_the_order_fail_with_their_place(self):
        cases = [
            # (file, text, what the report names)
            ("game/survival/vital_stats.h", '#include "game/combat/damage.h"\n',
             "game/survival/vital_stats.h:1: game/survival includes game/combat/damage.h"),
            ("engine/core/scene.cpp", '\n#include "engine/ui/canvas.h"\n',
             "engine/core/scene.cpp:2: engine/core includes engine/ui/canvas.h"),
            ("game/framework/views.h", '#  include "app/main.cpp"\n',
             "game/framework includes app/main.cpp"),
            ("game/combat/sounds.cpp", '#include <SDL2/SDL_mixer.h>\n',
             "includes SDL2/SDL_mixer.h; engine/ and game/ stay headless"),
            ("engine/ui/draw.cpp", '#include "imgui.h"\n', "includes imgui.h"),
            # Tests are held to the place of the folder they mirror.
            ("tests/game/survival/stats_test.cpp", '#include "game/combat/damage.h"\n',
             "tests/game/survival/stats_test.cpp:1: game/survival includes"),
            # Quoted includes next to the file count as that file's folder.
            ("tests/engine/core/core_test.cpp", '#include "../../game/combat/helper.h"\n',
             "engine/core includes ../../game/combat/helper.h"),
        ]
        self.write("tests/game/combat/helper.h", "#pragma once\n")
        for path, text, expected in cases:
            with self.subTest(path=path):
                self.write(path, text)
                result = self.run_check()
                os.remove(os.path.join(self.root, path))
                self.assertEqual(result.returncode, 1)
                self.assertIn(expected, result.stderr)

    def test_tests_may_use_helpers_of_lower_folders_and_the_programs_may_use_toolkits(self):
        self.write("tests/game/framework/fixture.h", '#include "game/framework/health.h"\n')
        self.write("tests/game/combat/damage_test.cpp",
                   '#include "../framework/fixture.h"\n#include "game/combat/damage.h"\n')
        self.write("tests/app/main_test.cpp", '#include "app/main.cpp"\n')
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_root_without_the_list_is_an_error(self):
        self.write("CMakeLists.txt", "project(X)\n")
        result = self.run_check()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("KELDARA_FOLDERS", result.stderr)


if __name__ == "__main__":
    unittest.main()
