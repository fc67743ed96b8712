// estacao: the host program of the automated production station.
#include "aplicacao_estacao.h"
#include "aplicacao_hospedeiro.h"
#include "erro.h"
#include "hospedeiro.h"
#include "opcoes.h"
#include "sinais.h"

#include <QCoreApplication>
#include <QTextStream>
#include <malloc.h>

namespace {

// Each box's statements build and free the same working memory; keeping it in the process
// instead of handing it back to the system at every free spares a page fault per page per box.
void ManterMemoriaDeTrabalho()
{
    constexpr int Limite = 64 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, Limite);
}

bool HaTela()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv)
{
    ManterMemoriaDeTrabalho();
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos.append(QString::fromLocal8Bit(argv[i]));
    TOpcoes opcoes;
    try {
        opcoes = TOpcoes::Ler(argumentos);
    } catch (const EErro& e) {
        QTextStream(stderr) << "estacao: " << e.Mensagem() << Qt::endl;
        return 2;
    }
    if (opcoes.comando == TOpcoes::TComando::Ajuda) {
        QTextStream(stdout) << TOpcoes::Ajuda();
        return 0;
    }
    if (opcoes.comando == TOpcoes::TComando::IniciarBanco) {
        QCoreApplication aplicacao(argc, argv);
        return ExecutarIniciarBanco(opcoes);
    }
    if (opcoes.comando == TOpcoes::TComando::ProximaPreEtiqueta) {
        QCoreApplication aplicacao(argc, argv);
        return ExecutarProximaPreEtiqueta(opcoes);
    }
    opcoes.semTela = opcoes.semTela || !HaTela();
    QString erro;
    const std::unique_ptr<QCoreApplication> aplicacao =
        opcoes.semTela ? std::make_unique<TAplicacaoSemTela>(argc, argv) : CriarAplicacaoTela(argc, argv, erro);
    if (!aplicacao) {
        QTextStream(stderr) << "estacao: " << erro << Qt::endl;
        return 1;
    }
    // A running station refuses to close its window: exit() still ends every event loop, and the
    // plug-in then stops the station as it releases the window.
    InstalarParadaPorSinal(FecharJanelas);
    return ExecutarEstacao(opcoes);
}
