// What the reading thread uses of the station window: the current rows of the line and process
// lists, the workstation name, the hand-over slots, the restart option, and where its status
// texts, monitoring-log lines and grid refreshes go. The thread calls these from its own thread:
// a window hands status, log and refresh over to its own thread in the order they come, without
// making the caller wait.
#pragma once

#include "interface_operador.h"
#include "link_automatizacao.h"
#include "pesagem.h"
#include "slot_entrega.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>

// The status of a station that waits for the equipment's next box, and of one registering a box
// (the window shows them in the session's language).
inline const QString StatusEstacaoPronta =
    QT_TRANSLATE_NOOP("TF_ProducaoAutomatizada", "ERP Disponível - Aguardando Retorno...");
inline const QString StatusProcessando = QT_TRANSLATE_NOOP("TF_ProducaoAutomatizada", "Processando Retorno...");

// The current row of the window's line list.
struct TLinhaSelecionada {
    double idLinhaProducao = 0;
    double codigoEmpresa = 0;
    QString descricao;
    QString fornecedorEsteiraAutomat;
    int imprimeEtiquetaErro = 0;
};

// The current row of the window's process list (all zero and empty when the list is empty).
struct TProcessoAtual {
    double idProcesso = 0;
    double codigoAlmoxarifado = 0;
    QString agrupar;
    double possuiProcessoIrmao = 0;
};

// Host and port of an automation link.
struct TEnderecoAutomatizacao {
    QString host;
    int porta = 0;
};

class TJanelaEstacao {
public:
    virtual ~TJanelaEstacao() = default;
    virtual TLinhaSelecionada LinhaSelecionada() const = 0;
    virtual TProcessoAtual ProcessoAtual() const = 0;
    virtual QString NomeEstacao() const = 0;
    // The label printer port of the workstation's scale and printer parameters (any thread).
    virtual QString PortaImpressora() const { return {}; }
    // One line of the monitoring log (kept only while "Monitorar" is checked).
    virtual void Monitoragem(const QString& mensagem) = 0;
    virtual void LimparMonitoramento() {}
    // The log's lines as they stand (any thread).
    virtual QStringList LinhasMonitoramento() const { return {}; }

    // The window's own database connection (the reading thread clones it).
    virtual QString ConexaoJanela() const { return {}; }
    virtual TSlotsEstacao& Slots() { return FSlots; }
    // The links to the conveyor equipment, kept by the window across reading threads so that a
    // thread replaced while the station runs does not drop the equipment's connection.
    TLinksAutomatizacao& Links() { return FLinks; }
    // The reader and scales of a plain reader line, kept by the window like the links (made on the
    // window's thread the first time they are asked for).
    TPerifericosBalanca& Balancas()
    {
        if (!FBalancas)
            FBalancas = std::make_unique<TPerifericosBalanca>(
                Slots(), TAvisosLink{[this](const QString& situacao) { SituacaoLink(situacao); },
                                     [this](const QString& texto) { RegistrarFalha(texto); }});
        return *FBalancas;
    }
    // Closes the equipment links, the reader and the scales. A window calls it first in its own
    // destructor: until they are closed, their threads report through the window's overrides.
    void FecharDispositivos()
    {
        FLinks.Fechar();
        if (FBalancas)
            FBalancas->Fechar();
    }
    // The current row of the window's list of the user's Aplipack lines, when there is one.
    virtual std::optional<TEnderecoAutomatizacao> LinhaAplipack() const { return std::nullopt; }
    // The status box's text.
    virtual void DefinirStatus(const QString&) {}
    // An equipment link's situation changed (empty: it can receive again); the running station
    // shows it as its status (any thread).
    virtual void SituacaoLink(const QString&) {}
    // A failure the operator and IT staff must see even without the monitoring log: a log line,
    // and without a display a line on standard error (any thread).
    void RegistrarFalha(const QString& texto)
    {
        Monitoragem(texto);
        InterfaceOperador().RegistrarErro(texto);
    }
    // The grid refresh (the window's refresh button).
    virtual void ExecutaBotaoAtualizar() {}
    // Audit row ID, written by the reading thread of line LINHA, carries another line or none: the
    // grid shows it with that line's rows (any thread).
    virtual void IncluirAuditoriaNaGrade(qint64, qint64) {}
    // State of the option "Reiniciar Processo Automaticamente".
    virtual bool OpcaoReiniciarMarcada() const { return false; }
    // The window's vErroThread and vReiniciaThread, written by the thread when it ends on an error
    // with the reason it ended.
    virtual void DefinirFimThread(bool erro, bool reiniciar, const QString& motivo = {})
    {
        FErroThread = erro;
        FReiniciaThread = reiniciar;
        FMotivoFimThread = motivo;
    }
    bool ErroThread() const { return FErroThread; }
    bool ReiniciaThread() const { return FReiniciaThread; }
    const QString& MotivoFimThread() const { return FMotivoFimThread; }

private:
    TSlotsEstacao FSlots;
    TLinksAutomatizacao FLinks;
    std::unique_ptr<TPerifericosBalanca> FBalancas;
    bool FErroThread = false;
    bool FReiniciaThread = false;
    QString FMotivoFimThread;
};
