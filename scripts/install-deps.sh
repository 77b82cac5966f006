# Installs the Debian packages that are missing; sourced by metronome.sh and test.sh.
# Usage: install_packages PACKAGE...
install_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building and running the program needs.
# The configure step also looks for GoogleTest and Google Benchmark, which the preset builds, and
# zlib, with which the asset generator compresses the icon theme's PNG files.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev xdg-utils libgtest-dev libbenchmark-dev zlib1g-dev)
# What the tests and benchmarks need besides; the last five check the installation and make the
# Debian package (the validators, man, dpkg-shlibdeps, and file, with which CPack tells the
# package's programs from its other files).
# clang-format-14 checks the formatting (scripts/format.sh); xrdb (x11-xserver-utils) sets the
# desktop's scale for the high-DPI test.
TEST_PACKAGES=(clang-format-14 googletest libcairo2-dev xvfb xauth xdotool x11-utils x11-xserver-utils openbox imagemagick sox python3 bc pulseaudio pulseaudio-utils
               desktop-file-utils appstream man-db dpkg-dev file)
# What the fuzz targets need (tools/fuzz/fuzz-run.sh): clang and its libFuzzer and sanitizer
# runtimes, which clang itself only recommends.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
