#!/usr/bin/env bash
# The label jobs' message over a window shown modally, on a real display (an X server of its own,
# Xvfb) with a real window manager (openbox): a warning raised while the message is up opens above
# it, the operator closes the warning with Enter and the message with a click on Ok, and both
# windows are gone.
#
#   teste_mensagem_modal.sh PROGRAMA
# PROGRAMA is mensagem_sobre_modal. Exit status 77 (skipped) when Xvfb, openbox, xdotool or the X
# utilities are missing. On the X server it runs itself again as
#   teste_mensagem_modal.sh PROGRAMA PASTA
set -uo pipefail

readonly PROGRAMA=$1

# Waits up to five seconds for COMANDO to succeed.
aguardar() {
    for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# The visible window whose title is TITULO, in decimal; empty when there is none.
janela() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

# Whether window A is stacked below window B.
abaixo() {
    local pilha a b
    pilha=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g')
    a=$(grep -nxF "$(printf '0x%x' "$1")" <<<"$pilha" | cut -d: -f1)
    b=$(grep -nxF "$(printf '0x%x' "$2")" <<<"$pilha" | cut -d: -f1)
    [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]
}

ausente() {
    [ -z "$(janela "$1")" ]
}

# On the X server: prints one line per step that failed, then the program's exit status.
na_tela() {
    local pasta=$1
    openbox --sm-disable >"$pasta/openbox.saida" 2>&1 &
    aguardar xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null || echo "sem gerenciador de janelas"
    "$PROGRAMA" >"$pasta/programa.saida" 2>&1 &
    local processo=$!
    aguardar grep -q "^mensagem " "$pasta/programa.saida" || echo "a mensagem não apareceu"
    aguardar test -n "$(janela '.:: Advertência ::.')" || echo "a advertência não apareceu"
    local mensagem advertencia
    mensagem=$(janela Mensagem)
    advertencia=$(janela '.:: Advertência ::.')
    abaixo "$mensagem" "$advertencia" || echo "a advertência abriu sob a mensagem"
    xdotool windowactivate --sync "$advertencia" key Return
    aguardar grep -qx "advertencia fechada" "$pasta/programa.saida" || echo "Enter não fechou a advertência"
    local ok
    ok=$(sed -n 's/^mensagem \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$pasta/programa.saida")
    # shellcheck disable=SC2086
    xdotool mousemove --window "$mensagem" $ok click 1
    aguardar ausente Mensagem || echo "o clique em Ok não fechou a mensagem"
    aguardar bash -c "! kill -0 $processo 2>/dev/null" || kill "$processo"
    wait "$processo"
    echo "saída $?"
}

if [ $# -eq 2 ]; then
    na_tela "$2"
    exit 0
fi
for ferramenta in xvfb-run openbox xdotool xprop; do
    command -v "$ferramenta" >/dev/null || exit 77
done

pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
resultado=$(xvfb-run -a bash "$0" "$PROGRAMA" "$pasta")
if [ "$resultado" != "saída 0" ]; then
    echo "FALHA: $resultado" >&2
    cat "$pasta/programa.saida" >&2
    exit 1
fi
