#!/usr/bin/env bash
# Plays one key-script case on a fresh data root (with its programming
# patches and its clock, if any) and compares what the terminal showed with
# the case's expected lines.
#   run_case.sh KEYSCRIPT CASE_DIR
set -euo pipefail
keyscript=$1
case_dir=$2
root=$(mktemp -d "${TMPDIR:-/tmp}/zoqks.XXXXXX")
trap 'rm -rf "$root"' EXIT
# Settings of the case ("key = value" lines, @ROOT@ the data root), and
# empty capture files for the serial ports whose bytes the case checks: a
# plain file stands for a printer on that port.
if [[ -f "$case_dir/settings" ]]; then
  mkdir -p "$root/etc"
  sed "s|@ROOT@|$root|g" "$case_dir/settings" >"$root/etc/settings.conf"
fi
for n in 1 2 3 4; do
  if [[ -f "$case_dir/port$n" ]]; then : >"$root/port$n.out"; fi
done
# The terminal's clock from the first start on ("YYYY-MM-DD HH:MM"), for a
# case whose paper shows what the start records with its time: the offset
# from the host's clock, as the clock step stores it.
if [[ -f "$case_dir/clock" ]]; then
  mkdir -p "$root/etc"
  echo $(($(date -d "$(cat "$case_dir/clock")" +%s) - $(date +%s))) >"$root/etc/clock_offset"
fi
args=()
if [[ -f "$case_dir/register" ]]; then args+=(--register "$(cat "$case_dir/register")"); fi
if [[ -f "$case_dir/program" ]]; then args+=(--program "$case_dir/program"); fi
status=0
"$keyscript" --root "$root" "${args[@]}" "$case_dir/script" >"$root/shown" 2>"$root/console" || status=$?
expected_status=0
if [[ -f "$case_dir/status" ]]; then expected_status=$(cat "$case_dir/status"); fi
if [[ $status != "$expected_status" ]]; then
  echo "keyscript exited with $status, expected $expected_status"
  cat "$root/console"
  exit 1
fi
if ! diff -u "$case_dir/expected" "$root/shown"; then
  echo "--- console:"
  cat "$root/console"
  exit 1
fi
# Lines the console must show, each as a whole line (among any others).
if [[ -f "$case_dir/console" ]]; then
  tr -d '\r' <"$root/console" >"$root/console.lines"
  while IFS= read -r want; do
    if ! grep -Fxq -- "$want" "$root/console.lines"; then
      echo "--- the console lacks: $want"
      cat "$root/console.lines"
      exit 1
    fi
  done <"$case_dir/console"
fi
# The paper the printers gave out, where the case says what it must be.
for paper in receipt journal; do
  if [[ -f "$case_dir/$paper" ]]; then
    if ! diff -u "$case_dir/$paper" "$root/paper/$paper.txt"; then
      echo "--- $paper paper differs"
      exit 1
    fi
  fi
done
# The bytes the serial printers received, control bytes made visible.
for n in 1 2 3 4; do
  if [[ -f "$case_dir/port$n" ]]; then
    if ! diff -u "$case_dir/port$n" <(cat -v "$root/port$n.out"); then
      echo "--- port $n bytes differ"
      exit 1
    fi
  fi
done
