// simulador_esteira: simulates a Torfresma or Aplipack conveyor in front of the station, for
// commissioning, the demo and the tests.
#include "mensagens_esteira.h"
#include "opcoes_simulador.h"
#include "partida_simulador.h"
#include "simulador_aplipack.h"
#include "simulador_torfresma.h"

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    QCoreApplication::setApplicationName("simulador_esteira");
    TOpcoesSimulador opcoes;
    QStringList mensagens;
    if (const std::optional<int> saida = LerLinhaComando(opcoes, [&] { mensagens = PrepararMensagens(opcoes); }))
        return *saida;
    if (opcoes.modo == TOpcoesSimulador::TModo::Torfresma)
        return ExecutarSimulador<TSimuladorTorfresma>(opcoes, mensagens);
    return ExecutarSimulador<TSimuladorAplipack>(opcoes, mensagens);
}
