#include "sinais.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int canal[2] = {-1, -1};

void AoReceberSinal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto escrito = ::write(canal[0], &byte, 1);
}

// A running station refuses to close its window: exit() still ends every event loop, and the
// plug-in then stops the station as it releases the window.
void FecharJanelas()
{
    for (QWidget* janela : QApplication::topLevelWidgets())
        janela->close();
    QCoreApplication::exit(0);
}

} // namespace

void InstalarEncerramentoPorSinal()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, canal) != 0)
        return;
    auto* notificador = new QSocketNotifier(canal[1], QSocketNotifier::Read, qApp);
    QObject::connect(notificador, &QSocketNotifier::activated, [] {
        char byte;
        [[maybe_unused]] const auto lido = ::read(canal[1], &byte, 1);
        FecharJanelas();
    });
    struct sigaction acao {};
    acao.sa_handler = AoReceberSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &acao, nullptr);
    sigaction(SIGINT, &acao, nullptr);
}
