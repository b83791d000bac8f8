# Debian packages the build, the tests and the game need; sourced by test.sh and run.sh.
FUSELING_PACKAGES=(
    cmake ninja-build clang libclang-rt-14-dev lld
    qt6-base-dev libqt6opengl6-dev
    libsdl2-dev libmpg123-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libgl1-mesa-dri lame libx11-dev libxtst-dev
    fonts-dejavu-core
)

install_missing_packages() {
    local missing=()
    local package
    for package in "${FUSELING_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}
