# The download cache of Debian packages that the set-up scripts share:
# cache/debs (git-ignored), or the folder KORVEX_DEB_CACHE names. Packages
# are fetched by name with `apt-get download`; the callers unpack them with
# `dpkg-deb -x`: nothing is installed. Why a package could not be fetched
# is kept beside the cache as <package>.unavailable (apt-get's last
# message), where the tests that need it read why they skip.
#
# Source it from the top of the repository:   . scripts/debcache.sh
deb_cache=${KORVEX_DEB_CACHE:-$PWD/cache/debs}
deb_lists_refreshed=0

# The newest cached .deb of a package; empty when none is cached.
cached_deb() { ls "$deb_cache/$1"_*.deb 2>/dev/null | sort | tail -n 1; }

# apt-get download of the packages into the cache; its messages in
# $deb_cache/.apt-get.log.
download_debs() { (cd "$deb_cache" && apt-get download "$@" >.apt-get.log 2>&1); }

# Fetches a package into the cache unless it is there already. Status 1
# when it cannot be fetched (offline, unknown package).
fetch_deb() {
  [[ -n "$(cached_deb "$1")" ]] && return 0
  mkdir -p "$deb_cache"
  if ! download_debs "$1" && [[ $deb_lists_refreshed -eq 0 && $(id -u) -eq 0 ]]; then
    # The package lists may be missing or old: refresh them once, as root.
    deb_lists_refreshed=1
    apt-get update -q >/dev/null 2>&1 || true
    download_debs "$1" || true
  fi
  if [[ -n "$(cached_deb "$1")" ]]; then
    rm -f "$deb_cache/$1.unavailable"
    return 0
  fi
  local reason
  reason=$(grep -v '^\s*$' "$deb_cache/.apt-get.log" | tail -n 1)
  echo "apt-get download $1 failed: ${reason:-no message}" >"$deb_cache/$1.unavailable"
  return 1
}

# Fetches the packages that are not cached yet, in one download when they
# all can be fetched. Status 1 when one of them cannot be fetched.
fetch_debs() {
  local wanted=() p status=0
  for p in "$@"; do
    [[ -n "$(cached_deb "$p")" ]] || wanted+=("$p")
  done
  ((${#wanted[@]})) || return 0
  mkdir -p "$deb_cache"
  download_debs "${wanted[@]}" || true
  for p in "${wanted[@]}"; do
    fetch_deb "$p" || status=1
  done
  return $status
}
