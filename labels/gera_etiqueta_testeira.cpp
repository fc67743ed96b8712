/*
 * Carries one label job from its record to its printed copies. CriarEtq hands the job to the label
 * workers, and Execute runs it on the connection it is given: each copy is numbered, validated,
 * written to the database, shelved, printed and shown in the calling window, in that order.
 * FEtiqueta is the job's own record and changes from copy to copy, FCopias keeps it as each
 * finished copy left it, and FEnviou tells that something was done that forbids a repeat. Jobs
 * that do not use the spooler take turns under SecaoImpressao, and the window is reached through
 * NaThreadPrincipal.
 */
#include "gera_etiqueta_testeira.h"

#include "cancelamento_impressao.h"
#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "interface_operador.h"
#include "lote_abate_etiqueta.h"
#include "lote_entrada_etiqueta.h"
#include "numero_caixa.h"
#include "prateleira_etiqueta.h"
#include "query.h"
#include "saida_impressora.h"
#include "segunda_via.h"
#include "trabalhadores_etiqueta.h"
#include "validacao_etiqueta.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>
#include <cmath>

namespace {

constexpr unsigned long EsperaConfirmacao = 800;
constexpr int FonteGravacao = 12;
constexpr int FontePallet = 20;
constexpr int FonteFalhaEnvio = 20;

// Closes and reopens a query of the calling window; false when it could not be reopened.
bool Reabrir(TQuery* q)
{
    try {
        q->Close();
        q->Open();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString TextoErro(const std::exception& e)
{
    const auto* erro = dynamic_cast<const EErro*>(&e);
    return erro ? erro->Mensagem() : QString::fromUtf8(e.what());
}

// Reopens the production balance, back on the row of the product it showed.
void ReabrirSaldo(TQuery* q)
{
    try {
        // The code is read before Close, while the query still stands on its row. If the product
        // is no longer there the query ends on its first row, and an empty result leaves it
        // closed.
        const QString codigo = q->Active() && !q->Eof() ? q->FieldByName("CODIGO_PRODUTO").AsString() : QString();
        q->Close();
        q->Open();
        if (q->IsEmpty()) {
            q->Close();
            return;
        }
        if (codigo.isEmpty())
            return;
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName("CODIGO_PRODUTO").AsString() == codigo)
                return;
        q->First();
    } catch (const std::exception&) {
    }
}

} // namespace

// One mutex for the whole process, created on the first call; C++ makes that creation thread-safe.
QMutex& SecaoImpressao()
{
    static QMutex secaoImpressao;
    return secaoImpressao;
}

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna) : FEtiqueta(etq)
{
    // An internal job runs a single copy and keeps the number asked for apart: 5 labels become
    // FquantidadeEtiquetasInternas = 5 and qtdEtiquetas = 1.
    if (etqInterna) {
        FEtiqueta.etiquetaInterna = true;
        FquantidadeEtiquetasInternas = FEtiqueta.qtdEtiquetas;
        FEtiqueta.qtdEtiquetas = 1;
    } else {
        FEtiqueta.Q_ParametrosAdicionais = nullptr;
        FEtiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
        FEtiqueta.etiquetaInterna = false;
    }
    FdataBaseNameThread = FEtiqueta.dataBaseName.trimmed();
    if (FdataBaseNameThread.isEmpty())
        FdataBaseNameThread = QStringLiteral("data_base");
}

std::shared_ptr<TGeraEtiquetaTesteira> TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& etq, bool etqInterna)
{
    // The job has to live in a shared_ptr, because NaThreadPrincipal calls shared_from_this.
    std::shared_ptr<TGeraEtiquetaTesteira> job(new TGeraEtiquetaTesteira(etq, etqInterna));
    TrabalhadoresEtiqueta::Executar(job, TrabalhadoresEtiqueta::ConexaoDoAlias(job->FdataBaseNameThread));
    return job;
}

void TGeraEtiquetaTesteira::Execute(const QString& conexao, bool repetivel)
{
    FConexao = conexao;
    const TEtiqueta inicial = FEtiqueta;
    TEsperaGenerica espera;
    // After a database error with nothing sent yet, a repeatable job gets its original record back
    // and returns without being marked finished, so that Execute can be called again. Otherwise
    // the job counts as finished, even after an error.
    if (!ImprimirCopias(espera) && repetivel && !FEnviou) {
        FEtiqueta = inicial;
        return;
    }
    ConferirImpressoesGenericas(espera);
    // The flag changes under the same lock AguardarTermino holds while testing it, so the wake-up
    // cannot fall between its test and its wait.
    QMutexLocker fim(&FTravaTermino);
    FprocessoTerminado.store(true);
    FTermino.wakeAll();
}

// The copies, under the print lock unless the job uses the spooler, their GENERIC jobs left
// queued in ESPERA; false when a database error ended them.
bool TGeraEtiquetaTesteira::ImprimirCopias(TEsperaGenerica& espera)
{
    // A locker given a null pointer locks nothing.
    const QMutexLocker trava(FEtiqueta.usaSpoolImpressora ? nullptr : &SecaoImpressao());
    try {
        PrepararJob();
        for (int copia = 0; copia < FEtiqueta.qtdEtiquetas && !ParadaSolicitada(); ++copia) {
            // The mark is the index this copy will have in FCopias. It is set before printing
            // because the copy is only appended once it is done.
            espera.Marcar(FCopias.size());
            ImprimirCopia();
            FCopias.append(FEtiqueta);
        }
    } catch (const EFimTarefa&) {
    } catch (const EErroBanco& e) {
        // Only a database error that gets this far returns false. GravarCopia turns its own into
        // EFimTarefa, which rules out a repeat, the operator having been told already.
        Avisar(e);
        return false;
    } catch (const std::exception& e) {
        Avisar(e);
    }
    return true;
}

// The box's GENERIC jobs, waited for once the print lock is released. A copy whose label did not
// print is told to the operator and taken back as a failed print takes it back: its second-copy
// mark cleared and its stock entry cancelled.
void TGeraEtiquetaTesteira::ConferirImpressoesGenericas(TEsperaGenerica& espera)
{
    for (const int marca : espera.Aguardar()) {
        // A copy that was interrupted never reached FCopias: its mark equals the size of the list,
        // and its data is still in FEtiqueta.
        const TEtiqueta& copia = marca < FCopias.size() ? FCopias[marca] : FEtiqueta;
        FetiquetaImpressa = false;
        MostrarMensagem("Problemas ao enviar dados para a impressora !", FonteFalhaEnvio, true);
        try {
            if (copia.seta2ViaImpressa)
                DesmarcarSegundaVia(FConexao, copia);
            CancelarImpressao(FConexao, copia, "04-Falha na impressão");
        } catch (const std::exception& e) {
            Avisar(e);
        }
    }
}

void TGeraEtiquetaTesteira::Avisar(const std::exception& erro) const
{
    qWarning("Tarefa de etiqueta da caixa %s interrompida: %s", qUtf8Printable(FEtiqueta.numeroCaixa), erro.what());
}

bool TGeraEtiquetaTesteira::AguardarTermino(int milissegundos)
{
    QMutexLocker l(&FTravaTermino);
    // Without this test a job that ended before the call would cost the full wait, as its wake-up
    // has already passed.
    if (!FprocessoTerminado.load())
        FTermino.wait(&FTravaTermino, milissegundos);
    return FprocessoTerminado.load();
}

// The calling window's status bar shows TEXTO in place of its message.
void TGeraEtiquetaTesteira::MostrarNaBarraStatus(const QString& texto)
{
    QMetaObject::invokeMethod(FEtiqueta.BarraStatus, "clearMessage");
    QMetaObject::invokeMethod(FEtiqueta.BarraStatus, "showMessage", Q_ARG(QString, texto));
}

void TGeraEtiquetaTesteira::PrepararJob()
{
    FEtiqueta.iteracaoEtiquetas = 0;
    const int pedidas = FEtiqueta.qtdEtiquetas;
    if (FEtiqueta.BarraStatus)
        NaThreadPrincipal([this, pedidas] { MostrarNaBarraStatus("Etiquetas : 1 de " + QString::number(pedidas)); });
    // A record asking for zero or fewer labels still prints one.
    if (FEtiqueta.qtdEtiquetas <= 0)
        FEtiqueta.qtdEtiquetas = 1;
    if (FEtiqueta.BarraProgressao)
        NaThreadPrincipal([this] {
            FEtiqueta.BarraProgressao->setProperty("maximum", FEtiqueta.qtdEtiquetas);
            FEtiqueta.BarraProgressao->setProperty("value", 0);
        });
}

void TGeraEtiquetaTesteira::ImprimirCopia()
{
    ++FEtiqueta.iteracaoEtiquetas;
    // A given number serves the first copy only: with "123" and 3 copies, the first prints 123 and
    // the others get new numbers. "ISENTO", in upper or lower case, stays on each copy.
    if (FEtiqueta.numeroCaixa.toUpper() != QLatin1String("ISENTO")
        && (FEtiqueta.numeroCaixa.isEmpty() || FEtiqueta.iteracaoEtiquetas > 1))
        FEtiqueta.numeroCaixa = NumeroCaixaCopia();
    FvalidouEtq = true;
    if (FEtiqueta.validaTesteira)
        FvalidouEtq = ValidarEtiqueta(FConexao, FEtiqueta, [this](const QString& mensagem, int fonte) {
            MostrarMensagem(mensagem, fonte, true);
        });
    GravarCopia();
    if (FvalidouEtq && FEtiqueta.atualizaPrateleira)
        OcuparPrateleira();
    if (FvalidouEtq && FEtiqueta.imprimeTesteira) {
        if (FEtiqueta.seta2ViaImpressa) {
            // Set before the mark is written, so that an error from here on cannot lead to a
            // repeat of the job.
            FEnviou = true;
            MarcarSegundaVia(FConexao, FEtiqueta);
        }
        // The second call is made only when the first succeeded; if either returns false, the
        // second-copy mark is taken back.
        const bool impressa = ImprimirLayout(false) && ImprimirLayout(true);
        if (!impressa && FEtiqueta.seta2ViaImpressa)
            DesmarcarSegundaVia(FConexao, FEtiqueta);
    }
    AtualizarJanela();
    if (FvalidouEtq && (FetiquetaImpressa || !FEtiqueta.imprimeTesteira))
        ConfirmarPesagem();
}

// The copy's stock entry with what goes with it, and its slaughter-lot shares, written together:
// a failure takes all of them back (so there is nothing left to cancel), tells the operator and
// ends the job.
void TGeraEtiquetaTesteira::GravarCopia()
{
    const bool entrada = FvalidouEtq && FEtiqueta.geraLoteEntrada;
    const bool lotesAbate = FvalidouEtq && FEtiqueta.atualizaLoteAbate == 1;
    if (!entrada && !lotesAbate)
        return;
    try {
        TConexao::ExecutarEmTransacao(FConexao, [&] {
            if (entrada) {
                FEtiqueta.producao = 1;
                GerarLoteEntrada(FConexao, FEtiqueta);
            }
            if (lotesAbate)
                AtualizarLoteAbate(FConexao, FEtiqueta);
        });
        // Reached only after the transaction went through; from here a repeat could write the
        // entry twice.
        FEnviou = true;
    } catch (const std::exception& e) {
        MostrarMensagem("Problemas ao gerar Etiqueta Testeira! \r" + TextoErro(e), FonteGravacao, true);
        throw EFimTarefa();
    }
}

// The shelf slot of the copy's box. A box that cannot be shelved has its stock entry cancelled
// with the reason, and its label is not printed.
void TGeraEtiquetaTesteira::OcuparPrateleira()
{
    try {
        AtualizarPrateleira(FConexao, FEtiqueta);
    } catch (const std::exception& e) {
        // GravarCopia has already committed the entry, so it takes a cancellation, not a rollback.
        // With FvalidouEtq false the copy skips printing and confirmation, but the window is still
        // refreshed.
        CancelarImpressao(FConexao, FEtiqueta, "01-" + TextoErro(e));
        FvalidouEtq = false;
        MostrarMensagem("Problemas ao gerar Etiqueta Testeira! \r" + TextoErro(e), FonteGravacao, true);
    }
}

void TGeraEtiquetaTesteira::AtualizarJanela()
{
    if (FEtiqueta.BarraProgressao)
        NaThreadPrincipal([this] {
            QObject* barra = FEtiqueta.BarraProgressao;
            barra->setProperty("value", barra->property("value").toInt() + 1);
        });
    if (FEtiqueta.BarraStatus)
        NaThreadPrincipal([this] {
            MostrarNaBarraStatus("Etiquetas Impressas: " + QString::number(FEtiqueta.iteracaoEtiquetas) + " de "
                                 + QString::number(FEtiqueta.qtdEtiquetas));
        });
    for (TQuery* q : {FEtiqueta.Q_Rastreabilidade, FEtiqueta.Q_Resumo})
        if (q)
            NaThreadPrincipal([q] { Reabrir(q); });
    if (TQuery* pallet = FEtiqueta.Q_BuscaPallet) {
        // Shared instead of a local variable, since NaThreadPrincipal may give up waiting on a
        // stop and the action then runs later. Starting at true keeps such a stop from being
        // reported as a failure.
        auto reaberta = std::make_shared<bool>(true);
        NaThreadPrincipal([pallet, reaberta] { *reaberta = Reabrir(pallet); });
        if (!*reaberta)
            MostrarMensagem("Problemas com a impressão da Etiqueta Pallet!", FontePallet, true);
    }
    if (FEtiqueta.Q_SaldoProducao)
        NaThreadPrincipal([this] { ReabrirSaldo(FEtiqueta.Q_SaldoProducao); });
}

// The confirmation panel of the calling window, shown for a moment after a printed copy.
void TGeraEtiquetaTesteira::ConfirmarPesagem()
{
    QObject* painel = FEtiqueta.pnlConfirmaPesagem;
    if (!painel)
        return;
    NaThreadPrincipal([painel] {
        painel->setProperty("visible", true);
        QMetaObject::invokeMethod(painel, "repaint");
    });
    // The print lock is still held here if the job took it, so other jobs waiting for it wait
    // these 800 milliseconds too.
    QThread::msleep(EsperaConfirmacao);
    NaThreadPrincipal([painel] { painel->setProperty("visible", false); });
}

QString TGeraEtiquetaTesteira::NumeroCaixaCopia()
{
    // If this lookup fails, the code already in the record is kept and the number is still built.
    try {
        TQuery& fabrica = TConexao::ConsultaPreparada(
            FConexao, "SELECT codigo_fabrica FROM verto_pcp.linha_producao WHERE id_linha_producao = :id");
        fabrica.ParamByName("id").AsFloat(FEtiqueta.idLinhaProducao);
        fabrica.Open();
        FEtiqueta.codigoFabricaCodBar = fabrica.FieldByName("codigo_fabrica").AsString();
    } catch (const std::exception&) {
    }
    try {
        TQuery& parametros = TConexao::ConsultaPreparada(
            FConexao, "SELECT pne.formato_numero_caixa, pne.imprime_empresa "
                      "  FROM verto_pcp.parametro_numero_etiqueta pne "
                      "  JOIN verto_fis.empresa e ON e.codigo_empresa = pne.codigo_empresa "
                      " WHERE pne.codigo_empresa = :codigo_empresa");
        parametros.ParamByName("codigo_empresa").Value(EmpresaLinha());
        parametros.Open();
        return MontarNumeroCaixa(FConexao, parametros.FieldByName("formato_numero_caixa").AsString(),
                                 parametros.FieldByName("imprime_empresa").AsFloat() == 1,
                                 FEtiqueta.codigoFabricaCodBar);
    } catch (const std::exception&) {
        return {};
    }
}

QVariant TGeraEtiquetaTesteira::EmpresaLinha()
{
    return BuscaValor(FConexao, "VERTO_PCP.LINHA_PRODUCAO", "CODIGO_EMPRESA", "ID_LINHA_PRODUCAO",
                      FEtiqueta.idLinhaProducao);
}

// The job does not wait for the operator's acknowledgement: the station's box waits for the job,
// and the equipment for the box's answer.
void TGeraEtiquetaTesteira::MostrarMensagem(const QString& mensagem, int tamanhoFonte, bool disparaSom)
{
    // Captured by value, because the queued call may run after this method has returned.
    const auto mostrar = [mensagem, tamanhoFonte, disparaSom] {
        InterfaceOperador().MostrarMensagem(mensagem, tamanhoFonte, disparaSom);
    };
    QCoreApplication* aplicacao = QCoreApplication::instance();
    if (!aplicacao || QThread::currentThread() == aplicacao->thread())
        mostrar();
    else
        QMetaObject::invokeMethod(aplicacao, mostrar, Qt::QueuedConnection);
}

void TGeraEtiquetaTesteira::NaThreadPrincipal(const std::function<void()>& acao)
{
    QCoreApplication* aplicacao = QCoreApplication::instance();
    // On the main thread the action runs at once; queueing it and waiting would block the very
    // loop that has to run it.
    if (!aplicacao || QThread::currentThread() == aplicacao->thread()) {
        acao();
        return;
    }
    // The queued call holds the action, the semaphore and the job itself, because a stop ends the
    // wait, checked every 50 milliseconds, while the call may still be pending. ACAO must
    // therefore not capture its caller's locals by reference.
    auto feito = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(aplicacao, [acao, feito, vivo = shared_from_this()] {
        acao();
        feito->release();
    }, Qt::QueuedConnection);
    while (!feito->tryAcquire(1, 50))
        if (ParadaSolicitada())
            return;
}
