/*
 * Holds the single session module and the station that runs without a window, both living for the
 * session. AdotarSessao must come first, because the parameters, the clock check and the station
 * all read the module it fills. ExecutarSemTela then builds the station from that module's
 * connection and preselection, and EncerrarSessao takes everything down in reverse dependency.
 */
#include "sessao_estacao.h"

#include "aplicacao_estacao.h"
#include "conexao.h"
#include "consultas_servidor.h"
#include "datamodule_library.h"
#include "interface_operador.h"
#include "porta_serial.h"
#include "trabalhadores_etiqueta.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <memory>

TDataModule_Library* DataModule_Library = nullptr;

namespace {

std::function<QDateTime()>& RelogioLocal()
{
    static std::function<QDateTime()> relogio = [] { return QDateTime::currentDateTime(); };
    return relogio;
}

// The station the host runs without a display, from its start until the session ends.
std::unique_ptr<TEstacaoSemTela>& EstacaoSemTela()
{
    static std::unique_ptr<TEstacaoSemTela> estacao;
    return estacao;
}

} // namespace

void IniciarSessao()
{
    if (!DataModule_Library)
        DataModule_Library = new TDataModule_Library();
}

void AdotarSessao(const QString& conexao)
{
    IniciarSessao();
    DataModule_Library->AdotarConexao(conexao);
    TrabalhadoresEtiqueta::DefinirConexaoAdotada(conexao);
    DefinirMapaPortas(TConexao::Configuracao(conexao).portas);
    const QString semTela = DataModule_Library->Parametro("ESTACAO SEM TELA").trimmed();
    // A blank parameter leaves the operator interface as it was; "1" selects no display, other
    // text selects a display.
    if (!semTela.isEmpty())
        DefinirOperadorSemTela(semTela == "1");
    TConexao::DefinirAoConectar(
        [](const QString& clone) { DataModule_Library->Database1AfterConnect(clone); });
}

bool SessaoSemTela()
{
    return DataModule_Library->Parametro("ESTACAO SEM TELA").trimmed() == "1";
}

TPreSelecaoEstacao PreSelecaoSessao()
{
    TPreSelecaoEstacao preSelecao;
    preSelecao.idLinha = DataModule_Library->Parametro("ESTACAO LINHA").trimmed();
    // Text that is not in this format gives an invalid date, not an error.
    preSelecao.data = QDate::fromString(DataModule_Library->Parametro("ESTACAO DATA").trimmed(),
                                        "yyyy-MM-dd");
    preSelecao.iniciar = DataModule_Library->Parametro("ESTACAO INICIAR").trimmed() == "1";
    preSelecao.monitorar = DataModule_Library->Parametro("ESTACAO MONITORAR").trimmed() == "1";
    preSelecao.reiniciar = DataModule_Library->Parametro("ESTACAO REINICIAR").trimmed() == "1";
    return preSelecao;
}

bool RelogioAceito(bool modal)
{
    // The server's time is queried only for a modal run, as the test stops at the first true
    // operand.
    if (!modal || RelogiosCompativeis(DataServidor(DataModule_Library->Database1()), RelogioLocal()()))
        return true;
    InterfaceOperador().Advertir("Data/hora do servidor é muito diferente do computador local.");
    return false;
}

void ExecutarSemTela(bool modal)
{
    auto& estacao = EstacaoSemTela();
    estacao = std::make_unique<TEstacaoSemTela>(DataModule_Library->Database1(), PreSelecaoSessao());
    // Connected before Abrir, so that a failure raised while opening is handled too.
    QObject::connect(estacao.get(), &TEstacaoSemTela::FalhaInesperada, estacao.get(), [](std::exception_ptr falha) {
        try {
            std::rethrow_exception(falha);
        } catch (const std::exception& erro) {
            TratarExcecao(nullptr, erro);
        }
    });
    estacao->Abrir();
    if (!modal) {
        // Queued, so the quit waits for the host's event loop even if that loop has not started
        // yet.
        QObject::connect(estacao.get(), &TEstacaoSemTela::Encerrada, qApp, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        return;
    }
    QEventLoop laco;
    QObject::connect(estacao.get(), &TEstacaoSemTela::Encerrada, &laco, &QEventLoop::quit);
    laco.exec();
    // Only the modal run frees its station here; otherwise it lives on until EncerrarSessao or the
    // next run replaces it.
    estacao.reset();
}

void EncerrarSessao()
{
    // The station goes first because it was built over the module's connection, and the
    // after-connect hook is cleared before the module because it dereferences the global.
    EstacaoSemTela().reset();
    TrabalhadoresEtiqueta::Encerrar();
    TConexao::DefinirAoConectar({});
    TDataModule_Library* modulo = DataModule_Library;
    DataModule_Library = nullptr;
    delete modulo;
}

bool RelogiosCompativeis(const QDateTime& servidor, const QDateTime& local)
{
    constexpr qint64 tresHoras = 3 * 3600;
    // Both limits are accepted: with the server at 12:00, a local clock from 09:00 to 15:00 passes
    // and 08:59 does not.
    return !(servidor.addSecs(-tresHoras) > local || servidor.addSecs(tresHoras) < local);
}

void DefinirRelogioLocal(std::function<QDateTime()> relogio)
{
    // An empty function is replaced here, so RelogioLocal never holds one that cannot be called.
    RelogioLocal() = relogio ? std::move(relogio) : [] { return QDateTime::currentDateTime(); };
}
