#include "slot_entrega.h"

void TSlotEntrega::Gravar(const QString& texto, quint64 origem)
{
    QMutexLocker l(&FTrava);
    FMensagem = {texto, origem};
    FCondicao.wakeAll();
}

QString TSlotEntrega::Ler() const
{
    QMutexLocker l(&FTrava);
    return FMensagem.texto;
}

void TSlotEntrega::Limpar()
{
    Gravar({});
}

TMensagemSlot TSlotEntrega::Aguardar(const std::function<bool(const QString&)>& aceita,
                                     const std::function<bool()>& parar)
{
    QMutexLocker l(&FTrava);
    while (!parar() && !aceita(FMensagem.texto))
        FCondicao.wait(&FTrava);
    return parar() ? TMensagemSlot() : FMensagem;
}

void TSlotEntrega::Acordar()
{
    QMutexLocker l(&FTrava);
    FCondicao.wakeAll();
}

void TSlotsEstacao::Acordar()
{
    for (TSlotEntrega* s : {&vRetornoComPortLeitor, &vRetornoComPortBalanca, &vRetornossClientBalanca,
                            &vRetornossClientAutomatizacao, &vRetornossServerAutomatizacao, &vControleValor})
        s->Acordar();
}
