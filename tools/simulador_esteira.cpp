// simulador_esteira: simulates a Torfresma or Aplipack conveyor in front of the station, for
// commissioning, the demo and the tests.
#include "mensagens_esteira.h"
#include "opcoes_simulador.h"
#include "saida_simulador.h"
#include "simulador_aplipack.h"
#include "simulador_torfresma.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <functional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int SaidaArgumentosInvalidos = 2;

int canalSinal[2] = {-1, -1};

void AoReceberSinal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto escrito = ::write(canalSinal[0], &byte, 1);
}

// SIGINT and SIGTERM call parar on the event loop's thread.
void InstalarParadaPorSinal(const std::function<void()>& parar)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, canalSinal) != 0)
        return;
    auto* notificador = new QSocketNotifier(canalSinal[1], QSocketNotifier::Read, qApp);
    QObject::connect(notificador, &QSocketNotifier::activated, [parar] {
        char byte;
        [[maybe_unused]] const auto lido = ::read(canalSinal[1], &byte, 1);
        parar();
    });
    struct sigaction acao {};
    acao.sa_handler = AoReceberSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &acao, nullptr);
    sigaction(SIGINT, &acao, nullptr);
}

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
