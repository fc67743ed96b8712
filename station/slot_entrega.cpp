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

TMensagemSlot TSlotEntrega::Aguardar(const std::function<bool(const QString&)>& aceita)
{
    QMutexLocker l(&FTrava);
    while (!FInterrompido && !aceita(FMensagem.texto))
        FCondicao.wait(&FTrava);
    return FInterrompido ? TMensagemSlot() : FMensagem;
}

void TSlotEntrega::Interromper()
{
    QMutexLocker l(&FTrava);
    FInterrompido = true;
    FCondicao.wakeAll();
}

void TSlotEntrega::Rearmar()
{
    QMutexLocker l(&FTrava);
    FInterrompido = false;
}

bool TSlotEntrega::Interrompido() const
{
    QMutexLocker l(&FTrava);
    return FInterrompido;
}

void TSlotsEstacao::Interromper()
{
    for (TSlotEntrega* s : {&vRetornoComPortLeitor, &vRetornoComPortBalanca, &vRetornossClientBalanca,
                            &vRetornossClientAutomatizacao, &vRetornossServerAutomatizacao, &vControleValor})
        s->Interromper();
}

void TSlotsEstacao::Rearmar()
{
    for (TSlotEntrega* s : {&vRetornoComPortLeitor, &vRetornoComPortBalanca, &vRetornossClientBalanca,
                            &vRetornossClientAutomatizacao, &vRetornossServerAutomatizacao, &vControleValor})
        s->Rearmar();
}
