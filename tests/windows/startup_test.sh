#!/bin/sh
# startup_test.sh <wine-run> <build dir> <executable> dialog|no-display
# Starts the real executable under Wine, which has no WebView2 runtime.
#   dialog:     on the test run's Wine session display (tests/windows/wine-session); the "Error"
#               task dialog must appear, Return closes it, and the process must end with 101.
#   no-display: without a display no dialog can be shown; start-up fails fatally all the same,
#               with a report on standard error and status 101; the report names its source
#               file relative to the source tree (app/...), not by the build machine's path.
set -u
wine_run="$1" build="$2" exe="$3" mode="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ "$mode" = no-display ]; then
  VELMO_WINE_NO_DISPLAY=1 "$wine_run" "$build" "$exe" 2>"$work/stderr"
  status=$?
  echo "exit status $status"
  cat "$work/stderr"
  [ "$status" -eq 101 ] || { echo "expected exit status 101"; exit 1; }
  grep -q "fatal error" "$work/stderr" || { echo "expected a fatal-error report"; exit 1; }
  grep -q "fatal error in thread '[^']*' at app/[a-z_]*\.cpp:[0-9]*: " "$work/stderr" ||
    { echo "expected the report to name its source file relative to the source tree"; exit 1; }
  echo "1 passed, 0 failed"
  exit 0
fi

[ -f "$build/wine-session/display" ] || { echo "startup_test: no Wine session display" >&2; exit 1; }
DISPLAY="$(cat "$build/wine-session/display")"
export DISPLAY
for tool in xdotool; do
  command -v "$tool" >/dev/null || { echo "startup_test: $tool is not installed" >&2; exit 1; }
done
cat >"$work/session" <<SESSION
#!/bin/sh
"$wine_run" "$build" "$exe" 2>"$work/stderr" &
app=\$!
window=
for i in \$(seq 1 120); do
  window=\$(xdotool search --name '^Error\$' 2>/dev/null | head -n 1)
  [ -n "\$window" ] && break
  kill -0 \$app 2>/dev/null || break
  sleep 0.5
done
if [ -z "\$window" ]; then
  echo "no window titled Error appeared"
  kill \$app 2>/dev/null
  wait \$app
  exit 2
fi
echo "dialog shown: window \$window"
xdotool windowactivate --sync "\$window" >/dev/null 2>&1 || xdotool windowfocus "\$window"
sleep 0.5
xdotool key --window "\$window" Return
wait \$app
echo \$? >"$work/status"
SESSION
chmod +x "$work/session"
"$work/session"
session=$?
cat "$work/stderr"
[ "$session" -eq 0 ] || exit 1
status=$(cat "$work/status")
echo "exit status $status"
[ "$status" -eq 101 ] || { echo "expected exit status 101"; exit 1; }
echo "1 passed, 0 failed"
