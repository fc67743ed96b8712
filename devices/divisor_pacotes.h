// Cuts the characters a serial port receives (one byte, one Latin-1 character) into packets
// between a start string and a stop string, the delimiters left out, and hands each packet on with
// the signal Pacote. The barcode reader's messages reach the station window this way.
//
// Cutting rules:
//  - start and stop: characters before a start are dropped; a packet is what lies between the
//    start and the first stop after it;
//  - no start: a packet is what lies between the previous packet's stop (or the first character
//    received) and the next stop;
//  - no stop: a packet is what lies between a start and the next start, so it is handed on only
//    when the next start arrives; characters before the first start are dropped;
//  - neither: every chunk received is a packet as it came.
// Empty packets are not handed on, and none is longer than MaximoRetido characters. At most
// MaximoRetido characters wait for their delimiter: a longer packet is handed on at once, cut
// there (its receiver refuses it for its length), and, with a stop string, the rest of it up to
// that stop is dropped, so that the packet after the stop comes on its own. A new port or new
// strings drop what waits.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class TPortaSerial;

class TDivisorPacotes : public QObject {
    Q_OBJECT

public:
    static constexpr int MaximoRetido = 4096;

    explicit TDivisorPacotes(QObject* parent = nullptr);

    // Takes the characters PORTA receives from now on; nullptr detaches.
    void Anexar(TPortaSerial* porta);
    TPortaSerial* Porta() const { return FPorta; }

    QString StringInicio() const { return FInicio; }
    void StringInicio(const QString& inicio);
    QString StringFim() const { return FFim; }
    void StringFim(const QString& fim);

    // Cuts TEXTO, following what was received before, emitting every packet it completes.
    void Receber(const QString& texto);
    // Drops the characters waiting for a delimiter.
    void Limpar()
    {
        FRetido.clear();
        FDescartando = false;
    }

signals:
    void Pacote(const QString& pacote);

private:
    void LerPorta();
    // Takes the next complete packet out of the waiting characters; false when there is none.
    bool CortarPacote(QString& pacote);
    // Hands on the packet that passed MaximoRetido characters without its delimiter.
    void EntregarPacoteLongo();
    // Drops the rest of a packet handed on for its length, up to its stop string; false while
    // the stop string has not come.
    bool DescartarResto();

    QPointer<TPortaSerial> FPorta;
    QMetaObject::Connection FConexao;
    QString FInicio;
    QString FFim;
    QString FRetido;
    bool FDescartando = false;
};
