#!/usr/bin/env bash
# Time from starting zuvo_app to its first frame on screen, on a fresh
# profile whose host accepts connections and never answers: the window must
# not wait for the host's resolution. Prints each run and the median, in ms.
# Needs a display (e.g. `xvfb-run -a bench/first_frame.sh`), python3 for
# the silent host, and a built build/out/zuvo_app.
#
# The first frame is the scene graph's first prepared frame of the window:
# when the window is exposed the GUI thread waits until that frame has been
# rendered and swapped.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZUVO_BUILD_DIR:-$root/build}"
runs="${1:-7}"

work="$(mktemp -d)"
port_file="$work/port"
python3 - "$port_file" <<'PY' &
import socket, sys
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(64)
with open(sys.argv[1], "w") as out:
    out.write(str(server.getsockname()[1]))
held = []
while True:
    held.append(server.accept()[0])  # accepted, never answered
PY
silent=$!
trap 'kill "$silent" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 1 50); do
    [ -s "$port_file" ] && break
    sleep 0.1
done
host="127.0.0.1:$(cat "$port_file")"

figures=()
for run in $(seq 1 "$runs"); do
    profile="$work/profile-$run"
    mkdir -p "$profile"
    start="$(date +%s%N)"
    HOME="$profile" XDG_CONFIG_HOME="$profile/config" XDG_DATA_HOME="$profile/data" \
        ZUVO_HOST="$host" QT_LOGGING_RULES="qt.scenegraph.time.renderloop=true" \
        QT_MESSAGE_PATTERN='%{time yyyy-MM-ddTHH:mm:ss.zzz}|%{message}' \
        timeout 3 "$build/out/zuvo_app" >"$profile/log" 2>&1 || true
    shown="$(grep -m1 'Frame prepared' "$profile/log" | cut -d'|' -f1)"
    [ -n "$shown" ] || { echo "run $run: no frame within 3 s" >&2; exit 1; }
    ms=$((($(date -d "$shown" +%s%N) - start) / 1000000))
    echo "run $run: first frame after $ms ms"
    figures+=("$ms")
done
median="$(printf '%s\n' "${figures[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")"
echo "median: $median ms"
