#!/usr/bin/env bash
# Builds the console and the development web service in Release and starts the
# console in run/, whose resources/ folder holds the session and CSV files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-release" --target vardel vardel_devservice
mkdir -p "$root/run/resources"
cd "$root/run"
exec "$root/build-release/src/vardel" "$@"
