#!/usr/bin/env bash
# Installs what is missing, builds the Release build and starts the terminal
# on ./var. With a display the 800x480 window opens on it, and beside it the
# hardware stand-in window (keyboard, mode lock, printer paper, drawers,
# displays; --no-hardware-window or the setting desktop.hardware_window = 0
# leaves it closed); without a display both windows run on a virtual X
# display served over VNC on 127.0.0.1 only.
#   scripts/run.sh [zoq900 options]      VNC_PORT=5900 by default
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOQ_TESTS=OFF -DZOQ_BENCH=OFF
cmake --build "$BUILD"
mkdir -p var
ZOQ=("$BUILD/app/zoq900" --root "$PWD/var" "$@")

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "${ZOQ[@]}"
fi

# No display. Qt's own VNC platform listens on every address, so the window
# runs on a private X display and x11vnc serves it on the loopback address.
if ! command -v x11vnc >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends x11vnc
fi
PORT=${VNC_PORT:-5900}
XDISP=:${XVFB_DISPLAY:-77}
# Room for the terminal's window and the stand-in window side by side.
Xvfb "$XDISP" -screen 0 "${XVFB_SCREEN:-2200x900x24}" -nolisten tcp &
XPID=$!
trap 'kill $XPID ${VPID:-} 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${XDISP#:}" ] && break; sleep 0.1; done
x11vnc -display "$XDISP" -localhost -rfbport "$PORT" -forever -shared -nopw -quiet &
VPID=$!
echo "zoq900: no display; connect a VNC viewer to 127.0.0.1:$PORT (this machine only)"
DISPLAY=$XDISP QT_QPA_PLATFORM=xcb "${ZOQ[@]}"
