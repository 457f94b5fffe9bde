#!/usr/bin/env bash
# Installs the Debian packages the build and tests need (only those missing), non-interactively.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    juce-modules-source juce-tools nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libasound2-dev libjack-jackd2-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
    libxcomposite-dev libfreetype-dev libfontconfig1-dev libgl1-mesa-dev xvfb xauth
    # The hosted window's test clicks and types through the X server's test extension.
    libxtst-dev
    # The window walk drives the Standalone with xdotool and reads the clipboard and windows back.
    xdotool xclip x11-utils
    # The window walk types into dialogs opened from menus under a window manager too.
    openbox
    libpng-dev libjpeg-dev zlib1g-dev libflac-dev libvorbis-dev libogg-dev
    libcairo2-dev libharfbuzz-dev libicu-dev libgl1-mesa-dri mesa-utils
    # lv2_validate (lv2-dev) runs sordi's sord_validate.
    liblilv-dev lv2-dev sordi
    qemu-user binutils
    # The test command checks every source against .clang-format.
    clang-format git
    # bench/editor-idle.sh: finding the window, and audio for the Standalone under Xvfb.
    xdotool jackd2 libasound2-plugins
    # Fonts and font tools: the installed text fonts and their regeneration, system fallback fonts.
    woff2 fonts-inter-variable python3-fonttools fonts-noto-core fonts-noto-cjk fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
