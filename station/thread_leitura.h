// The station's reading thread: waits for each box from the conveyor equipment, registers it
// against the production database through TRegistroCaixa (checks, production order, packaging
// data, box number, stock entry and audit rows, label), answers the equipment and asks the window
// to refresh. The box in hand is a TCaixa the registration steps fill in turn; every statement
// runs on the thread's own connection through the steps' prepared queries, reused for every box.
// Every message taken gets exactly one answer; equipment bytes that do not convert are a refused
// box, never an error that ends the thread. Only one reading thread of the process takes messages
// at a time: a thread that replaces another starts reading once the other has ended.
#pragma once

#include "caixa.h"
#include "janela_estacao.h"
#include "opcoes_estacao.h"
#include "query.h"
#include "registro_caixa.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

class TLinkClp;
class TPesagem;

class TThreadLeitura : public QThread {
    Q_OBJECT

public:
    // Built on the window's thread. JANELA: the station window; CONEXAO: the connection the
    // thread's statements run on. With ORIGEM, the thread opens CONEXAO itself as a clone of the
    // connection ORIGEM when it starts (and closes it when it ends), and the equipment links of
    // the window's line are opened here; a set-up that failed leaves ErroMontagem true with its
    // reason in TextoErroMontagem (ErroMontagemBanco: the database failed).
    TThreadLeitura(TJanelaEstacao& janela, const QString& conexao, const QString& origem = {});
    ~TThreadLeitura() override;

    const QString& Conexao() const { return FConexao; }
    bool ErroMontagem() const { return !FTextoErroMontagem.isEmpty(); }
    bool ErroMontagemBanco() const { return FErroMontagemBanco; }
    const QString& TextoErroMontagem() const { return FTextoErroMontagem; }

    // Asks the thread to stop: the conveyor's link stops reading, its wait for a box ends at once;
    // the box in hand and the messages already taken are finished and answered first.
    void SolicitarParada();
    // Whether a stop was asked for, also before the thread started running.
    bool ParadaSolicitada() const { return FParadaSolicitada || isInterruptionRequested(); }

    // Empties the per-box state.
    void ZeraVariaveisThread();
    // Waits for and returns one box string; empty when there is none (vERRO may be set) or when
    // a stop was requested.
    QString LerRetorno();

    // What the station chose for the thread's boxes; set before the thread starts.
    void DefinirOpcoes(const TOpcoesEstacao& opcoes) { FOpcoes = opcoes; }

protected:
    // The thread body: the reading cycle until a stop request.
    void run() override;

    void Monitoragem(const QString& mensagem) { FJanela.Monitoragem(mensagem); }
    TJanelaEstacao& Janela() { return FJanela; }
    const TJanelaEstacao& Janela() const { return FJanela; }

private:
    // -- reading cycle and equipment links
    void VerificarPerifericos();
    TEnderecoAutomatizacao EnderecoAutomatizacao(const TQuery& linha) const;
    TAvisosLink AvisosLink();
    void AbrirClienteAutomatizacao(const TEnderecoAutomatizacao& endereco);
    void AbrirServidorAutomatizacao(const TEnderecoAutomatizacao& endereco);
    void RetomarLinks();
    void ExecutarCiclo();
    // One turn of the cycle: a box taken, registered and answered, or the wait for one.
    void ExecutarPasso();
    void TerminarRecebidas();
    void ProcessarRetorno();
    void ExecutarCaminhoErro();
    void TratarExcecao(const QString& texto);
    void Limpar();
    void SalvarLog();
    // The ready status, or why the equipment's link cannot receive.
    void MostrarPronto();
    // The one answer of the message in hand (Torfresma); later calls for it send nothing.
    void ResponderEquipamento(const QString& texto);
    QString LerRetornoAplipack();
    QString LerRetornoTorfresma();
    // The next barcode of the serial reader with the weight its scale read, in the box string
    // layout.
    QString LerRetornoLeitor();
    void DescartarLeiturasRepetidas();
    // The status of a weighing in progress.
    void Sincronizar();
    // -- the Asuan PLC link
    // Loads the tag client, reads the tag names, connects and registers the tags; a failure is a
    // set-up error (with its audit row, except when the server does not answer).
    void MontarClp();
    void LerTagsClp();
    void FalharMontagemClp(const QString& erro, double linha);
    // One poll of the PLC: the box string when DTR is 1 with a new box, else empty.
    QString LerRetornoAsuan();
    // A box whose data tags all hold 0: refused with ERROR_9997.
    QString RecusarCaixaVaziaClp();
    // A failed read: its error with the cause the first time, silence until a box gets through;
    // the status says why until the PLC answers again.
    QString FalharLeituraClp(const QString& erro);
    void RecuperarLeituraClp();
    bool ReescreverDSR();
    // Runs PEDIDO, a request to the PLC, up to three times; whether it went through.
    bool PedirClp(const std::function<bool()>& pedido);
    bool LerTagClp(int slot, QString& valor);
    void AguardarClp(int milissegundos);
    void DefinirDSR(const QString& valor);
    void DefinirDTR(const QString& valor);
    // Why the PLC cannot be read or does not know the station is ready, with the cause; empty
    // when neither.
    QString SituacaoClp() const;
    QString MontarCaixaAplipack(const QString& mensagem);
    // The stop condition of the thread's waits; none while the messages taken before a stop are
    // finished.
    std::function<bool()> Parar() const
    {
        return [this] { return ParadaSolicitada() && !FTerminandoRecebidas; };
    }

    // The Aplipack box's pre-label lookup.
    TQuery Q_PreEtiquetaAlfa;

    TJanelaEstacao& FJanela;
    TCaixa FCaixa;
    TOpcoesEstacao FOpcoes;
    TRegistroCaixa FRegistro;
    QString FConexao;
    QString FConexaoOrigem;
    QString FTextoErroMontagem;
    bool FErroMontagemBanco = false;
    bool vHabilitado_UE = false;
    QString FStringAnterior;
    QString TagWrite;
    QString TagRead;
    // The Asuan PLC's tag client and its tags.
    std::unique_ptr<TLinkClp> FLinkClp;
    QString TagServer;
    QString TagIdent;
    int QtdeTagLeitura = 31;
    int FIntervaloClp = 20;
    // The read failure already recorded while no box gets through.
    QString FErroClp;
    // The PLC's last read failed, and why it (or the last DSR write) failed.
    bool FLeituraClpFalhou = false;
    QString FCausaClp;
    // DSR = 1 as the PLC has it: written; to be written again, since a request failed after it
    // (the PLC may have restarted); or its last write failed.
    enum class TEstadoDSR { Escrito, Reescrever, Falhou };
    TEstadoDSR FEstadoDSR = TEstadoDSR::Escrito;
    // The scales and weighing of a plain reader line.
    std::unique_ptr<TPesagem> FPesagem;
    int vLimite = 0;
    // The window's links (kept by the window for as long as it lives).
    TClienteAutomatizacao* ssClientAutomatizacao = nullptr;
    TServidorAutomatizacao* ssServerAutomatizacao = nullptr;
    quint64 FOrigemRetorno = 0;
    // The message in hand still waits for its answer.
    bool FAguardaResposta = false;
    // Stopping: the messages the conveyor's link took are finished.
    bool FTerminandoRecebidas = false;
    // A stop request and the links resumed by a thread that starts never cross.
    QMutex FTravaParada;
    std::atomic<bool> FParadaSolicitada = false;
};
