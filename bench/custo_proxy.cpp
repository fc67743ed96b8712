/*
 * Measures round trips to a local echo server, first directly and then through the delay proxy,
 * and reports the difference of the medians as the proxy's cost. The same proxy is then timed
 * again at each requested delay. Each measurement uses one connection and closes it at the end,
 * which frees the echo thread for the next.
 */
#include "custo_proxy.h"

#include "bancada.h"
#include "proxy_atraso.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int TamanhoMensagem = 64;
constexpr int IdasEVoltasCusto = 2000;
constexpr int IdasEVoltasAtraso = 50;

QString Us(double microssegundos)
{
    return QString::number(microssegundos, 'f', 1) + " µs";
}

// Echoes what CONEXAO sends until it closes.
void Ecoar(int conexao)
{
    char buffer[4096];
    // A result of 0 means the client closed and a negative one an error; both end the loop.
    for (ssize_t n; (n = recv(conexao, buffer, sizeof buffer, 0)) > 0;)
        if (send(conexao, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n)
            break;
    close(conexao);
}

} // namespace

TServidorEco::TServidorEco()
    : FEscuta(EscutarLoopback(FPorta))
{
    FThread = std::thread([this] {
        // Connections are served one after another on this thread, so a second client gets no echo
        // until the first has closed.
        for (int conexao; (conexao = accept4(FEscuta, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
            Ecoar(conexao);
    });
}

TServidorEco::~TServidorEco()
{
    // Wakes the blocked accept4 with an error, which ends the thread's loop; without it the join
    // would wait forever. A client still connected also holds the join until it closes.
    shutdown(FEscuta, SHUT_RDWR);
    FThread.join();
    close(FEscuta);
}

QList<double> MedirIdasEVoltas(std::uint16_t porta, int quantidade)
{
    const int conexao = ConectarLoopback(porta);
    const char mensagem[TamanhoMensagem] = {};
    char resposta[TamanhoMensagem];
    QList<double> tempos;
    for (int i = 0; i < quantidade; ++i) {
        const auto inicio = std::chrono::steady_clock::now();
        // TCP may deliver the echo in pieces, so MSG_WAITALL waits for the full 64 bytes before
        // the clock is read.
        if (send(conexao, mensagem, sizeof mensagem, MSG_NOSIGNAL) != TamanhoMensagem
            || recv(conexao, resposta, sizeof resposta, MSG_WAITALL) != TamanhoMensagem)
            qFatal("o servidor de eco não respondeu");
        tempos.append(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - inicio).count());
    }
    close(conexao);
    return tempos;
}

void RelatarCustoProxy(const QList<std::chrono::microseconds>& atrasos)
{
    TServidorEco eco;
    // Declared after the echo server, so the proxy is destroyed before it.
    TProxyAtraso proxy(eco.Porta());
    const QList<double> direto = MedirIdasEVoltas(eco.Porta(), IdasEVoltasCusto);
    const QList<double> peloProxy = MedirIdasEVoltas(proxy.Porta(), IdasEVoltasCusto);
    Saida() << "proxy: " << IdasEVoltasCusto << " idas e voltas de " << TamanhoMensagem
            << " bytes a um servidor de eco, direto: mediana " << Us(Percentil(direto, 0.5)) << ", p99 "
            << Us(Percentil(direto, 0.99)) << "; pelo proxy sem atraso: mediana " << Us(Percentil(peloProxy, 0.5))
            << ", p99 " << Us(Percentil(peloProxy, 0.99)) << "; o proxy acrescenta "
            << Us(Percentil(peloProxy, 0.5) - Percentil(direto, 0.5)) << " por ida e volta (mediana)\n";
    for (const auto atraso : atrasos) {
        proxy.MudarAtraso(atraso);
        const QList<double> tempos = MedirIdasEVoltas(proxy.Porta(), IdasEVoltasAtraso);
        Saida() << "  pelo proxy com atraso de " << Ms(atraso.count()) << ": mediana " << Us(Percentil(tempos, 0.5))
                << ", p99 " << Us(Percentil(tempos, 0.99)) << " (" << IdasEVoltasAtraso << " idas e voltas)\n";
    }
    Saida().flush();
}
