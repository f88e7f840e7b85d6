#!/usr/bin/env bash
# Starts the player from its runnable tree (build/dist).
set -euo pipefail
dist=${1:-build/dist}
exec "$dist/quenvox"
