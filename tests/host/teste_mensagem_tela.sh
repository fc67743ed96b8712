#!/usr/bin/env bash
# A station that cannot open says why in a message box on a real display (an X server of its own,
# Xvfb) as well as on standard error, and keeps its exit status; headless it opens no window.
#
#   teste_mensagem_tela.sh ESTACAO
# Exit status 77 (skipped) when Xvfb or xwininfo is missing. On the X server it runs itself again as
#   teste_mensagem_tela.sh ESTACAO PASTA CASO|--headless
set -uo pipefail

readonly ESTACAO=$1
readonly TITULO="Estação de produção"

# Runs the station with the configuration CASO; prints "janela" when the message box showed up,
# then the exit status after SIGTERM.
com_tela() {
    local pasta=$1 caso=$2
    "$ESTACAO" --config "$pasta/$caso.ini" --line 1 >"$pasta/$caso.saida" 2>&1 &
    local processo=$! janela=""
    for _ in $(seq 100); do
        if xwininfo -root -tree | grep -qF "\"$TITULO\""; then
            janela=janela
            break
        fi
        kill -0 "$processo" 2>/dev/null || break
        sleep 0.1
    done
    kill "$processo" 2>/dev/null
    wait "$processo"
    echo "$janela $?"
}

# Headless: prints how many message boxes showed up and the exit status.
sem_tela() {
    local pasta=$1
    "$ESTACAO" --config "$pasta/sem_servidor.ini" --line 1 --headless >"$pasta/sem_tela.saida" 2>&1
    local status=$?
    echo "$(xwininfo -root -tree | grep -cF "\"$TITULO\"") $status"
}

if [ $# -eq 3 ]; then
    if [ "$3" = --headless ]; then sem_tela "$2"; else com_tela "$2" "$3"; fi
    exit 0
fi
command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null || exit 77

pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
printf '[banco]\ndriver=postgresql\nservidor=127.0.0.1\nporta=1\nnome=estacao\nusuario=estacao\n' >"$pasta/sem_servidor.ini"
printf '[banco]\ndriver=oracle\n' >"$pasta/driver_invalido.ini"

falhas=0
falhar() {
    echo "FALHA ($1): $2" >&2
    falhas=$((falhas + 1))
}

for caso in sem_servidor driver_invalido; do
    resultado=$(xvfb-run -a bash "$0" "$ESTACAO" "$pasta" "$caso")
    [ "$resultado" = "janela 2" ] || falhar "$caso" "esperada a janela e a saída 2, veio \"$resultado\""
    grep -q "^estacao: " "$pasta/$caso.saida" || falhar "$caso" "nada na saída de erros: $(cat "$pasta/$caso.saida")"
done

# Headless: no window, the reason on standard error, status 2 at once.
resultado=$(xvfb-run -a bash "$0" "$ESTACAO" "$pasta" --headless)
[ "$resultado" = "0 2" ] || falhar "sem tela" "esperadas nenhuma janela e a saída 2, veio \"$resultado\""
grep -q "^estacao: " "$pasta/sem_tela.saida" || falhar "sem tela" "nada na saída de erros"

[ "$falhas" -eq 0 ]
