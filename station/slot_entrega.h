// A hand-over slot: the messages a device or socket event received, written on the window's
// thread and taken in order by the reading thread, which blocks until a message or its own stop
// request arrives (no polling). Every message written is taken once: none is dropped, merged or
// replaced by a later one, except in a slot made with a bound, which keeps only its newest
// messages up to the bound, and the messages its reader drops on purpose (Descartar). The
// conveyors' slots have no bound; the scale's and the reader's have one, so that an idle line
// whose scale keeps sending does not pile up its readings.
#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QQueue>
#include <QString>
#include <QWaitCondition>
#include <functional>

// A received text with the connection it came from (0 when it does not matter); incompleta when
// its bytes could not form a message of the equipment's layout.
struct TMensagemSlot {
    QString texto;
    quint64 origem = 0;
    bool incompleta = false;
};

class TSlotEntrega {
public:
    // LIMITE 0: no bound.
    explicit TSlotEntrega(qsizetype limite = 0) : FLimite(limite) {}

    // Queues MENSAGEM; in a bounded slot that is full, the oldest message waiting is dropped.
    void Gravar(const TMensagemSlot& mensagem);
    void Gravar(const QString& texto) { Gravar(TMensagemSlot{texto}); }
    void Limpar();
    qsizetype Quantidade() const;
    // Blocks until a message waits or PARAR holds, and takes the oldest message; an empty one
    // when PARAR holds (messages then stay for the next reader). PARAR is tested again whenever
    // the slot is written or Acordar is called.
    TMensagemSlot Retirar(const std::function<bool()>& parar);
    // As Retirar, giving up with an empty message once LIMITE has expired.
    TMensagemSlot Retirar(const std::function<bool()>& parar, const QDeadlineTimer& limite);
    // Drops the waiting messages for which DESCARTAR holds; returns how many.
    qsizetype Descartar(const std::function<bool(const TMensagemSlot&)>& descartar);
    // Makes every wait test its stop condition again (after a stop request).
    void Acordar();

private:
    mutable QMutex FTrava;
    QWaitCondition FCondicao;
    QQueue<TMensagemSlot> FMensagens;
    const qsizetype FLimite;
};

// The window's hand-over slots.
struct TSlotsEstacao {
    // A weighing takes only the scale's messages that arrive once it has started.
    static constexpr qsizetype LimiteBalanca = 64;
    // Far more barcodes than a line reads while one box is weighed.
    static constexpr qsizetype LimiteLeitor = 256;

    TSlotEntrega vRetornoComPortLeitor{LimiteLeitor};
    TSlotEntrega vRetornoComPortBalanca{LimiteBalanca};
    TSlotEntrega vRetornossClientBalanca{LimiteBalanca};
    TSlotEntrega vRetornossClientAutomatizacao;
    TSlotEntrega vRetornossServerAutomatizacao;

    void Acordar();
    void Limpar();
};
