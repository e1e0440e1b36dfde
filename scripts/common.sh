# Shared by scripts/run, scripts/test and scripts/bench: where things are and
# how the build is configured.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Paths in compiler calls become relative to the clone, so a fresh clone in
# another folder still hits the cache.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
if [[ $(id -u) -eq 0 ]]; then
  # The browser engine refuses to start its sandbox as root.
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --no-sandbox"
fi

# configure_and_build DIR BUILD_TYPE [extra cmake args...]
configure_and_build() {
  local dir=$1 type=$2
  shift 2
  cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$root/$dir" --parallel "$(nproc)"
}
