# The download cache of Debian packages that the set-up scripts share:
# cache/debs (git-ignored), or the folder KORVEX_DEB_CACHE names. Packages
# are fetched by name with `apt-get download`; the callers unpack them with
# `dpkg-deb -x`: nothing is installed.
#
# Source it from the top of the repository:   . scripts/debcache.sh
deb_cache=${KORVEX_DEB_CACHE:-$PWD/cache/debs}
deb_lists_refreshed=0

# The newest cached .deb of a package; empty when none is cached.
cached_deb() { ls "$deb_cache/$1"_*.deb 2>/dev/null | sort | tail -n 1; }

# Fetches a package into the cache unless it is there already. Status 1
# when it cannot be fetched (offline, unknown package).
fetch_deb() {
  [[ -n "$(cached_deb "$1")" ]] && return 0
  mkdir -p "$deb_cache"
  (cd "$deb_cache" && apt-get download "$1" >/dev/null 2>&1) && return 0
  # The package lists may be missing or old: refresh them once, as root.
  if [[ $deb_lists_refreshed -eq 0 && $(id -u) -eq 0 ]]; then
    deb_lists_refreshed=1
    apt-get update -q >/dev/null 2>&1 || true
    (cd "$deb_cache" && apt-get download "$1" >/dev/null 2>&1) && return 0
  fi
  return 1
}
