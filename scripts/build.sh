#!/bin/sh
# Configures and builds the three programs, the tests and the benchmarks
# into build/ (the program folder is build/bin).
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
