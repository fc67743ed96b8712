#!/usr/bin/env bash
# The station's core libraries and the host program link no Qt GUI library (Gui, Widgets,
# PrintSupport, OpenGL), directly or through another library, so that a station without a display
# never loads one.
#
#   teste_nucleo_sem_tela.sh ARQUIVO...
set -uo pipefail

falhas=0
for arquivo in "$@"; do
    if ! dependencias=$(ldd "$arquivo"); then
        echo "FALHA: ldd não leu $arquivo"
        falhas=1
        continue
    fi
    tela=$(grep -E 'libQt6(Gui|Widgets|PrintSupport|OpenGL|XcbQpa)' <<<"$dependencias")
    if [ -n "$tela" ]; then
        echo "FALHA: $(basename "$arquivo") carrega bibliotecas de tela:"
        echo "$tela"
        falhas=1
    else
        echo "ok: $(basename "$arquivo")"
    fi
done
exit $falhas
