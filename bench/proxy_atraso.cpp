#include "proxy_atraso.h"

#include <QtGlobal>

#include <algorithm>
#include <arpa/inet.h>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using TRelogio = std::chrono::steady_clock;

sockaddr_in EnderecoLoopback(std::uint16_t porta)
{
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(porta);
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return endereco;
}

void DesligarNagle(int socket)
{
    const int sim = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
}

// Writes all of BYTES; false when the peer is gone.
bool EnviarTudo(int socket, const char* bytes, std::size_t tamanho)
{
    while (tamanho > 0) {
        const ssize_t n = send(socket, bytes, tamanho, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes += n;
        tamanho -= static_cast<std::size_t>(n);
    }
    return true;
}

// What the server sent, held until its time; an empty chunk with FIM is the server's end.
struct TPedaco {
    TRelogio::time_point hora;
    std::string bytes;
    bool fim = false;
};

// One client's connection and its own to the server.
struct TPar {
    int cliente = -1;
    int servidor = -1;
    std::deque<TPedaco> fila;
    bool servidorTerminou = false;
    bool fechado = false;

    ~TPar()
    {
        close(cliente);
        close(servidor);
    }
    // Reads what the client sent and passes it on at once.
    void RepassarCliente()
    {
        char buffer[65536];
        const ssize_t n = recv(cliente, buffer, sizeof buffer, 0);
        fechado = n <= 0 || !EnviarTudo(servidor, buffer, static_cast<std::size_t>(n));
    }
    // Reads what the server sent and holds it for ATRASO.
    void ReterServidor(std::chrono::microseconds atraso)
    {
        char buffer[65536];
        const ssize_t n = recv(servidor, buffer, sizeof buffer, 0);
        servidorTerminou = n <= 0;
        fila.push_back({TRelogio::now() + atraso, std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0),
                        servidorTerminou});
    }
    // Forwards to the client the chunks whose time has come, in order.
    void EntregarVencidos(TRelogio::time_point agora)
    {
        while (!fechado && !fila.empty() && fila.front().hora <= agora) {
            const TPedaco& pedaco = fila.front();
            fechado = pedaco.fim || !EnviarTudo(cliente, pedaco.bytes.data(), pedaco.bytes.size());
            fila.pop_front();
        }
    }
};

// How long poll may sleep: until the first held chunk is due, or for ever.
timespec* Espera(const std::vector<std::unique_ptr<TPar>>& pares, timespec& espera)
{
    auto primeira = TRelogio::time_point::max();
    for (const auto& par : pares)
        if (!par->fila.empty())
            primeira = std::min(primeira, par->fila.front().hora);
    if (primeira == TRelogio::time_point::max())
        return nullptr;
    const auto falta = std::max(TRelogio::duration::zero(), primeira - TRelogio::now());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(falta).count();
    espera.tv_sec = static_cast<time_t>(ns / 1000000000);
    espera.tv_nsec = static_cast<long>(ns % 1000000000);
    return &espera;
}

constexpr short Pronto = POLLIN | POLLHUP | POLLERR;

// What the proxy waits on: the stop notice, the listening socket, then each pair's client and
// server (the server left out once it has ended).
std::vector<pollfd> Vigiados(int parar, int escuta, const std::vector<std::unique_ptr<TPar>>& pares)
{
    std::vector<pollfd> vigiados{{parar, POLLIN, 0}, {escuta, POLLIN, 0}};
    for (const auto& par : pares) {
        vigiados.push_back({par->cliente, POLLIN, 0});
        vigiados.push_back({par->servidorTerminou ? -1 : par->servidor, POLLIN, 0});
    }
    return vigiados;
}

// Takes the waiting client and connects it to the server on PORTADESTINO.
void Aceitar(int escuta, std::uint16_t portaDestino, std::vector<std::unique_ptr<TPar>>& pares)
{
    const int cliente = accept4(escuta, nullptr, nullptr, SOCK_CLOEXEC);
    if (cliente < 0)
        return;
    auto par = std::make_unique<TPar>();
    par->cliente = cliente;
    DesligarNagle(cliente);
    par->servidor = ConectarLoopback(portaDestino);
    pares.push_back(std::move(par));
}

} // namespace

int EscutarLoopback(std::uint16_t& porta)
{
    const int escuta = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in endereco = EnderecoLoopback(0);
    socklen_t tamanho = sizeof endereco;
    if (escuta < 0 || bind(escuta, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0
        || listen(escuta, 16) != 0 || getsockname(escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0)
        qFatal("não foi possível escutar numa porta de loopback");
    porta = ntohs(endereco.sin_port);
    return escuta;
}

int ConectarLoopback(std::uint16_t porta)
{
    const int conexao = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in endereco = EnderecoLoopback(porta);
    if (conexao < 0 || connect(conexao, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) != 0)
        qFatal("não foi possível conectar à porta %d de loopback", porta);
    DesligarNagle(conexao);
    return conexao;
}

TProxyAtraso::TProxyAtraso(std::uint16_t portaDestino)
    : FPortaDestino(portaDestino), FEscuta(EscutarLoopback(FPorta))
{
    if (pipe2(FParar, O_CLOEXEC) != 0)
        qFatal("não foi possível criar o aviso de parada do proxy");
    FThread = std::thread([this] { Rodar(); });
}

TProxyAtraso::~TProxyAtraso()
{
    const char fim = 0;
    if (write(FParar[1], &fim, 1) != 1)
        qFatal("não foi possível parar o proxy");
    FThread.join();
    close(FParar[0]);
    close(FParar[1]);
    close(FEscuta);
}

void TProxyAtraso::Rodar()
{
    // The thread wakes when a held chunk is due, not up to the kernel's default 50 us later.
    prctl(PR_SET_TIMERSLACK, 1UL);
    std::vector<std::unique_ptr<TPar>> pares;
    for (;;) {
        std::vector<pollfd> vigiados = Vigiados(FParar[0], FEscuta, pares);
        timespec espera{};
        if (ppoll(vigiados.data(), vigiados.size(), Espera(pares, espera), nullptr) < 0)
            continue;
        if (vigiados[0].revents & Pronto)
            return;
        if (vigiados[1].revents & Pronto)
            Aceitar(FEscuta, FPortaDestino, pares);
        for (std::size_t i = 0; i < pares.size() && 2 + 2 * i < vigiados.size(); ++i) {
            if (vigiados[2 + 2 * i].revents & Pronto)
                pares[i]->RepassarCliente();
            if (vigiados[3 + 2 * i].revents & Pronto)
                pares[i]->ReterServidor(std::chrono::microseconds(FAtraso.load()));
        }
        const auto agora = TRelogio::now();
        for (const auto& par : pares)
            par->EntregarVencidos(agora);
        std::erase_if(pares, [](const auto& par) { return par->fechado; });
    }
}
