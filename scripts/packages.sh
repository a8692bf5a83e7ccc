# Debian 12 packages the project needs, and a function that installs those that are missing.
# Sourced by run.sh and test.sh.

RUN_PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libzip-dev
    qt6-translations-l10n fonts-noto-cjk)
TEST_PACKAGES=(xvfb xauth xdotool x11-utils libreoffice-writer-nogui poppler-utils
    libbenchmark-dev clang clang-format libclang-rt-14-dev git x11-apps xclip
    ibus ibus-anthy ibus-mozc dbus-x11 dconf-gsettings-backend openbox python3 libx11-dev
    # A screen reader as staff run it, its speech read back from its log.
    orca
    libxdamage-dev valgrind at-spi2-core python3-pyatspi
    lintian desktop-file-utils dpkg-dev appstream
    # The guides made into HTML pages, and read back in a real browser.
    pandoc chromium
    # Where the second build of the same commit differs from the first, it says where and how.
    diffoscope-minimal)
# The Windows build, made here and run under Wine; fonts-wine draws Wine's own dialogs, and 7-Zip
# lists what an installer holds; wixl and msitools make the per-machine MSI, osslsigncode signs, and
# pefile reads what a PE file imports and how it is hardened; libmsi's Python bindings set the MSI's
# summary times.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 fonts-wine nsis
    ninja-build dpkg-dev xz-utils zip unzip p7zip-full msitools wixl osslsigncode python3-pefile
    gir1.2-libmsi-1.0 python3-gi
    # The guides that ship in the packages, made into HTML pages.
    pandoc)

ensure_packages()
{
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# The package system's locks, as apt and dpkg take them: an fcntl write lock on each file.
APT_LOCKS=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
    /var/cache/apt/archives/lock)

# The first of APT_LOCKS that another process holds, or nothing.
held_apt_lock()
{
    python3 - "${APT_LOCKS[@]}" <<'PYTHON'
import fcntl, os, struct, sys

for path in sys.argv[1:]:
    try:
        fd = os.open(path, os.O_RDONLY)
    except OSError:
        continue
    # F_GETLK asks without taking: who would stop a write lock on the whole file.
    ask = struct.pack("hhqqi", fcntl.F_WRLCK, os.SEEK_SET, 0, 0, 0)
    answer = fcntl.fcntl(fd, fcntl.F_GETLK, ask)
    os.close(fd)
    kind, _, _, _, pid = struct.unpack("hhqqi", answer)
    if kind != fcntl.F_UNLCK:
        print(f"{path} (process {pid})")
        break
PYTHON
}

# apt-get as root (through sudo otherwise), once no other apt or dpkg holds the package system: a
# fresh desktop often runs its own updates in its first minutes. It says so while it waits; apt's
# own wait for the dpkg lock stands behind it, for a lock taken between the two.
apt_get()
{
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    local holder said=
    while holder=$(held_apt_lock) && [ -n "$holder" ]; do
        [ -n "$said" ] || echo "Waiting for another package manager to finish: $holder holds its lock"
        said=1
        sleep 2
    done
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=1800 "$@"
}

# configure_and_build FOLDER [cmake options...]; BUILD_TARGET, when set, builds that target alone.
configure_and_build()
{
    local folder=$1
    shift
    cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$folder" -j"$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
}

# make_deb BUILD_FOLDER: the Debian package of a build folder, the same whatever the umask of the
# one who builds: cpack writes the package's own members (control.tar, data.tar) with the umask's
# modes, and creates the staged folders under it (packaging/debian/package_modes.cmake sets those).
make_deb()
{
    # The guides first, where the build makes them: no build of the program alone does.
    if grep -q '^KOMOREBI_HAS_GUIDES:INTERNAL=ON$' "$1/CMakeCache.txt"; then
        cmake --build "$1" --target guides || return 1
    fi
    (umask 022 && cd "$1" && cpack -G DEB)
}

# ensure_npm_tools PINS_FOLDER TARGET_FOLDER: the Node packages that PINS_FOLDER's package.json and
# package-lock.json pin, installed into TARGET_FOLDER/node_modules; nothing to do when the lock
# installed there last is the same.
ensure_npm_tools()
{
    local pins=$1 target=$2
    command -v npm >/dev/null || ensure_packages nodejs npm
    if [ -f "$target/node_modules/.installed-lock.json" ] &&
        cmp -s "$pins/package-lock.json" "$target/node_modules/.installed-lock.json"; then
        return 0
    fi
    echo "npm: installing the tools of $pins into $target"
    mkdir -p "$target"
    cp "$pins/package.json" "$pins/package-lock.json" "$target/"
    (cd "$target" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error) || return 1
    cp "$pins/package-lock.json" "$target/node_modules/.installed-lock.json"
}
