#!/usr/bin/env bash
# Installs with apt-get the Debian packages needed to build, run and test the station; does
# nothing (and asks no package index) when they are all present.
set -euo pipefail

readonly PACOTES=(
    qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite libqt6sql6-psql qt6-tools-dev
    qt6-l10n-tools qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    libmodbus-dev libsqlite3-dev libcups2-dev cups socat postgresql poppler-utils fonts-dejavu-core
    cmake g++ make pkg-config dpkg-dev file xvfb x11-utils openbox xdotool
)

instalados=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACOTES[@]}" 2>/dev/null |
    awk '$2 == "install" && $3 == "ok" && $4 == "installed" { print $1 }' || true)

faltando=()
for pacote in "${PACOTES[@]}"; do
    grep -qxF "$pacote" <<<"$instalados" || faltando+=("$pacote")
done
[ ${#faltando[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    como_root=()
elif command -v sudo >/dev/null 2>&1; then
    como_root=(sudo)
else
    echo "Faltam pacotes (${faltando[*]}): execute este script como root." >&2
    exit 1
fi

echo "Instalando: ${faltando[*]}"
"${como_root[@]}" apt-get update
"${como_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${faltando[@]}"
