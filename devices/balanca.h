// The scale message decoder: cuts frames out of the text a network scale sends and turns each
// frame into a weight, a stability flag and a processed flag, by the configured layout. It
// remembers the previous reading between frames (until ReiniciarLeitura) and never throws to its
// caller. Only a processed frame carries a weight read from it.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class TBalanca {
public:
    // Decodes one frame; Peso, PesoEstavel and StringProcessada then hold the result. A frame that
    // does not decode (wrong length, a weight or sequence field that is not a number) keeps the
    // previous weight and is not processed.
    void processarString(const QString& stringBalanca);
    // Appends STR to the text received so far and returns the next complete frame, or an empty
    // text while there is none: what stands between the start and end characters when the end
    // character is set, otherwise the TamanhoBuffer characters that follow the start character.
    QString geraStringLeitura(const QString& str);
    // Forgets every reading (previous weight and stability, counters, sequence number, the text
    // received and not yet cut), so that nothing of one weighing reaches the next; the layout stays.
    void ReiniciarLeitura();

    qint16 PosicaoCaracterEstabilizacao() const { return FPosicaoCaracterEstabilizacao; }
    void PosicaoCaracterEstabilizacao(qint16 valor) { FPosicaoCaracterEstabilizacao = valor; }
    QString CaracterPesoEstavel() const { return FCaracterPesoEstavel; }
    void CaracterPesoEstavel(const QString& valor) { FCaracterPesoEstavel = valor; }
    qint16 PosicaoInicioPeso() const { return FPosicaoInicioPeso; }
    void PosicaoInicioPeso(qint16 valor) { FPosicaoInicioPeso = valor; }
    qint16 TamanhoPeso() const { return FTamanhoPeso; }
    void TamanhoPeso(qint16 valor) { FTamanhoPeso = valor; }
    qint16 CasasDecimaisPeso() const { return FCasasDecimaisPeso; }
    void CasasDecimaisPeso(qint16 valor) { FCasasDecimaisPeso = valor; }
    // 1: stability from the stability character; 0: from repeated equal weights.
    qint16 UtilizaEstabilizacaoBalanca() const { return FUtilizaEstabilizacaoBalanca; }
    void UtilizaEstabilizacaoBalanca(qint16 valor) { FUtilizaEstabilizacaoBalanca = valor; }
    qint16 QuantidadeVerificacoesPeso() const { return FQuantidadeVerificacoesPeso; }
    void QuantidadeVerificacoesPeso(qint16 valor) { FQuantidadeVerificacoesPeso = valor; }
    double Peso() const { return FPeso; }
    bool PesoEstavel() const { return FPesoEstavel; }
    bool StringProcessada() const { return FStringProcessada; }
    void StringProcessada(bool valor) { FStringProcessada = valor; }
    // Every decoded weight counts as stable.
    bool UtilizaProtocoloPrt1() const { return FUtilizaProtocoloPrt1; }
    void UtilizaProtocoloPrt1(bool valor) { FUtilizaProtocoloPrt1 = valor; }
    // 2: weight between square brackets; any other value: weight at a fixed position.
    qint16 ProtocoloCapturaPeso() const { return FProtocoloCapturaPeso; }
    void ProtocoloCapturaPeso(qint16 valor) { FProtocoloCapturaPeso = valor; }
    // Character code that starts a frame in the text of a network scale.
    qint32 CaracterInicioString() const { return FCaracterInicioString; }
    void CaracterInicioString(qint32 valor) { FCaracterInicioString = valor; }
    // Character code that ends a frame in the text of a network scale; 0 when frames have no end
    // character.
    qint32 CaracterFimString() const { return FCaracterFimString; }
    void CaracterFimString(qint32 valor) { FCaracterFimString = valor; }
    // Time of the last reading, kept for the reading thread.
    QDateTime UltimaLeituraBalanca() const { return FUltimaLeituraBalanca; }
    void UltimaLeituraBalanca(const QDateTime& valor) { FUltimaLeituraBalanca = valor; }
    // Frame length; 0 when frames have no fixed length.
    qint16 TamanhoBuffer() const { return FTamanhoBuffer; }
    void TamanhoBuffer(qint16 valor) { FTamanhoBuffer = valor; }
    // 1: frames carry a weighing sequence number ahead of the weight.
    qint16 FormaEnvioPeso() const { return FFormaEnvioPeso; }
    void FormaEnvioPeso(qint16 valor) { FFormaEnvioPeso = valor; }
    qint16 PosicaoInicioIndicadorPesagem() const { return FPosicaoInicioIndicadorPesagem; }
    void PosicaoInicioIndicadorPesagem(qint16 valor) { FPosicaoInicioIndicadorPesagem = valor; }
    // Length of the sequence number with its closing space, found again in every frame.
    qint16 TamanhoIndicadorPesagem() const { return FTamanhoIndicadorPesagem; }
    void TamanhoIndicadorPesagem(qint16 valor) { FTamanhoIndicadorPesagem = valor; }

    // Consecutive frames with an unchanged weight.
    int QuantidadeVezesPesoVerificado = 0;
    // Consecutive frames confirming the same weight between square brackets.
    int QuantidadeChecagemPeso = 0;
    // Last weighing sequence number.
    double vSeqPesagemAnterior = 0;

private:
    QString lerCaracterEstabilizacao(const QString& quadro) const;
    double fatorDecimais() const;
    std::optional<double> extrairPeso(const QString& quadro) const;
    std::optional<double> extrairSequencia(const QString& quadro);
    std::optional<double> extrairPesoColchetes(const QString& quadro);
    bool triarQuadroColchetes(const QString& quadro) const;
    void iniciarSequencia(double sequencia);
    void decodificarPesoPosicional(const QString& quadro);
    void decodificarPesoColchetes(const QString& quadro);
    QString cortarQuadroDelimitado();
    QString cortarQuadroTamanhoFixo(qsizetype tamanho);
    void confirmarPeso();
    void manterLeituraAnterior();

    qint16 FPosicaoCaracterEstabilizacao = 0;
    QString FCaracterPesoEstavel;
    qint16 FPosicaoInicioPeso = 0;
    qint16 FTamanhoPeso = 0;
    qint16 FCasasDecimaisPeso = 0;
    qint16 FUtilizaEstabilizacaoBalanca = 0;
    qint16 FQuantidadeVerificacoesPeso = 0;
    double FPesoAnterior = 0;
    double FPesoAnteriorChecagem = 0;
    double FPeso = 0;
    bool FPesoEstavel = false;
    bool FStringProcessada = false;
    bool FPesoEstavelAnterior = false;
    bool FUtilizaProtocoloPrt1 = false;
    qint16 FProtocoloCapturaPeso = 0;
    QString FStringSerial;
    qint32 FCaracterInicioString = 0;
    qint32 FCaracterFimString = 0;
    QDateTime FUltimaLeituraBalanca;
    qint16 FTamanhoBuffer = 0;
    qint16 FFormaEnvioPeso = 0;
    qint16 FPosicaoInicioIndicadorPesagem = 0;
    qint16 FTamanhoIndicadorPesagem = 0;
};
