// How a simulator starts and ends: its command line read (the help on standard output, a bad
// command line told on standard error), and the simulation started once the event loop runs and
// stopped by SIGINT or SIGTERM.
#pragma once

#include "leitura_opcoes.h"
#include "saida_simulador.h"
#include "sinais.h"

#include <QCoreApplication>
#include <QTimer>
#include <optional>
#include <utility>

constexpr int SaidaArgumentosInvalidos = 2;

// Reads the command line into OPCOES and then runs PREPARAR, which gets ready what the run needs
// and may refuse it as well. The exit status when the program ends here: 0 after the help,
// SaidaArgumentosInvalidos after a refusal; none when the simulation goes on.
template <typename TOpcoes, typename TPreparar>
std::optional<int> LerLinhaComando(TOpcoes& opcoes, TPreparar preparar)
{
    try {
        opcoes = TOpcoes::Ler(QCoreApplication::arguments().mid(1));
        if (opcoes.modo == TOpcoes::TModo::Ajuda) {
            EscreverSaida(TOpcoes::Ajuda());
            return 0;
        }
        preparar();
    } catch (const EErroArgumento& e) {
        EscreverAviso(e.mensagem);
        return SaidaArgumentosInvalidos;
    }
    return std::nullopt;
}

// Builds a TSimulador from ARGUMENTOS, starts it in the event loop, stops it on SIGINT or SIGTERM
// and returns the exit status it finishes with.
template <typename TSimulador, typename... TArgumentos>
int ExecutarSimulador(TArgumentos&&... argumentos)
{
    TSimulador simulador(std::forward<TArgumentos>(argumentos)...);
    QObject::connect(&simulador, &TSimulador::Terminado, qApp, &QCoreApplication::exit);
    InstalarParadaPorSinal([&simulador] { simulador.Parar(); });
    QTimer::singleShot(0, &simulador, [&simulador] { simulador.Iniciar(); });
    return QCoreApplication::exec();
}
