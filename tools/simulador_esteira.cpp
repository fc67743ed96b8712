// simulador_esteira: simulates a Torfresma or Aplipack conveyor in front of the station, for
// commissioning, the demo and the tests.
#include "mensagens_esteira.h"
#include "opcoes_simulador.h"
#include "sinais.h"
#include "saida_simulador.h"
#include "simulador_aplipack.h"
#include "simulador_torfresma.h"

#include <QCoreApplication>
#include <QTimer>
#include <functional>

namespace {

constexpr int SaidaArgumentosInvalidos = 2;

template <typename TSimulador>
int Executar(const TOpcoesSimulador& opcoes, const QStringList& mensagens)
{
    TSimulador simulador(opcoes, mensagens);
    QObject::connect(&simulador, &TSimulador::Terminado, qApp, &QCoreApplication::exit);
    InstalarParadaPorSinal([&simulador] { simulador.Parar(); });
    QTimer::singleShot(0, &simulador, [&simulador] { simulador.Iniciar(); });
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    TOpcoesSimulador opcoes;
    QStringList mensagens;
    try {
        opcoes = TOpcoesSimulador::Ler(QCoreApplication::arguments().mid(1));
        if (opcoes.modo == TOpcoesSimulador::TModo::Ajuda) {
            EscreverSaida(TOpcoesSimulador::Ajuda());
            return 0;
        }
        mensagens = PrepararMensagens(opcoes);
    } catch (const EErroArgumento& e) {
        EscreverAviso(e.mensagem);
        return SaidaArgumentosInvalidos;
    }
    if (opcoes.modo == TOpcoesSimulador::TModo::Torfresma)
        return Executar<TSimuladorTorfresma>(opcoes, mensagens);
    return Executar<TSimuladorAplipack>(opcoes, mensagens);
}
