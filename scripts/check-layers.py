#!/usr/bin/env python3
"""Checks that includes follow the folder order of the root CMakeLists.txt.

KELDARA_FOLDERS lists the engine's parts bottom-up, then the game's subsystems, then the
programs. A source file may include headers of its own folder and of folders listed before
it, never of one listed after it. Tests and benchmarks mirror the tree: a file under
tests/<folder>/ or bench/<folder>/ is held to <folder>'s place (test helpers of the mirrored
tree count as their folder). Nothing in engine/ or game/ includes the window, graphics or
interface toolkits, so the game stays headless.

    scripts/check-layers.py [--root DIR]

Prints one line per violation (file:line: what) and exits with 1 when there is any.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
# Headers of the toolkits only app/ may use.
PLATFORM_HEADERS = re.compile(r"^(SDL2?/|SDL[._]|GL/|GLES\d?/|glad/|KHR/|imgui|backends/imgui)")
MIRRORS = ("tests", "bench")


def read_folders(root):
    """The KELDARA_FOLDERS list of the root CMakeLists.txt, in order."""
    path = os.path.join(root, "CMakeLists.txt")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"#[^\n]*", "", text)
    match = re.search(r"set\(\s*KELDARA_FOLDERS\s+([^)]*)\)", text)
    if not match:
        raise SystemExit(f"{path}: there is no set(KELDARA_FOLDERS ...)")
    folders = match.group(1).split()
    if not folders:
        raise SystemExit(f"{path}: KELDARA_FOLDERS is empty")
    return folders


def folder_of(relpath, folders):
    """The listed folder a path belongs to (the longest listed prefix), or None."""
    best = None
    for folder in folders:
        if relpath == folder or relpath.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def place_of(relpath, folders):
    """The folder whose place in the order a file is held to, or None when unchecked."""
    head, _, rest = relpath.partition("/")
    if head in MIRRORS:
        return folder_of(rest, folders)
    return folder_of(relpath, folders)


def resolve(root, including, target):
    """The tree-relative path of a quoted include: next to the file first, else from the root."""
    local = os.path.normpath(os.path.join(os.path.dirname(including), target))
    if os.path.exists(os.path.join(root, local)):
        return local.replace(os.sep, "/")
    return os.path.normpath(target).replace(os.sep, "/")


def source_files(root):
    for top in ("engine", "game", "app") + MIRRORS:
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def check(root):
    folders = read_folders(root)
    order = {folder: i for i, folder in enumerate(folders)}
    problems = []
    for relpath in source_files(root):
        own = place_of(relpath, folders)
        headless = relpath.startswith(("engine/", "game/"))
        if own is None and not headless:
            continue
        with open(os.path.join(root, relpath), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quote, target = match.groups()
                where = f"{relpath}:{number}"
                if headless and PLATFORM_HEADERS.match(target):
                    problems.append(f"{where}: includes {target}; engine/ and game/ stay headless")
                    continue
                if quote != '"' or own is None:
                    continue
                included = resolve(root, relpath, target)
                theirs = place_of(included, folders)
                if theirs is None or theirs == own:
                    continue
                if order[theirs] > order[own]:
                    problems.append(f"{where}: {own} includes {target}, but {theirs} comes "
                                    f"after {own} in KELDARA_FOLDERS")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."),
                        help="the source tree (default: this script's)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    problems = check(root)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check-layers: {len(problems)} include(s) against the folder order",
              file=sys.stderr)
        return 1
    print("check-layers: every include follows the folder order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
