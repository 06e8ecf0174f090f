# shellcheck shell=bash
# Sourced by the package and release scripts: what a package is built with, read in one place.

# The moment of the last commit (empty outside a git checkout): every date and file time in the package
# is this one, so two builds of one commit are byte for byte.
last_commit_time() { git log -1 --format=%ct 2>/dev/null || true; }

# The update settings build/ was configured without, one a line, each named with its build setting: a
# program built without either can never update.
missing_update_settings() {
  local cache=build/CMakeCache.txt setting
  for setting in "KILOMARK_UPDATE_ENDPOINT=an update address" "KILOMARK_UPDATE_PUBKEY=an update public key"; do
    if [ -z "$(sed -n "s/^${setting%%=*}:[A-Z]*=//p" "$cache" 2>/dev/null)" ]; then
      echo "${setting#*=} (${setting%%=*})"
    fi
  done
}
