#include "entradas.h"

#include "aplicacao_estacao.h"
#include "datamodule_library.h"
#include "f_erro.h"
#include "f_pesquisa_global2.h"
#include "f_pesquisa_global5.h"
#include "f_pesquisa_global5_report.h"
#include "f_mensagem_padrao.h"
#include "f_producao_automatizada.h"
#include "objetos_globais.h"
#include "sessao_estacao.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <memory>

namespace {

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

extern "C" {

void DBSync(void*, const char* conexao, void*)
{
    IniciarBiblioteca();
    const QString nome = QString::fromUtf8(conexao);
    InstalarTratadorExcecao(nome);
    AdotarSessao(nome);
    DefinirArquivoSomErro(DataModule_Library->Parametro("ESTACAO SOM ERRO").trimmed());
}

void Ex_F_ProducaoAutomatizada(void*, unsigned char modal)
{
    if (!RelogioAceito(modal))
        return;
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
    EncerrarSessao();
    DefinirTratadorExcecao({});
    LiberarBiblioteca();
}

} // extern "C"
