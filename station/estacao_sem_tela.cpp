/*
 * Runs the station without a window, from a selection made beforehand. Abrir queues the work for
 * the event loop, where the line, process and printer are set, then the options, and then the
 * start if asked for. Success leaves the station running or waiting to restart; otherwise an exit
 * code is stored and Encerrada is emitted.
 */
#include "estacao_sem_tela.h"

#include "codigo_saida.h"
#include "consultas_servidor.h"
#include "interface_operador.h"

#include <QCoreApplication>
#include <QTimer>

TEstacaoSemTela::TEstacaoSemTela(const QString& conexao, const TPreSelecaoEstacao& preSelecao, QObject* parent)
    : QObject(parent),
      FConexao(conexao),
      FPreSelecao(preSelecao),
      FEstacao(conexao),
      FLinhas(conexao)
{
    connect(&FEstacao, &TEstacao::FalhaInesperada, this, &TEstacaoSemTela::FalhaInesperada);
}

TEstacaoSemTela::~TEstacaoSemTela()
{
    // AlternarExecucao is a toggle, so without this test it would try to start a stopped station.
    if (FEstacao.Executando())
        FEstacao.ExecutarProtegido([this] { FEstacao.AlternarExecucao(); });
    // Covers a thread still alive although the station is already marked stopped; one already
    // asked to end is not asked again.
    FEstacao.EncerrarLeitura();
}

void TEstacaoSemTela::Abrir()
{
    QTimer::singleShot(0, this, [this] {
        // Protected apart from the start, so a failure here is reported and the options below are
        // still set.
        FEstacao.ExecutarProtegido([this] { Preparar(); });
        FEstacao.DefinirMonitorar(FPreSelecao.monitorar);
        // Must precede the start, because a failed set-up reads this option to decide whether to
        // retry.
        FEstacao.DefinirReiniciar(FPreSelecao.reiniciar);
        if (FPreSelecao.iniciar)
            FEstacao.ExecutarProtegido([this] { IniciarPreSelecao(); });
    });
}

// The user's lines, the line asked for (else the list's first row, which does not start), its
// process, the workstation and its printer.
void TEstacaoSemTela::Preparar()
{
    FLinhas.Abrir();
    FEstacao.DefinirLinhaAplipack(FLinhas.LinhaAplipack());
    const QList<TItemLinha> itens = FLinhas.Itens();
    int indice = 0;
    if (!FPreSelecao.idLinha.isEmpty()) {
        for (int i = 0; i < itens.size() && !FLinhaEscolhida; ++i)
            if (itens[i].idLinha == FPreSelecao.idLinha.toDouble()) {
                indice = i;
                FLinhaEscolhida = true;
            }
        if (!FLinhaEscolhida)
            InterfaceOperador().Advertir(FLinhas.LinhaNaoEncontrada(FPreSelecao.idLinha));
    }
    const TLinhaSelecionada linha = FLinhas.Linha(indice);
    FEstacao.DefinirLinha(linha);
    FEstacao.DefinirProcesso(FLinhas.Processo(linha.idLinhaProducao));
    FEstacao.DefinirNomeEstacao(NomeTerminal());
    // Looks the printer up by the workstation name, which must therefore be set first.
    FEstacao.DefinirPortaImpressora(FLinhas.PortaImpressora(FEstacao.NomeEstacao(), linha.codigoEmpresa));
    FEstacao.DefinirStatus(QCoreApplication::translate("TF_ProducaoAutomatizada", "Aguardando iniciar o processo..."));
}

// The start the host asked for (--start). When the station cannot start, the reason is told and,
// with nobody to choose otherwise, the run ends with exit status 2.
void TEstacaoSemTela::IniciarPreSelecao()
{
    const QString motivo = TLinhasEstacao::MotivoSemInicio(FEstacao.NomeEstacao(), FLinhaEscolhida, true);
    if (motivo.isEmpty()) {
        FEstacao.AlternarExecucao();
        // A set-up the database failed can leave the station not running but due to retry, so the
        // run must stay alive.
        if (FEstacao.Executando() || FEstacao.ReinicioPendente())
            return;
    } else {
        InterfaceOperador().Advertir(TLinhasEstacao::SemInicio(motivo));
        FEstacao.DefinirStatus(QCoreApplication::translate("TF_ProducaoAutomatizada", "Parado: ") + motivo);
    }
    // Stored before the signal, so that a directly connected receiver already finds the code.
    QCoreApplication::instance()->setProperty(PropriedadeCodigoSaida, 2);
    emit Encerrada();
}
