# Sourced by the build and test scripts: `timed LABEL COMMAND...` runs the command and prints how long it
# took, so a CI log shows where a run's time goes (the README's CI figures come from these lines).
timed() {
  local label="$1" start=$SECONDS
  shift
  "$@"
  echo "[time] $label: $((SECONDS - start)) s" >&2
}
