# shellcheck shell=bash
# Sourced by the scripts that need a display of their own: xvfb_start starts
# an X server on the first free display and exports DISPLAY; xvfb_stop ends
# it (call it from the caller's EXIT trap, after whatever still uses it).
# No desktop's compositor or other windows then take part in what runs on it.

xvfb_pid=
xvfb_dir=

xvfb_start() {
  xvfb_dir=$(mktemp -d)
  # -noreset: the server would reset, and drop whoever connects meanwhile,
  # each time its last client leaves (a probe such as xwininfo).
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$xvfb_dir/display" 2>"$xvfb_dir/log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$xvfb_dir/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$xvfb_dir/display" ]; then
    echo "$(basename "$0"): Xvfb did not start:" >&2
    cat "$xvfb_dir/log" >&2
    return 1
  fi
  DISPLAY=:$(head -n1 "$xvfb_dir/display")
  export DISPLAY
}

xvfb_stop() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
  if [ -n "$xvfb_dir" ]; then
    rm -rf "$xvfb_dir"
    xvfb_dir=
  fi
}
