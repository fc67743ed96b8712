#include "entradas.h"

#include "aplicacao_estacao.h"
#include "consultas_servidor.h"
#include "conexao.h"
#include "datamodule_library.h"
#include "f_erro.h"
#include "f_pesquisa_global2.h"
#include "f_pesquisa_global5.h"
#include "f_pesquisa_global5_report.h"
#include "f_mensagem_padrao.h"
#include "estacao_sem_tela.h"
#include "f_producao_automatizada.h"
#include "interface_operador.h"
#include "objetos_globais.h"
#include "porta_serial.h"
#include "trabalhadores_etiqueta.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <memory>

namespace {

std::function<QDateTime()>& RelogioLocal()
{
    static std::function<QDateTime()> relogio = [] { return QDateTime::currentDateTime(); };
    return relogio;
}

// The line, date, start and restart option the host asked for (--line, --date, --start,
// --reiniciar).
TPreSelecaoEstacao PreSelecaoSessao()
{
    TPreSelecaoEstacao preSelecao;
    preSelecao.idLinha = DataModule_Library->Parametro("ESTACAO LINHA").trimmed();
    preSelecao.data = QDate::fromString(DataModule_Library->Parametro("ESTACAO DATA").trimmed(),
                                        "yyyy-MM-dd");
    preSelecao.iniciar = DataModule_Library->Parametro("ESTACAO INICIAR").trimmed() == "1";
    preSelecao.monitorar = DataModule_Library->Parametro("ESTACAO MONITORAR").trimmed() == "1";
    preSelecao.reiniciar = DataModule_Library->Parametro("ESTACAO REINICIAR").trimmed() == "1";
    return preSelecao;
}

// The station the host runs without a display (--headless), from the start of a station shown
// without a wait until the library is left.
std::unique_ptr<TEstacaoSemTela>& EstacaoSemTela()
{
    static std::unique_ptr<TEstacaoSemTela> estacao;
    return estacao;
}

bool SessaoSemTela()
{
    return DataModule_Library->Parametro("ESTACAO SEM TELA").trimmed() == "1";
}

// Without a display the station runs without its window: modal until the host's event loop ends
// or the start it asked for cannot happen, else alongside the host's event loop.
void ExecutarSemTela(bool modal)
{
    auto& estacao = EstacaoSemTela();
    estacao = std::make_unique<TEstacaoSemTela>(DataModule_Library->Database1(), PreSelecaoSessao());
    QObject::connect(estacao.get(), &TEstacaoSemTela::FalhaInesperada, estacao.get(), [](std::exception_ptr falha) {
        try {
            std::rethrow_exception(falha);
        } catch (const std::exception& erro) {
            TratarExcecao(nullptr, erro);
        }
    });
    estacao->Abrir();
    if (!modal) {
        QObject::connect(estacao.get(), &TEstacaoSemTela::Encerrada, qApp, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        return;
    }
    QEventLoop laco;
    QObject::connect(estacao.get(), &TEstacaoSemTela::Encerrada, &laco, &QEventLoop::quit);
    laco.exec();
    estacao.reset();
}

// Exceptions that reach the event loop are shown by the error dialog; it and the lookup dialogs
// run their statements on the adopted connection.
void InstalarTratadorExcecao(const QString& conexao)
{
    F_Erro->DefinirConexao(conexao);
    F_PesquisaGlobal2->DefinirConexao(conexao);
    F_PesquisaGlobal5->DefinirConexao(conexao);
    F_PesquisaGlobal5Report->DefinirConexao(conexao);
    DefinirTratadorExcecao(
        [](QObject* Sender, const std::exception& E) { F_Erro->Translate(Sender, E); });
}

void ExibirModal(TF_ProducaoAutomatizada& janela)
{
    QEventLoop laco;
    QObject::connect(&janela, &TF_ProducaoAutomatizada::Fechada, &laco, &QEventLoop::quit);
    janela.setWindowModality(Qt::ApplicationModal);
    janela.show();
    laco.exec();
}

// Library load: the process-wide objects are created at once when the host already has its
// application object.
[[gnu::constructor]] void AoCarregar()
{
    if (QCoreApplication::instance())
        IniciarBiblioteca();
}

} // namespace

bool RelogiosCompativeis(const QDateTime& servidor, const QDateTime& local)
{
    constexpr qint64 tresHoras = 3 * 3600;
    return !(servidor.addSecs(-tresHoras) > local || servidor.addSecs(tresHoras) < local);
}

void DefinirRelogioLocal(std::function<QDateTime()> relogio)
{
    RelogioLocal() = relogio ? std::move(relogio) : [] { return QDateTime::currentDateTime(); };
}

extern "C" {

void DBSync(void*, const char* conexao, void*)
{
    IniciarBiblioteca();
    const QString nome = QString::fromUtf8(conexao);
    InstalarTratadorExcecao(nome);
    DataModule_Library->AdotarConexao(nome);
    TrabalhadoresEtiqueta::DefinirConexaoAdotada(nome);
    DefinirArquivoSomErro(DataModule_Library->Parametro("ESTACAO SOM ERRO").trimmed());
    DefinirMapaPortas(TConexao::Configuracao(nome).portas);
    const QString semTela = DataModule_Library->Parametro("ESTACAO SEM TELA").trimmed();
    if (!semTela.isEmpty())
        DefinirOperadorSemTela(semTela == "1");
    TConexao::DefinirAoConectar(
        [](const QString& clone) { DataModule_Library->Database1AfterConnect(clone); });
}

void Ex_F_ProducaoAutomatizada(void*, unsigned char modal)
{
    if (modal && !RelogiosCompativeis(DataServidor(DataModule_Library->Database1()), RelogioLocal()())) {
        InterfaceOperador().Advertir("Data/hora do servidor é muito diferente do computador local.");
        return;
    }
    if (SessaoSemTela()) {
        ExecutarSemTela(modal);
        return;
    }
    auto janela = std::make_unique<TF_ProducaoAutomatizada>(DataModule_Library->Database1());
    F_ProducaoAutomatizada = janela.get();
    janela->DefinirPreSelecao(PreSelecaoSessao());
    if (!modal) {
        janela->setAttribute(Qt::WA_DeleteOnClose);
        janela.release()->show();
        return;
    }
    ExibirModal(*janela);
}

void LibExit()
{
    EstacaoSemTela().reset();
    TrabalhadoresEtiqueta::Encerrar();
    TConexao::DefinirAoConectar({});
    DefinirTratadorExcecao({});
    LiberarBiblioteca();
}

} // extern "C"
