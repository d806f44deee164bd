# Shared by scripts/run and scripts/test: package lists, installs and the build.
# Sourced, never run on its own.
# shellcheck shell=bash disable=SC2034

QUIMBO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The tests' tree (no debug information, shared module libraries); scripts/run builds the
# program into a tree of its own.
QUIMBO_BUILD="${QUIMBO_BUILD:-$QUIMBO_ROOT/build}"

# What the program needs to build and run.
QUIMBO_PACKAGES=(
    build-essential cmake ninja-build ccache mold pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev qt6-translations-l10n
    libsodium-dev libzint-dev libxlsxwriter-dev libzip-dev libfreexl-dev zlib1g-dev libjpeg-dev fonts-liberation2 unzip
    libsqlite3-dev libpq-dev postgresql-client
)

# What the tests and benchmarks need on top of that; poppler-utils and python3-openpyxl read back
# the PDFs and workbooks the program writes, as readers other than its own.
QUIMBO_TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev
    postgresql xvfb xauth poppler-utils python3-openpyxl
)

say() { printf '==> %s\n' "$*"; }
die() { printf 'ERROR: %s\n' "$*" >&2; exit 1; }

# QUIMBO_JOBS caps the build and test parallelism when several builds share one machine.
cores() {
    if [[ -n ${QUIMBO_JOBS:-} ]]; then echo "$QUIMBO_JOBS"; return; fi
    nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2
}

# Runs a command as root: directly when we are root, through sudo otherwise.
as_root() {
    if [[ $EUID -eq 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        die "se necesita ser root (o tener sudo) para: $*"
    fi
}

package_installed() {
    [[ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" == installed ]]
}

# Installs the packages given that are not installed yet; does nothing when all are.
ensure_packages() {
    local missing=() p
    for p in "$@"; do
        package_installed "$p" || missing+=("$p")
    done
    if ((${#missing[@]} == 0)); then
        return 0
    fi
    say "Instalando paquetes que faltan: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
}

# ccache keyed to paths relative to the repository, so a clone in another folder
# (CI clones afresh) hits the same cache. Debug info keeps the first clone's paths.
setup_ccache() {
    command -v ccache >/dev/null 2>&1 || return 0
    export CCACHE_BASEDIR="$QUIMBO_ROOT"
    export CCACHE_NOHASHDIR=true
    # Needed for ccache to cache units compiled with precompiled headers.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
}

# Configures build/ with Ninja; extra arguments go to cmake.
configure() {
    local cache="$QUIMBO_BUILD/CMakeCache.txt"
    # A build folder made by another generator, or copied from another clone,
    # cannot be reused by cmake: start it afresh.
    if [[ -f $cache ]]; then
        local gen home
        gen="$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache")"
        home="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")"
        if [[ $gen != Ninja || $home != "$QUIMBO_ROOT" ]]; then
            say "La carpeta build/ es de otra configuración ($gen, $home); se rehace"
            rm -rf "$QUIMBO_BUILD"
        fi
    fi
    setup_ccache
    say "Configurando en $QUIMBO_BUILD"
    cmake -S "$QUIMBO_ROOT" -B "$QUIMBO_BUILD" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

# Builds with all cores; extra arguments go to cmake --build (e.g. --target quimbo).
build() {
    setup_ccache
    cmake --build "$QUIMBO_BUILD" --parallel "$(cores)" "$@"
}
