/*
 * Turns SIGTERM and SIGINT into one byte on a socket pair, which a notifier on the event loop
 * reads before it calls the given function.
 */
#include "sinais.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int canal[2] = {-1, -1};

void AoReceberSinal(int)
{
    // A signal handler may only make async-signal-safe calls such as write(), so the real work
    // waits for the notifier.
    const char byte = 1;
    [[maybe_unused]] const auto escrito = ::write(canal[0], &byte, 1);
}

} // namespace

void InstalarParadaPorSinal(std::function<void()> parar)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, canal) != 0)
        return;
    auto* notificador = new QSocketNotifier(canal[1], QSocketNotifier::Read, qApp);
    QObject::connect(notificador, &QSocketNotifier::activated, [parar = std::move(parar)] {
        char byte;
        [[maybe_unused]] const auto lido = ::read(canal[1], &byte, 1);
        parar();
    });
    struct sigaction acao {};
    acao.sa_handler = AoReceberSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &acao, nullptr);
    sigaction(SIGINT, &acao, nullptr);
}
