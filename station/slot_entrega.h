// A hand-over slot: the last text a device or socket event received, written on the window's
// thread and read by the reading thread, which can block until a new text or its own stop
// request arrives (no polling).
#pragma once

#include <QMutex>
#include <QString>
#include <QWaitCondition>
#include <functional>

// A text with the connection it came from (0 when it does not matter).
struct TMensagemSlot {
    QString texto;
    quint64 origem = 0;
};

class TSlotEntrega {
public:
    void Gravar(const QString& texto, quint64 origem = 0);
    QString Ler() const;
    void Limpar();
    // Blocks until ACEITA holds for the slot's text (returned with its origin) or PARAR holds
    // (an empty message is returned). Both are tested again whenever the slot is written or
    // Acordar is called.
    TMensagemSlot Aguardar(const std::function<bool(const QString&)>& aceita,
                           const std::function<bool()>& parar);
    // Makes every wait test its conditions again (after a stop request).
    void Acordar();

private:
    mutable QMutex FTrava;
    QWaitCondition FCondicao;
    TMensagemSlot FMensagem;
};

// The window's hand-over slots and the last automation message already taken.
struct TSlotsEstacao {
    TSlotEntrega vRetornoComPortLeitor;
    TSlotEntrega vRetornoComPortBalanca;
    TSlotEntrega vRetornossClientBalanca;
    TSlotEntrega vRetornossClientAutomatizacao;
    TSlotEntrega vRetornossServerAutomatizacao;
    TSlotEntrega vControleValor;

    void Acordar();
};
