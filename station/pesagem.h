// The plain reader line's devices and weighing: the barcode reader and the workstation's scales,
// kept by the window across reading threads (their events store what arrives in the window's
// hand-over slots), their set-up from the workstation's parameters, and the weighing of one box
// with the scale message decoder.
#pragma once

#include "balanca.h"
#include "link_automatizacao.h"
#include "parametrizacao_periferico.h"
#include "slot_entrega.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class TDivisorPacotes;
class TPortaSerial;

// The reader and scale devices of the window: opened on the window's thread, closed when the
// station stops.
class TPerifericosBalanca : public QObject {
    Q_OBJECT

public:
    TPerifericosBalanca(TSlotsEstacao& slotsEstacao, TAvisosLink avisos, QObject* parent = nullptr);
    ~TPerifericosBalanca() override;

    TPortaSerial& ComPortLeitor() { return *FComPortLeitor; }
    TDivisorPacotes& DataPacketLeitor() { return *FDataPacketLeitor; }
    TDivisorPacotes& DataPacketBalanca() { return *FDataPacketBalanca; }
    QTcpSocket& ssClientBalanca() { return FssClientBalanca; }
    // The scale's serial port: the entry of the list of scale connections chosen by the set-up.
    TPortaSerial* ComPortBalanca() const { return FComPortBalanca; }
    void DefinirPortaBalanca(TPortaSerial* porta);
    // One serial port or TCP client per scale port of the workstation, built once.
    std::vector<std::unique_ptr<QObject>>& FListaDeBalanca() { return FLista; }
    // The scale port of each entry of the list (empty for the network scales' entry).
    QStringList& PortasLista() { return FPortasLista; }
    bool ListaCriada() const { return FListaCriada; }
    void MarcarListaCriada() { FListaCriada = true; }
    // From now on, every few seconds, opens again the reader port and the scale port or socket
    // that were lost (a device unplugged and plugged back, a network scale restarted).
    void Vigiar();
    // Empty while the reader and the scale are open; otherwise which of them is not (any thread).
    const TSituacaoLink& Situacao() const { return FSituacao; }
    // Closes the reader port, the scale port and the scale socket.
    void Fechar();

private:
    void Reabrir();
    void AtualizarSituacao();
    // Why the network scale is not connected.
    QString MotivoSemConexao() const;

    std::unique_ptr<TPortaSerial> FComPortLeitor;
    std::unique_ptr<TDivisorPacotes> FDataPacketLeitor;
    std::unique_ptr<TDivisorPacotes> FDataPacketBalanca;
    QTcpSocket FssClientBalanca;
    TPortaSerial* FComPortBalanca = nullptr;
    std::vector<std::unique_ptr<QObject>> FLista;
    QStringList FPortasLista;
    QTimer FVigia;
    TSituacaoLink FSituacao;
    // Why the network scale's connection last failed or ended; empty once connected.
    QString FErroBalancaRede;
    bool FListaCriada = false;
};

// The scale branch of the reading thread's set-up and the weighing of a box: built and set up on
// the window's thread, weighing on the reading thread.
class TPesagem {
public:
    TPesagem(TPerifericosBalanca& perifericos, TSlotsEstacao& slotsEstacao, const QString& conexao);

    // Finds the workstation's scales, loads the default scale's parameters, opens the reader and
    // the default scale and configures the decoder. Raises EErroConfiguracao when the workstation
    // has no scale (after warning the operator).
    void Montar(qint32 codigoEmpresa, const QString& nomeEstacao);

    // Reads the scale for LIMITEMS milliseconds and returns the weight in kg as the last stable
    // reading of this weighing; empty when no stable weight was read. A stop (PARAR) does not drop
    // the box in hand: its weighing goes on, for at most EsperaParadaMs more.
    QString LerPeso(int limiteMs, const std::function<bool()>& parar);
    static constexpr int EsperaParadaMs = 10000;

    // The next barcode of the reader, trimmed, now the barcode in hand; empty on a stop (PARAR).
    QString RetirarCodigo(const std::function<bool()>& parar);
    // Drops the reads of the barcode in hand that came while its box was handled (a double scan)
    // and returns how many; other barcodes wait their turn.
    qsizetype DescartarLeiturasRepetidas();
    // Decodes one scale message: the weight as text in the workstation's number format, empty
    // when no weighing is in progress or the decoding failed; Peso_Gravar takes the weight.
    QString LeituraGenerica(const QString& vString);
    // Decodes one Toledo-framed message (models whose routine is "T").
    QString LeituraToledo(const QString& vString);

    const TParametrizacaoPeriferico& parametroPeriferico() const { return FParametroPeriferico; }
    TBalanca& objBalanca() { return FBalanca; }
    bool pesagemAtiva = false;
    double Peso_Gravar = 0;

private:
    void CriaListaBalanca(qint32 codigoEmpresa, const QString& nomeEstacao);
    void SetarConfiguracaoLeitor();
    void SetarConfiguracaoBalancaGenerica();
    void SetarConfiguracaoBalanca(double idItem, qsizetype indice);
    // The weight of the stable readings of the scale until LIMITE or PARAR; PESO when none.
    QString Pesar(const QDeadlineTimer& limite, const std::function<bool()>& parar, QString peso);
    // The next scale message of this weighing; empty at the limit or on a stop.
    QString ProximaMensagem(const QDeadlineTimer& limite, const std::function<bool()>& parar);
    QString Ler(const QString& mensagem);

    TPerifericosBalanca& FPerifericos;
    TSlotsEstacao& FSlots;
    QString FConexao;
    TParametrizacaoPeriferico FParametroPeriferico;
    TBalanca FBalanca;
    // Frames the network scale's text still holds after the last one taken.
    bool FFramesPendentes = false;
    // The barcode whose box is in hand; empty once it is done.
    QString FCodigoEmMaos;
};
