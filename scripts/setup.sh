#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the main job need.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config git lld
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    juce-modules-source
    libboost-dev libboost-filesystem-dev libboost-serialization-dev libboost-date-time-dev
    libboost-system-dev libboost-thread-dev
    libpoco-dev libssl-dev libsqlite3-dev
    libsndfile1-dev libresample1-dev libfftw3-dev libzita-convolver-dev zlib1g-dev zip unzip
    libpng-dev libjpeg62-turbo-dev libgif-dev libfontconfig-dev
    libhunspell-dev hunspell-en-us nlohmann-json3-dev libyaml-cpp-dev libmsgpack-cxx-dev libutfcpp-dev librapidxml-dev fst-dev libasound2-dev
    locales
    fonts-font-awesome fonts-inter fonts-dejavu-core python3 python3-fonttools
    xvfb openbox libgl-dev libgl1-mesa-dri libx11-dev libxtst-dev
    libspeechd2
    ardour
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale, for the tests that prove number texts ignore the host's locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "warning: could not generate de_DE.UTF-8"
fi
