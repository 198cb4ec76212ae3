#!/usr/bin/env bash
# Checks the library stack on the sources:
#  1. every `#include "..."` of ours points to a folder its library may use
#     (the table below: a library includes only itself and the ones it links);
#  2. above orv_core, the topic folders of each library (second-level folders
#     such as gui/views or engine/voices) include one another without a cycle.
# Prints each offence as file:line and exits 1 when there is any.
#
# usage: scripts/check-layers.sh [source-root]   (default: this checkout)
set -euo pipefail

root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}

exec python3 - "$root" <<'PYTHON'
import os
import re
import subprocess
import sys

root = os.path.abspath(sys.argv[1])

# Which folders the sources below a folder may include (README.md shows the
# library stack as a table: keep the two together). The longest matching
# folder decides; a folder's own files may always include one another.
CORE = ["base", "io", "platform"]
# orv_ui holds two floors: the toolkit (gui/, with the command manager) under
# the application framework (appframework/), which gui/ never includes.
GUI = ["gui"] + CORE
UI = ["appframework"] + GUI
PLUGIN = ["plugin"] + UI
ENGINE = ["engine", "effects"] + PLUGIN
INSTRUMENT = ["product", "editor", "browser"] + ENGINE
ANYTHING = None
RULES = {
    "platform/preferences": ["platform/preferences"],  # orv_preferences: contentcopier links it alone
    "platform": ["platform"],
    "base": CORE,
    "io": CORE,
    "gui": GUI,
    "appframework": UI,
    "plugin": PLUGIN,
    "engine": ENGINE,
    "effects": ENGINE,
    "product": INSTRUMENT,
    "editor": INSTRUMENT,
    "browser": INSTRUMENT,
    "net": ["net"] + CORE,
    "installer": ["installer", "platform/preferences"],  # links orv_preferences only
    "tools": ANYTHING,
    "bench": ANYTHING,
    "fuzz": ANYTHING,
    "testsupport": ["testsupport"],  # links nothing of ours
    "testsupport/drawing": ["testsupport"] + UI,  # orv_testsupport_ui, on orv_ui
    "testsupport/scripts": ["testsupport"] + CORE,  # orv_testsupport_core, on orv_core
    "testsupport/filesystem": ["testsupport"] + CORE,  # orv_testsupport_core, on orv_core
    "testsupport/messaging": ["testsupport"] + CORE,  # in every test program on orv_core
    "testsupport/objects": ["testsupport"] + CORE,  # header only, for test programs on orv_core
}
# orv_core is two floors: io/ (files, folders, archives, settings, the
# component registry) on base/ (objects, containers, text, values, streams and
# attribute trees). base/ includes nothing of io/; its tests, which build into
# one program with io/'s, may.
RULES["base"] = ["base", "platform"]
RULES["base/tests"] = CORE
# Tests in <layer>/tests/ (at any depth) may also use the shared test helpers.
TEST_EXTRA = ["testsupport"]

# The libraries above orv_core whose topic folders must form floors.
TOPIC_LIBRARIES = {
    "orv_ui": ["gui", "appframework"],
    "orv_plugin": ["plugin"],
    "orv_engine": ["engine", "effects"],
    "orv_instrument": ["product", "editor", "browser"],
    "orv_net": ["net"],
}

SOURCE = re.compile(r"\.(h|hpp|c|cc|cpp|inl)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
OURS = {folder.split("/")[0] for folder in RULES}


def source_files():
    try:
        listed = subprocess.run(
            ["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard"],
            check=True, capture_output=True, text=True).stdout.splitlines()
        return sorted(p for p in listed if SOURCE.search(p) and os.path.isfile(os.path.join(root, p)))
    except (OSError, subprocess.CalledProcessError):
        found = []
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(".") and d != "build"]
            found += [os.path.relpath(os.path.join(folder, f), root) for f in files if SOURCE.search(f)]
        return sorted(found)


def rule_for(path):
    best = None
    for folder in RULES:
        if (path + "/").startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def within(path, folder):
    return path == folder or path.startswith(folder + "/")


def resolve(includer, text):
    """The repository path an include names, or None when it is not ours."""
    beside = os.path.normpath(os.path.join(os.path.dirname(includer), text))
    if not beside.startswith("..") and os.path.isfile(os.path.join(root, beside)):
        return beside
    if text.split("/")[0] in OURS:
        return os.path.normpath(text)
    return None


def is_test(path):
    return "tests" in path.split("/")[1:-1]


def topic(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0] + "/"


failures = 0
edges = {}  # library -> {topic: {included topic: first "file:line"}}
for path in source_files():
    folder = rule_for(path)
    if folder is None:
        if "/" in path:  # a new top folder: its library's place in the stack must be decided first
            print(f"{path}: no rule for {path.split('/')[0]}/ in scripts/check-layers.sh")
            failures += 1
        continue
    allowed = RULES[folder]
    if allowed is not None:
        allowed = [folder] + allowed + (TEST_EXTRA if is_test(path) else [])
    library = next((name for name, tops in TOPIC_LIBRARIES.items() if path.split("/")[0] in tops), None)
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(path, match.group(1))
            if target is None:
                continue
            where = f"{path}:{number}"
            if allowed is not None and not any(within(target, a) for a in allowed):
                print(f'{where}: "{match.group(1)}": {folder}/ may include only '
                      + ", ".join(a + "/" for a in dict.fromkeys(allowed)))
                failures += 1
            if library and not is_test(path) and not is_test(target) \
                    and target.split("/")[0] in TOPIC_LIBRARIES[library] and topic(path) != topic(target):
                edges.setdefault(library, {}).setdefault(topic(path), {}).setdefault(topic(target), where)


def cycles(graph):
    """The strongly connected components of more than one topic (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, {})):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def shortest_cycle(graph, members):
    """The shortest include path from the first topic of a component back to it."""
    start = members[0]
    parents, queue = {start: None}, [start]
    while queue:
        node = queue.pop(0)
        for nxt in sorted(graph.get(node, {})):
            if nxt not in members:
                continue
            if nxt == start:
                trail = [node]
                while parents[trail[-1]] is not None:
                    trail.append(parents[trail[-1]])
                return list(reversed(trail)) + [start]
            if nxt not in parents:
                parents[nxt] = node
                queue.append(nxt)
    return [start, start]  # unreachable: a component is strongly connected


for library in sorted(edges):
    graph = edges[library]
    for component in cycles(graph):
        trail = shortest_cycle(graph, component)
        print(f"{library}: include cycle between topic folders {' -> '.join(trail)}")
        for a, b in zip(trail, trail[1:]):
            print(f"  {graph[a][b]}: {a} includes {b}")
        failures += 1

if failures:
    print(f"check-layers: {failures} offence(s)")
    sys.exit(1)
PYTHON
